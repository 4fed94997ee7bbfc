#include "platform/registry/registry_store.h"

#include "language/own_text.h"

#include "platform/host/host_calls.h"
#include "platform/host/whole_transfers.h"
#include "platform/machine/machine.h"
#include "platform/win32/win32_errors.h"
#include "platform/win32/win32_registry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

struct file_identity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  bool operator==(const file_identity& o) const {
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
  }
};

struct loaded_registry {
  bool valid = false;
  std::string path;
  file_identity identity;
  registry_tree tree;
  DWORD error = ERROR_SUCCESS;
  std::string problem;
};

loaded_registry& loaded() {
  static loaded_registry instance;
  return instance;
}

std::string registry_path() {
  return machine::current().prefix() + "/registry.reg";
}

bool identity_of(const std::string& path, file_identity* out) {
  struct stat st;
  *out = file_identity{};
  if (host_calls().stat(path.c_str(), &st) != 0)
    return errno == ENOENT;
  *out = {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
  return true;
}

void load(loaded_registry* r, const std::string& path, const file_identity& identity) {
  r->valid = true;
  r->path = path;
  r->identity = identity;
  r->tree = registry_tree();
  r->error = ERROR_SUCCESS;
  r->problem.clear();
  if (!identity.exists)
    return;
  std::string text;
  registry_text_error bad;
  if (!read_whole_file(path, &text))
    bad = {0, own_format("cannot be read: %s", strerror(errno))};
  else if (parse_registry_text(text, &r->tree, &bad))
    return;
  r->error = ERROR_BADDB;
  r->problem = path + (bad.line > 0 ? ":" + std::to_string(bad.line) : "") + ": " + bad.message;
  r->tree = registry_tree();
  fprintf(stderr, "%s: %s\n", program_invocation_short_name,
          own_format("damaged registry: %s", r->problem.c_str()).c_str());
}

// The rename is made durable too, so a crash after a call returned keeps the change.
void sync_directory_of(const std::string& path) {
  int fd = host_calls().open(path.substr(0, path.rfind('/')).c_str(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd >= 0) {
    host_calls().fsync(fd);
    host_calls().close(fd);
  }
}

bool replace_file(const std::string& path, const std::string& text) {
  std::string temporary = path + ".tmp";
  int fd = host_calls().open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0)
    return false;
  bool ok =
      write_all(fd, text.data(), text.size()).whole(text.size()) && host_calls().fsync(fd) == 0;
  ok = host_calls().close(fd) == 0 && ok;
  ok = ok && host_calls().rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    host_calls().unlink(temporary.c_str());
    return false;
  }
  sync_directory_of(path);
  return true;
}

} // namespace

DWORD registry_for_reading(registry_tree** out) {
  loaded_registry& r = loaded();
  std::string path = registry_path();
  file_identity identity;
  if (!identity_of(path, &identity))
    identity.exists = true; // unreadable: let the read report it
  if (!r.valid || r.path != path || !(r.identity == identity))
    load(&r, path, identity);
  *out = &r.tree;
  return r.error;
}

DWORD save_registry() {
  loaded_registry& r = loaded();
  if (r.error != ERROR_SUCCESS)
    return r.error;
  if (!replace_file(r.path, registry_text_of(r.tree))) {
    r.valid = false;
    return ERROR_CANTWRITE;
  }
  identity_of(r.path, &r.identity);
  return ERROR_SUCCESS;
}

std::string registry_problem() {
  return loaded().problem;
}

} // namespace platform
