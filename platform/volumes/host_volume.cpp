// A host directory as a drive.
#include "platform/core/ascii_text.h"
#include "platform/core/last_error.h"
#include "platform/host/host_calls.h"
#include "platform/host/whole_transfers.h"
#include "platform/volumes/host_names.h"
#include "platform/volumes/short_names.h"
#include "platform/volumes/volume.h"
#include "platform/win32/win32_files.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

DWORD last_errno_error() {
  return win32_error_from_errno(errno);
}

class host_file : public volume_file {
public:
  explicit host_file(int fd) : fd_(fd) {}
  ~host_file() override { host_calls().close(fd_); }
  host_file(const host_file&) = delete;
  host_file& operator=(const host_file&) = delete;

  DWORD read_at(int64_t offset, void* buffer, uint32_t length, uint32_t* done) override {
    transfer_result read = read_all_at(fd_, buffer, length, static_cast<uint64_t>(offset));
    *done = static_cast<uint32_t>(read.done);
    return read.error == 0 ? ERROR_SUCCESS : win32_error_from_errno(read.error);
  }

  // A disk that fills up part-way ends the write short without an error.
  DWORD write_at(int64_t offset, const void* buffer, uint32_t length, uint32_t* done) override {
    transfer_result written = write_all_at(fd_, buffer, length, static_cast<uint64_t>(offset));
    *done = static_cast<uint32_t>(written.done);
    if (written.error == 0 || (written.error == ENOSPC && written.done > 0))
      return ERROR_SUCCESS;
    return win32_error_from_errno(written.error);
  }

  DWORD size(int64_t* out) override {
    struct stat st;
    if (host_calls().fstat(fd_, &st) != 0)
      return last_errno_error();
    *out = st.st_size;
    return ERROR_SUCCESS;
  }

  DWORD set_size(int64_t size) override {
    return host_calls().ftruncate(fd_, size) == 0 ? ERROR_SUCCESS : last_errno_error();
  }

  DWORD flush() override {
    return host_calls().fsync(fd_) == 0 ? ERROR_SUCCESS : last_errno_error();
  }

private:
  int fd_;
};

std::string last_component(const std::string& host_path) {
  return host_path.substr(host_path.rfind('/') + 1);
}

std::string parent_of(const std::string& host_path) {
  size_t slash = host_path.rfind('/');
  return slash == 0 ? "/" : host_path.substr(0, slash);
}

// Follows symbolic links; a dangling one is seen as itself.
bool stat_entry(const std::string& host_path, struct stat* st) {
  return host_calls().stat(host_path.c_str(), st) == 0 ||
         host_calls().lstat(host_path.c_str(), st) == 0;
}

bool no_write_permission(const struct stat& st) {
  return (st.st_mode & 0222) == 0;
}

class host_volume : public volume {
public:
  host_volume(const std::string& root, bool read_only) : root_(root), read_only_(read_only) {}

  DWORD stat(const std::string& path, entry_info* out) override {
    std::string host;
    DWORD error = existing(path, &host);
    if (error != ERROR_SUCCESS)
      return error;
    struct stat st;
    if (!stat_entry(host, &st))
      return last_errno_error();
    std::string name = path.empty() ? "" : last_component(host);
    *out = describe(name, st);
    if (!name.empty())
      out->short_name = short_name_in(parent_of(host), name);
    return ERROR_SUCCESS;
  }

  DWORD open(const std::string& path, bool write, open_disposition disposition,
             std::unique_ptr<volume_file>* out) override {
    size_t missing;
    std::string host = find_host_path(root_, path, &missing);
    if (missing > 1)
      return ERROR_PATH_NOT_FOUND;
    bool exists = missing == 0;
    struct stat st;
    if (exists && !stat_entry(host, &st))
      return last_errno_error();
    if (exists && S_ISDIR(st.st_mode))
      return disposition == open_disposition::create_new ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED;
    int flags;
    DWORD error = creation_flags(exists, disposition, &flags);
    if (error != ERROR_SUCCESS)
      return error;
    bool changes = write || (flags & (O_CREAT | O_TRUNC)) != 0;
    if (read_only_ && changes)
      return ERROR_WRITE_PROTECT;
    if (exists && changes && no_write_permission(st))
      return ERROR_ACCESS_DENIED;
    int fd = host_calls().open(host.c_str(), flags | (write ? O_RDWR : O_RDONLY) | O_CLOEXEC, 0666);
    if (fd < 0)
      return errno == EEXIST ? ERROR_FILE_EXISTS : last_errno_error();
    out->reset(new host_file(fd));
    return ERROR_SUCCESS;
  }

  DWORD remove(const std::string& path) override {
    std::string host;
    struct stat st;
    DWORD error = existing_stat(path, &host, &st);
    if (error != ERROR_SUCCESS)
      return error;
    if (S_ISDIR(st.st_mode))
      return ERROR_ACCESS_DENIED;
    if (read_only_)
      return ERROR_WRITE_PROTECT;
    if (no_write_permission(st))
      return ERROR_ACCESS_DENIED;
    return host_calls().unlink(host.c_str()) == 0 ? ERROR_SUCCESS : last_errno_error();
  }

  DWORD rename(const std::string& from, const std::string& to) override {
    std::string source;
    struct stat source_st;
    DWORD error = existing_stat(from, &source, &source_st);
    if (error != ERROR_SUCCESS)
      return error;
    size_t missing;
    std::string found = find_host_path(root_, to, &missing);
    if (missing > 1)
      return ERROR_PATH_NOT_FOUND;
    struct stat target_st;
    // Only a change of letter case may name an existing entry: itself.
    if (missing == 0 && stat_entry(found, &target_st) &&
        host_identity(target_st) != host_identity(source_st))
      return ERROR_ALREADY_EXISTS;
    if (read_only_)
      return ERROR_WRITE_PROTECT;
    std::string target = parent_of(found) + "/" + last_component_of(to);
    return host_calls().rename(source.c_str(), target.c_str()) == 0 ? ERROR_SUCCESS
                                                                    : last_errno_error();
  }

  DWORD make_dir(const std::string& path) override {
    size_t missing;
    std::string host = find_host_path(root_, path, &missing);
    if (missing == 0)
      return ERROR_ALREADY_EXISTS;
    if (missing > 1)
      return ERROR_PATH_NOT_FOUND;
    if (read_only_)
      return ERROR_WRITE_PROTECT;
    return host_calls().mkdir(host.c_str(), 0777) == 0 ? ERROR_SUCCESS : last_errno_error();
  }

  DWORD remove_dir(const std::string& path) override {
    if (path.empty())
      return ERROR_ACCESS_DENIED;
    std::string host;
    DWORD error = existing_directory(path, &host);
    if (error != ERROR_SUCCESS)
      return error;
    if (read_only_)
      return ERROR_WRITE_PROTECT;
    if (host_calls().rmdir(host.c_str()) == 0)
      return ERROR_SUCCESS;
    return errno == EEXIST ? ERROR_DIR_NOT_EMPTY : last_errno_error();
  }

  DWORD list(const std::string& path, std::vector<entry_info>* out) override {
    std::string host;
    DWORD error = existing_directory(path, &host);
    if (error != ERROR_SUCCESS)
      return error;
    std::vector<std::string> names;
    if (!host_directory_names(host, &names))
      return last_errno_error();
    std::vector<std::string> aliases = short_names_of(names);
    out->clear();
    for (size_t i = 0; i < names.size(); ++i) {
      struct stat entry_st;
      if (!stat_entry(host + "/" + names[i], &entry_st))
        continue; // gone since the listing
      out->push_back(describe(names[i], entry_st));
      out->back().short_name = aliases[i];
    }
    return ERROR_SUCCESS;
  }

  DWORD open_device(bool, std::unique_ptr<volume_file>*) override { return ERROR_ACCESS_DENIED; }

private:
  static std::string last_component_of(const std::string& path) {
    return path.substr(path.rfind('\\') + 1);
  }

  DWORD existing(const std::string& path, std::string* host) const {
    size_t missing;
    *host = find_host_path(root_, path, &missing);
    if (missing == 0)
      return ERROR_SUCCESS;
    return missing == 1 ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
  }

  DWORD existing_stat(const std::string& path, std::string* host, struct stat* st) const {
    DWORD error = existing(path, host);
    if (error == ERROR_SUCCESS && !stat_entry(*host, st))
      error = last_errno_error();
    return error;
  }

  DWORD existing_directory(const std::string& path, std::string* host) const {
    struct stat st;
    DWORD error = existing_stat(path, host, &st);
    if (error == ERROR_SUCCESS && !S_ISDIR(st.st_mode))
      error = ERROR_DIRECTORY;
    return error;
  }

  static DWORD creation_flags(bool exists, open_disposition disposition, int* flags) {
    *flags = 0;
    switch (disposition) {
    case open_disposition::open_existing:
      return exists ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    case open_disposition::truncate_existing:
      *flags = O_TRUNC;
      return exists ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    case open_disposition::create_new:
      *flags = O_CREAT | O_EXCL;
      return exists ? ERROR_FILE_EXISTS : ERROR_SUCCESS;
    case open_disposition::create_always:
      *flags = O_CREAT | O_TRUNC;
      return ERROR_SUCCESS;
    case open_disposition::open_always:
      *flags = exists ? 0 : O_CREAT;
      return ERROR_SUCCESS;
    }
    return ERROR_INVALID_PARAMETER;
  }

  entry_info describe(const std::string& name, const struct stat& st) const {
    entry_info info;
    info.name = name;
    bool directory = S_ISDIR(st.st_mode);
    info.attributes = directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (read_only_ || no_write_permission(st))
      info.attributes |= FILE_ATTRIBUTE_READONLY;
    if (!name.empty() && name.front() == '.')
      info.attributes |= FILE_ATTRIBUTE_HIDDEN;
    info.size = directory ? 0 : static_cast<uint64_t>(st.st_size);
    info.modified = st.st_mtime;
    info.identity = host_identity(st);
    return info;
  }

  static std::string short_name_in(const std::string& directory, const std::string& name) {
    if (is_short_name(name))
      return ascii_upper(name);
    std::vector<std::string> names;
    host_directory_names(directory, &names);
    std::vector<std::string> aliases = short_names_of(names);
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name)
        return aliases[i];
    return "";
  }

  std::string root_;
  bool read_only_;
};

} // namespace

std::shared_ptr<volume> open_host_volume(const std::string& root, bool read_only) {
  return std::make_shared<host_volume>(root, read_only);
}

} // namespace platform
