// Directory searches: FindFirstFileA, FindNextFileA, FindClose.
#include "platform/core/ascii_text.h"
#include "platform/core/handles.h"
#include "platform/core/last_error.h"
#include "platform/files/call_support.h"
#include "platform/machine/code_page.h"
#include "platform/volumes/short_names.h"
#include "platform/win32/win32_files.h"

#include <cstring>
#include <vector>

using namespace platform;

namespace {

// Holds every match collected by FindFirstFileA, so entries added or removed later go unseen; next
// indexes the entry FindNextFileA hands out next.
class find_search : public kernel_object {
public:
  std::vector<entry_info> found;
  size_t next = 0;
};

// Greedy, going back only to the latest '*': a later star can match all that
// an earlier one could, so no earlier choice is ever tried again and the time
// stays within the product of the two lengths, whatever the number of stars.
bool glob_matches(const char32_t* mask, const char32_t* name) {
  // star is the mask position just after the latest '*', and resume the name position that star
  // now starts matching from; on a mismatch that star takes one more name character.
  const char32_t* star = nullptr;
  const char32_t* resume = nullptr;
  while (*name != U'\0') {
    if (*mask == U'*') {
      star = ++mask;
      resume = name;
    } else if (*mask != U'\0' && (*mask == U'?' || *mask == *name)) {
      ++mask;
      ++name;
    } else if (star != nullptr) {
      mask = star;
      name = ++resume;
    } else {
      return false;
    }
  }
  // Stars left at the end of the mask match the empty rest.
  while (*mask == U'*')
    ++mask;
  return *mask == U'\0';
}

// Letter case as Windows compares it, '?' standing for one character.
bool glob_matches(const std::string& mask, const std::string& name) {
  // Both sides are folded before comparing, so case never decides a match.
  return glob_matches(folded_name(mask).c_str(), folded_name(name).c_str());
}

// With DOS's readings: "*.*" and "NAME.*" also match names without an
// extension, "NAME." matches only such names.
bool mask_matches(const std::string& mask, const std::string& name) {
  // "*.*" with "README" fails the plain glob, then drops ".*" and matches "*"; "NAME." with "NAME"
  // matches after its dot is dropped.
  if (glob_matches(mask, name))
    return true;
  // A name that has a dot is matched only by the plain glob.
  if (name.find('.') != std::string::npos)
    return false;
  if (mask.size() > 2 && mask.compare(mask.size() - 2, 2, ".*") == 0)
    return glob_matches(mask.substr(0, mask.size() - 2), name);
  // ".." is left out so that it is compared literally.
  if (mask.size() > 1 && mask.back() == '.' && mask != "..")
    return glob_matches(mask.substr(0, mask.size() - 1), name);
  return false;
}

bool has_wildcards(const std::string& mask) {
  return mask.find_first_of("*?") != std::string::npos;
}

bool entry_matches(const std::string& mask, const entry_info& entry) {
  if (mask_matches(mask, entry.name))
    return true;
  // A plain name may be an entry's 8.3 alias.
  return !has_wildcards(mask) && same_ignoring_case(mask, entry.short_name);
}

FILETIME filetime_of(int64_t seconds) {
  // Seconds from 1601 to 1970; earlier times clamp to 0. Time 0 gives 11644473600 * 10000000 =
  // 116444736000000000 ticks of 100 ns.
  const int64_t seconds_1601_to_1970 = 11644473600;
  int64_t ticks = seconds < -seconds_1601_to_1970 ? 0 : (seconds + seconds_1601_to_1970) * 10000000;
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
}

void fill(const entry_info& entry, LPWIN32_FIND_DATAA data) {
  memset(data, 0, sizeof *data);
  data->dwFileAttributes = entry.attributes;
  // All three times carry the modification time.
  data->ftCreationTime = data->ftLastAccessTime = data->ftLastWriteTime =
      filetime_of(entry.modified);
  data->nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(entry.size & 0xFFFFFFFF);
  // The memset above leaves the last byte zero, so a name that is too long is cut and still
  // terminated.
  strncpy(data->cFileName, code_page_from_utf8(entry.name).c_str(), sizeof data->cFileName - 1);
  // Only names that are no 8.3 names themselves have an alternate name.
  if (!is_short_name(entry.name) && entry.name != "." && entry.name != "..")
    strncpy(data->cAlternateFileName, entry.short_name.c_str(),
            sizeof data->cAlternateFileName - 1);
}

// "." and ".." come first in every directory but a drive's root.
void add_dot_entries(const named_entry& directory, const entry_info& self, const std::string& mask,
                     std::vector<entry_info>* found) {
  // An empty path is a drive's root.
  if (directory.location.path.empty())
    return;
  for (const char* name : {".", ".."}) {
    // Each dot entry copies the searched directory's own info, so ".." reports this directory's
    // attributes and times, not its parent's.
    entry_info dot = self;
    dot.name = name;
    dot.short_name.clear();
    if (mask_matches(mask, dot.name))
      found->push_back(dot);
  }
}

HANDLE fail_find(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

} // namespace

HANDLE WINAPI FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
  if (pattern == nullptr || data == nullptr)
    return fail_find(ERROR_INVALID_PARAMETER);
  std::string text = utf8_from_code_page(pattern);
  // "C:*.txt" has no separator and splits after the colon into directory "C:" and mask "*.txt";
  // with no separator at all the directory is ".".
  size_t split = text.find_last_of("\\/");
  if (split == std::string::npos && text.size() >= 2 && text[1] == ':')
    split = 1;
  std::string directory = split == std::string::npos ? "." : text.substr(0, split + 1);
  std::string mask = split == std::string::npos ? text : text.substr(split + 1);
  // A pattern ending in a separator leaves an empty mask and fails.
  if (mask.empty())
    return fail_find(ERROR_FILE_NOT_FOUND);
  named_entry place;
  if (!mount_utf8(directory, &place))
    return INVALID_HANDLE_VALUE;
  entry_info self;
  DWORD error = place.medium->stat(place.location.path, &self);
  // A missing directory or one that is a file both fail with ERROR_PATH_NOT_FOUND.
  if (error == ERROR_FILE_NOT_FOUND ||
      (error == ERROR_SUCCESS && !(self.attributes & FILE_ATTRIBUTE_DIRECTORY)))
    error = ERROR_PATH_NOT_FOUND;
  std::vector<entry_info> entries;
  if (error == ERROR_SUCCESS)
    error = place.medium->list(place.location.path, &entries);
  if (error != ERROR_SUCCESS)
    return fail_find(error);
  auto search = std::make_unique<find_search>();
  // Dot entries come before the listed ones.
  add_dot_entries(place, self, mask, &search->found);
  for (const entry_info& entry : entries)
    if (entry_matches(mask, entry))
      search->found.push_back(entry);
  if (search->found.empty())
    return fail_find(ERROR_FILE_NOT_FOUND);
  fill(search->found.front(), data);
  // The first match is handed out here, so FindNextFileA starts at index 1.
  search->next = 1;
  return insert_handle(std::move(search));
}

BOOL WINAPI FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data) {
  // A handle of another kind gives nullptr and thus ERROR_INVALID_HANDLE.
  find_search* search = find_handle_as<find_search>(find);
  if (search == nullptr)
    return fail(ERROR_INVALID_HANDLE);
  if (search->next >= search->found.size())
    return fail(ERROR_NO_MORE_FILES);
  fill(search->found[search->next++], data);
  return TRUE;
}

BOOL WINAPI FindClose(HANDLE find) {
  // Only search handles are closed here; a file handle is refused.
  if (find_handle_as<find_search>(find) == nullptr)
    return fail(ERROR_INVALID_HANDLE);
  remove_handle(find);
  return TRUE;
}
