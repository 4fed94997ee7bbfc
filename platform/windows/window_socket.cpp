#include "platform/windows/window_socket.h"

#include "platform/core/ascii_text.h"
#include "platform/core/interrupted_calls.h"
#include "platform/core/last_error.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

using clock = std::chrono::steady_clock;

// A second copy must never hang on a first copy that is stuck: the answer
// may take this long, the first copy waits this long for a whole request.
constexpr auto answer_timeout = std::chrono::seconds(5);
constexpr auto request_timeout = std::chrono::milliseconds(250);
constexpr auto busy_retry = std::chrono::milliseconds(10);

constexpr uint32_t request_magic = 0x4d32334e; // "N32M"
constexpr size_t request_size = 24;            // magic, message, wparam, lparam
constexpr size_t pid_digits = 10;
// Leaves room for "/proc/self/fd/<fd>/" in a socket address.
constexpr size_t longest_socket_name = 80;

class unique_fd {
public:
  explicit unique_fd(int fd) : fd_(fd) {}
  ~unique_fd() {
    if (fd_ >= 0)
      close(fd_);
  }
  unique_fd(const unique_fd&) = delete;
  unique_fd& operator=(const unique_fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd) {
    if (fd_ >= 0)
      close(fd_);
    fd_ = fd;
  }

private:
  int fd_;
};

bool is_private_directory(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & 077) == 0;
}

// sudo keeps the user's XDG_RUNTIME_DIR; a directory made there as root
// would lock the user out later.
bool is_own_directory(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid();
}

// The user's socket directory, made on first use. One that others could
// reach is refused rather than trusted.
bool socket_directory(std::string* out, DWORD* error) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string dir = runtime && runtime[0] == '/' && is_own_directory(runtime)
                        ? std::string(runtime) + "/win32-windows"
                        : "/tmp/win32-windows-" + std::to_string(geteuid());
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    *error = win32_error_from_errno(errno);
    return false;
  }
  if (!is_private_directory(dir)) {
    *error = ERROR_ACCESS_DENIED;
    return false;
  }
  *out = dir;
  return true;
}

// ":0.1" and ":0" are the same X server; windows are per server.
std::string display_without_screen() {
  const char* display = std::getenv("DISPLAY");
  std::string name = display ? display : "";
  size_t colon = name.rfind(':');
  if (colon != std::string::npos) {
    size_t dot = name.find('.', colon);
    if (dot != std::string::npos)
      name.erase(dot);
  }
  return name;
}

std::string escaped(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
        c == '-' || c == ':') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string hashed(const std::string& text) {
  uint64_t hash = 0xcbf29ce484222325ull; // FNV-1a
  for (unsigned char c : text)
    hash = (hash ^ c) * 0x100000001b3ull;
  char hex[20];
  std::snprintf(hex, sizeof hex, "#%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

// "<CLASS>@<display>.", followed by the process id; class names compare
// without letter case. A name too long for a socket address is hashed.
std::string socket_name_prefix(const std::string& class_name) {
  std::string prefix =
      escaped(ascii_upper(class_name)) + "@" + escaped(display_without_screen()) + ".";
  if (prefix.size() + pid_digits <= longest_socket_name)
    return prefix;
  return hashed(prefix) + ".";
}

// The address of a socket in a directory. When the whole path is too long
// for an address, the socket is reached through an open descriptor of the
// directory instead.
class socket_address {
public:
  bool set(const std::string& path) {
    if (fits(path))
      return true;
    size_t slash = path.rfind('/');
    directory_.reset(open(path.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return directory_.get() >= 0 &&
           fits("/proc/self/fd/" + std::to_string(directory_.get()) + path.substr(slash));
  }
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address_); }
  socklen_t size() const { return sizeof address_; }

private:
  bool fits(const std::string& path) {
    std::memset(&address_, 0, sizeof address_);
    address_.sun_family = AF_UNIX;
    if (path.size() >= sizeof address_.sun_path)
      return false;
    std::memcpy(address_.sun_path, path.c_str(), path.size() + 1);
    return true;
  }

  sockaddr_un address_;
  unique_fd directory_{-1};
};

enum class connect_result { connected, busy, refused, failed };

connect_result connect_to(const std::string& path, unique_fd* out) {
  socket_address address;
  if (!address.set(path))
    return connect_result::failed;
  unique_fd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (fd.get() < 0)
    return connect_result::failed;
  if (connect(fd.get(), address.get(), address.size()) != 0) {
    if (errno == EAGAIN)
      return connect_result::busy; // the listener's backlog is full: alive
    if (errno == ECONNREFUSED || errno == ENOENT)
      return connect_result::refused;
    return connect_result::failed;
  }
  out->reset(fd.release());
  return connect_result::connected;
}

bool read_fully(int fd, void* buffer, size_t length, clock::time_point deadline) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  while (done < length) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
    if (left.count() <= 0)
      return false;
    pollfd waiting{fd, POLLIN, 0};
    int ready = poll(&waiting, 1, static_cast<int>(left.count()) + 1);
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready <= 0)
      return false;
    ssize_t got = recv(fd, bytes + done, length - done, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
      continue;
    if (got <= 0)
      return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

bool send_all(int fd, const void* buffer, size_t length) {
  return send(fd, buffer, length, MSG_NOSIGNAL) == static_cast<ssize_t>(length);
}

void encode(const window_message& message, unsigned char* out) {
  std::memcpy(out, &request_magic, 4);
  std::memcpy(out + 4, &message.message, 4);
  std::memcpy(out + 8, &message.wparam, 8);
  std::memcpy(out + 16, &message.lparam, 8);
}

bool decode(const unsigned char* in, window_message* message) {
  uint32_t magic;
  std::memcpy(&magic, in, 4);
  if (magic != request_magic)
    return false;
  std::memcpy(&message->message, in + 4, 4);
  std::memcpy(&message->wparam, in + 8, 8);
  std::memcpy(&message->lparam, in + 16, 8);
  return true;
}

bool is_decimal(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct socket_entry {
  std::string path;
  timespec created;
};

std::vector<socket_entry> sockets_newest_first(const std::string& dir, const std::string& prefix) {
  std::vector<socket_entry> entries;
  DIR* listing = opendir(dir.c_str());
  if (!listing)
    return entries;
  while (dirent* entry = readdir(listing)) {
    std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0 || !is_decimal(name.substr(prefix.size())))
      continue;
    std::string path = dir + "/" + name;
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
      entries.push_back({path, info.st_mtim});
  }
  closedir(listing);
  std::sort(entries.begin(), entries.end(), [](const socket_entry& a, const socket_entry& b) {
    if (a.created.tv_sec != b.created.tv_sec)
      return a.created.tv_sec > b.created.tv_sec;
    return a.created.tv_nsec > b.created.tv_nsec;
  });
  return entries;
}

} // namespace

window_call::~window_call() {
  close(connection_);
}

void window_call::reply(int64_t result) {
  send_all(connection_, &result, sizeof result);
}

window_listener::window_listener(int fd, std::string path)
    : fd_(fd), path_(std::move(path)), owner_pid_(static_cast<long>(getpid())) {}

window_listener::~window_listener() {
  close(fd_);
  // A forked child that exits must not take its parent's window away.
  if (static_cast<long>(getpid()) == owner_pid_)
    unlink(path_.c_str());
}

std::unique_ptr<window_listener> window_listener::open(const std::string& class_name,
                                                       DWORD* error) {
  std::string dir;
  if (!socket_directory(&dir, error))
    return nullptr;
  std::string path = dir + "/" + socket_name_prefix(class_name) + std::to_string(getpid());
  socket_address address;
  unique_fd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!address.set(path) || fd.get() < 0) {
    *error = fd.get() < 0 ? win32_error_from_errno(errno) : ERROR_FILENAME_EXCED_RANGE;
    return nullptr;
  }
  auto bind_address = [&] { return bind(fd.get(), address.get(), address.size()) == 0; };
  bool bound = bind_address();
  if (!bound && errno == EADDRINUSE) {
    // The name carries our process id: whoever made it before us has ended.
    unique_fd probe(-1);
    if (connect_to(path, &probe) == connect_result::refused && unlink(path.c_str()) == 0)
      bound = bind_address();
    else
      errno = EADDRINUSE;
  }
  if (!bound || listen(fd.get(), 16) != 0) {
    *error = errno == EADDRINUSE ? ERROR_ALREADY_EXISTS : win32_error_from_errno(errno);
    return nullptr;
  }
  return std::unique_ptr<window_listener>(new window_listener(fd.release(), path));
}

window_listener::accept_status window_listener::accept_call(std::unique_ptr<window_call>* out) {
  int connection = retry_interrupted(
      [this] { return accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK); });
  if (connection < 0)
    return errno == ECONNABORTED ? accept_status::dropped : accept_status::nothing_pending;
  auto call = std::make_unique<window_call>(connection);
  unsigned char request[request_size];
  if (!read_fully(connection, request, sizeof request, clock::now() + request_timeout) ||
      !decode(request, &call->message))
    return accept_status::dropped;
  *out = std::move(call);
  return accept_status::received;
}

bool find_window_socket(const std::string& class_name, std::string* path) {
  std::string dir;
  DWORD error;
  if (!socket_directory(&dir, &error))
    return false;
  for (const socket_entry& entry : sockets_newest_first(dir, socket_name_prefix(class_name))) {
    unique_fd probe(-1);
    switch (connect_to(entry.path, &probe)) {
    case connect_result::connected:
    case connect_result::busy:
      *path = entry.path;
      return true;
    case connect_result::refused:
      unlink(entry.path.c_str()); // left behind by a process that crashed
      break;
    case connect_result::failed:
      break;
    }
  }
  return false;
}

bool send_window_message(const std::string& path, const window_message& message, int64_t* answer,
                         DWORD* error) {
  const auto deadline = clock::now() + answer_timeout;
  unique_fd connection(-1);
  for (;;) {
    connect_result result = connect_to(path, &connection);
    if (result == connect_result::connected)
      break;
    if (result != connect_result::busy) {
      *error = ERROR_INVALID_WINDOW_HANDLE;
      return false;
    }
    if (clock::now() >= deadline) {
      *error = ERROR_TIMEOUT;
      return false;
    }
    std::this_thread::sleep_for(busy_retry);
  }
  unsigned char request[request_size];
  encode(message, request);
  if (!send_all(connection.get(), request, sizeof request)) {
    *error = ERROR_INVALID_WINDOW_HANDLE;
    return false;
  }
  if (!read_fully(connection.get(), answer, sizeof *answer, deadline)) {
    *error = clock::now() >= deadline ? ERROR_TIMEOUT : ERROR_INVALID_WINDOW_HANDLE;
    return false;
  }
  return true;
}

} // namespace platform
