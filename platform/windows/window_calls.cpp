// The window calls. Windows made here are invisible message windows: entries
// of a table, handed out as handles with bit 31 set (X11 ids never set the top
// three bits). A window that FindWindowA finds in another process gets an
// entry naming its socket; any other handle is an X11 window id. Only the
// toolkit's thread calls these.
#include "platform/win32/win32_windows.h"

#include "platform/core/ascii_text.h"
#include "platform/core/last_error.h"
#include "platform/windows/host_events.h"
#include "platform/windows/window_socket.h"
#include "platform/windows/x11_windows.h"

#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sys/epoll.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr uintptr_t table_handle_bit = 0x80000000u;
constexpr ATOM first_class_atom = 0xC000;
// Calls answered per dispatch, so that a flood of callers cannot starve the
// toolkit's own events.
constexpr int calls_per_dispatch = 16;

struct window_class {
  std::string name;
  WNDPROC procedure;
};

struct local_window {
  std::string class_name;
  WNDPROC procedure;
  LONG_PTR user_data;
  std::unique_ptr<window_listener> listener;
};

class window_table {
public:
  ~window_table() {
    local_windows.clear();
    if (epoll_fd >= 0)
      close(epoll_fd);
  }

  const window_class* find_class(const std::string& name) const {
    for (const window_class& c : classes)
      if (same_ignoring_case(c.name, name))
        return &c;
    return nullptr;
  }

  local_window* find_local(uintptr_t number) {
    auto found = local_windows.find(number);
    return found == local_windows.end() ? nullptr : &found->second;
  }

  const std::string* find_remote(uintptr_t number) const {
    auto found = remote_windows.find(number);
    return found == remote_windows.end() ? nullptr : &found->second;
  }

  uintptr_t remote_number(const std::string& socket_path) {
    for (const auto& [number, path] : remote_windows)
      if (path == socket_path)
        return number;
    remote_windows.emplace(next_number, socket_path);
    return next_number++;
  }

  // The descriptor the toolkit watches: readable when any window has a caller.
  bool watch(int fd, uintptr_t number, DWORD* error) {
    if (epoll_fd < 0)
      epoll_fd = epoll_create1(EPOLL_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = number;
    if (epoll_fd < 0 || epoll_ctl(epoll_fd, EPOLL_CTL_ADD, fd, &event) != 0) {
      *error = win32_error_from_errno(errno);
      return false;
    }
    return true;
  }

  std::vector<window_class> classes;
  std::map<uintptr_t, local_window> local_windows;
  std::map<uintptr_t, std::string> remote_windows; // socket paths
  uintptr_t next_number = 1;
  int epoll_fd = -1;
};

window_table& windows() {
  static window_table table;
  return table;
}

HWND handle_of(uintptr_t number) {
  return reinterpret_cast<HWND>(table_handle_bit | number);
}

bool is_table_handle(HWND window) {
  return (reinterpret_cast<uintptr_t>(window) & table_handle_bit) != 0;
}

uintptr_t number_of(HWND window) {
  return is_table_handle(window) ? reinterpret_cast<uintptr_t>(window) & ~table_handle_bit : 0;
}

unsigned long x11_id_of(HWND window) {
  return reinterpret_cast<uintptr_t>(window);
}

local_window* find_local(HWND window) {
  return windows().find_local(number_of(window));
}

// Why a handle that is no window of this process cannot be changed here.
DWORD not_local_error(HWND window) {
  if (!window)
    return ERROR_INVALID_WINDOW_HANDLE;
  if (!is_table_handle(window) || windows().find_remote(number_of(window)))
    return ERROR_ACCESS_DENIED;
  return ERROR_INVALID_WINDOW_HANDLE;
}

// The window whose user data a call at index reaches; null, with the last
// error set, for another window or another index.
local_window* user_data_owner(HWND window, int index) {
  local_window* found = find_local(window);
  if (!found) {
    SetLastError(not_local_error(window));
    return nullptr;
  }
  if (index != GWL_USERDATA) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return found;
}

// X11 calls take X11 windows; the layer's own windows have no place on screen.
bool is_x11_window(HWND window) {
  if (window && !is_table_handle(window))
    return true;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return false;
}

void answer_calls(uintptr_t number) {
  for (int served = 0; served < calls_per_dispatch; ++served) {
    local_window* window = windows().find_local(number);
    if (!window)
      return;
    std::unique_ptr<window_call> call;
    auto status = window->listener->accept_call(&call);
    if (status == window_listener::accept_status::nothing_pending)
      return;
    if (status == window_listener::accept_status::dropped)
      continue;
    // The procedure may destroy the window; the call keeps its connection.
    WNDPROC procedure = window->procedure;
    call->reply(procedure(handle_of(number), call->message.message, call->message.wparam,
                          call->message.lparam));
  }
}

} // namespace

int PendingMessagesFd() {
  window_table& table = windows();
  return table.local_windows.empty() ? -1 : table.epoll_fd;
}

void DispatchPendingMessages() {
  window_table& table = windows();
  if (table.epoll_fd < 0)
    return;
  epoll_event events[8];
  int ready = epoll_wait(table.epoll_fd, events, 8, 0);
  for (int i = 0; i < ready; ++i)
    answer_calls(events[i].data.u64);
}

} // namespace platform

using namespace platform;

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* window_class) {
  if (!window_class || window_class->cbSize != sizeof(WNDCLASSEXA) ||
      !window_class->lpszClassName || !window_class->lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  window_table& table = windows();
  if (table.find_class(window_class->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  table.classes.push_back({window_class->lpszClassName, window_class->lpfnWndProc});
  return static_cast<ATOM>(first_class_atom + table.classes.size() - 1);
}

// Position, size, style, parent and menu are handed to WM_CREATE and not
// kept: the window is never shown.
HWND WINAPI CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style,
                            int x, int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
  window_table& table = windows();
  const window_class* found = class_name ? table.find_class(class_name) : nullptr;
  if (!found) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  window_class registered = *found;
  DWORD error = ERROR_SUCCESS;
  std::unique_ptr<window_listener> listener = window_listener::open(registered.name, &error);
  uintptr_t number = table.next_number++;
  if (!listener || !table.watch(listener->fd(), number, &error)) {
    SetLastError(error);
    return nullptr;
  }
  table.local_windows.emplace(
      number, local_window{registered.name, registered.procedure, 0, std::move(listener)});
  HWND window = handle_of(number);
  CREATESTRUCTA creation{};
  creation.lpCreateParams = param;
  creation.hInstance = instance;
  creation.hMenu = menu;
  creation.hwndParent = parent;
  creation.cy = height;
  creation.cx = width;
  creation.y = y;
  creation.x = x;
  creation.style = static_cast<LONG>(style);
  creation.lpszName = window_name;
  creation.lpszClass = class_name;
  creation.dwExStyle = ex_style;
  if (registered.procedure(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&creation)) == -1) {
    table.local_windows.erase(number);
    return nullptr;
  }
  return window;
}

BOOL WINAPI DestroyWindow(HWND window) {
  local_window* found = find_local(window);
  if (!found)
    return fail(not_local_error(window));
  WNDPROC procedure = found->procedure;
  procedure(window, WM_DESTROY, 0, 0);
  windows().local_windows.erase(number_of(window));
  return TRUE;
}

LRESULT WINAPI DefWindowProcA(HWND, UINT, WPARAM, LPARAM) {
  return 0;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  local_window* found = user_data_owner(window, index);
  return found ? std::exchange(found->user_data, value) : 0;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index) {
  local_window* found = user_data_owner(window, index);
  return found ? found->user_data : 0;
}

// Finds by class only, as the program asks: windows here have no titles.
HWND WINAPI FindWindowA(LPCSTR class_name, LPCSTR window_name) {
  if (!class_name || window_name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  window_table& table = windows();
  for (const auto& [number, window] : table.local_windows)
    if (same_ignoring_case(window.class_name, class_name))
      return handle_of(number);
  std::string socket_path;
  if (!find_window_socket(class_name, &socket_path))
    return nullptr;
  return handle_of(table.remote_number(socket_path));
}

// Another process's window answers from its event loop; one that is gone or
// does not answer within a few seconds gives 0.
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (local_window* found = find_local(window))
    return found->procedure(window, message, wparam, lparam);
  const std::string* found = windows().find_remote(number_of(window));
  if (!found) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  std::string socket_path = *found;
  int64_t answer = 0;
  DWORD error = ERROR_SUCCESS;
  if (!send_window_message(socket_path, {message, wparam, lparam}, &answer, &error)) {
    SetLastError(error);
    return 0;
  }
  return static_cast<LRESULT>(answer);
}

BOOL WINAPI GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
  if (!placement)
    return fail(ERROR_INVALID_PARAMETER);
  if (!is_x11_window(window))
    return FALSE;
  return x11_window_placement(x11_id_of(window), placement);
}

BOOL WINAPI ShowWindow(HWND window, int command) {
  if (!is_x11_window(window))
    return FALSE;
  return x11_show_window(x11_id_of(window), command);
}

BOOL WINAPI SetForegroundWindow(HWND window) {
  if (!is_x11_window(window))
    return FALSE;
  return x11_set_foreground_window(x11_id_of(window));
}
