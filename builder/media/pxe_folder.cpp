#include "builder/media/pxe_folder.h"

#include "builder/media/host_file.h"
#include "builder/media/scratch_folder.h"
#include "builder/media/syslinux_files.h"
#include "language/own_text.h"
#include "platform/host/host_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

using platform::host_calls;

namespace {

using named_bytes = std::pair<std::string, std::vector<uint8_t>>;

std::vector<uint8_t> text_bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

bool folder_files(const std::string& diskette, std::vector<named_bytes>* files, std::string* why) {
  for (const syslinux_file* loader : pxe_loaders) {
    files->emplace_back(loader->name, std::vector<uint8_t>());
    if (!read_syslinux_file(*loader, &files->back().second, why))
      return false;
  }
  files->emplace_back(pxe_image_name, std::vector<uint8_t>());
  if (!read_host_file(diskette, &files->back().second)) {
    *why = own_format("the diskette image %s cannot be read", diskette.c_str());
    return false;
  }
  files->emplace_back(pxe_config_path, text_bytes(memdisk_config(pxe_image_name)));
  files->emplace_back(ipxe_script_name, text_bytes(ipxe_script()));
  return true;
}

// The names in dir; false, with errno, when it cannot be listed.
bool folder_names(const std::string& dir, std::set<std::string>* names) {
  DIR* listing = host_calls().opendir(dir.c_str());
  if (listing == nullptr)
    return false;
  errno = 0;
  while (const dirent* entry = host_calls().readdir(listing))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names->insert(entry->d_name);
  const int error = errno;
  host_calls().closedir(listing);
  errno = error;
  return error == 0;
}

// Whether a failed look into a folder says it is not laid out as ours,
// rather than that the disk cannot be read.
bool not_our_layout(int error) {
  return error == ENOENT || error == ENOTDIR || error == EISDIR;
}

// Whether dir holds nothing but the files this program writes, its mark in
// the configuration; false, with errno, when dir cannot be read.
bool written_by_us(const std::string& dir, bool* ours) {
  std::set<std::string> names, config_names;
  const std::set<std::string> known = {pxelinux_bin.name, ldlinux_c32.name, memdisk_kernel.name,
                                       pxe_image_name,    "pxelinux.cfg",   ipxe_script_name};
  std::vector<uint8_t> config;
  *ours = false;
  if (!folder_names(dir, &names))
    return false;
  for (const std::string& name : names)
    if (known.count(name) == 0)
      return true;
  if (!folder_names(dir + "/pxelinux.cfg", &config_names) ||
      !read_host_file(dir + "/" + pxe_config_path, &config))
    return not_our_layout(errno);
  const std::string mark = memdisk_config_mark;
  *ours = config_names == std::set<std::string>{"default"} &&
          std::string(config.begin(), config.end()).compare(0, mark.size(), mark) == 0;
  return true;
}

std::string without_trailing_slashes(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

bool write_files(const scratch_folder& staging, const std::vector<named_bytes>& files,
                 std::string* why) {
  if (host_calls().chmod(staging.path().c_str(), 0755) != 0 ||
      host_calls().mkdir(staging.file("pxelinux.cfg").c_str(), 0755) != 0) {
    *why = staging.path() + ": " + strerror(errno);
    return false;
  }
  for (const named_bytes& file : files)
    if (!write_host_file(staging.file(file.first.c_str()), file.second)) {
      *why = staging.file(file.first.c_str()) + ": " + strerror(errno);
      return false;
    }
  // On the disk before the rename: a crash never leaves a complete-looking
  // folder of empty files.
  if (!flush_file_system(staging.path())) {
    *why = staging.path() + ": " + strerror(errno);
    return false;
  }
  return true;
}

// An earlier folder is swapped with the new one in one step; the staging
// folder, holding the earlier one then, goes with it.
bool put_in_place(const scratch_folder& staging, const std::string& dir, std::string* why) {
  std::set<std::string> names;
  const bool listed = folder_names(dir, &names);
  int result = -1;
  if (listed && !names.empty())
    result = host_calls().renameat2(AT_FDCWD, staging.path().c_str(), AT_FDCWD, dir.c_str(),
                                    RENAME_EXCHANGE);
  else if (listed || errno == ENOENT)
    result = host_calls().rename(staging.path().c_str(), dir.c_str());
  if (result != 0)
    *why = dir + ": " + strerror(errno);
  return result == 0;
}

bool reads_back(const std::string& dir, const std::vector<named_bytes>& files, std::string* why) {
  for (const named_bytes& file : files) {
    std::vector<uint8_t> back;
    if (!read_host_file(dir + "/" + file.first, &back) || back != file.second) {
      *why = own_format("%s/%s reads back wrong", dir.c_str(), file.first.c_str());
      return false;
    }
  }
  return true;
}

} // namespace

// Relative names: iPXE takes them from where the script came from.
std::string ipxe_script() {
  return std::string("#!ipxe\n") + memdisk_config_mark +
         "\n"
         "kernel memdisk floppy\n"
         "initrd " +
         pxe_image_name +
         "\n"
         "boot\n";
}

bool pxe_folder_can_go_to(const std::string& given, std::string* why) {
  const std::string dir = without_trailing_slashes(given);
  struct stat info;
  if (host_calls().lstat(dir.c_str(), &info) != 0) {
    if (errno == ENOENT)
      return true;
    *why = dir + ": " + strerror(errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    *why = own_format("%s is no folder this program can write into", dir.c_str());
    return false;
  }
  std::set<std::string> names;
  bool ours = false;
  if (!folder_names(dir, &names) || (!names.empty() && !written_by_us(dir, &ours))) {
    *why = dir + ": " + strerror(errno);
    return false;
  }
  if (names.empty() || ours)
    return true;
  *why = own_format("%s holds files this program did not write; name a new or empty folder",
                    dir.c_str());
  return false;
}

bool write_pxe_folder(const std::string& diskette, const std::string& given, std::string* why) {
  const std::string dir = without_trailing_slashes(given);
  std::vector<named_bytes> files;
  if (!pxe_folder_can_go_to(dir, why) || !folder_files(diskette, &files, why))
    return false;
  scratch_folder staging(dir + ".part-");
  if (!staging.made()) {
    *why = own_format("cannot make a folder beside %s: %s", dir.c_str(), strerror(errno));
    return false;
  }
  return write_files(staging, files, why) && put_in_place(staging, dir, why) &&
         reads_back(dir, files, why);
}
