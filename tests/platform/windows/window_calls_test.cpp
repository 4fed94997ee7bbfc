// The window calls of the single-instance guard: windows of this process,
// windows found in other processes (forked here), and X11 windows of the
// test's X server.
#include "platform/core/ascii_text.h"
#include "platform/win32.h"
#include "platform/windows/host_events.h"

#include "test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// What the procedure below saw, for the test to look at.
struct procedure_log {
  std::vector<UINT> messages;
  CREATESTRUCTA creation{};
  std::string creation_class;
  LRESULT create_answer = 0;
};
procedure_log* log_of_procedure = nullptr;

LRESULT WINAPI logging_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  log_of_procedure->messages.push_back(message);
  if (message == WM_CREATE) {
    log_of_procedure->creation = *reinterpret_cast<CREATESTRUCTA*>(lparam);
    log_of_procedure->creation_class = log_of_procedure->creation.lpszClass;
    return log_of_procedure->create_answer;
  }
  if (message == WM_ACTIVATE)
    return static_cast<LRESULT>(0x1000 + wparam);
  return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT WINAPI answering_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ACTIVATE)
    return static_cast<LRESULT>(0x5000 + wparam + lparam);
  return DefWindowProcA(window, message, wparam, lparam);
}

ATOM register_class(const std::string& name, WNDPROC procedure) {
  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_VREDRAW | CS_HREDRAW | CS_SAVEBITS;
  window_class.lpfnWndProc = procedure;
  window_class.cbWndExtra = 4;
  window_class.lpszClassName = name.c_str();
  return RegisterClassExA(&window_class);
}

HWND create_window(const std::string& class_name, void* param = nullptr) {
  return CreateWindowExA(0, class_name.c_str(), nullptr, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                         param);
}

// Classes live as long as the process; every test makes its own.
std::string unique_class(const std::string& stem) {
  static int counter = 0;
  return stem + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

class window_calls : public testing::Test {
protected:
  void SetUp() override {
    runtime_dir = empty_test_folder().string();
    setenv("XDG_RUNTIME_DIR", runtime_dir.c_str(), 1);
    log_of_procedure = &log;
  }

  void TearDown() override {
    for (pid_t child : children) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    fs::remove_all(runtime_dir);
  }

  std::vector<fs::path> sockets() const {
    std::vector<fs::path> found;
    fs::path dir = fs::path(runtime_dir) / "win32-windows";
    if (fs::exists(dir))
      for (const auto& entry : fs::directory_iterator(dir))
        found.push_back(entry.path());
    return found;
  }

  // A process with a window of the class that answers its messages until
  // killed; returns once the window exists.
  pid_t start_window_process(const std::string& class_name, bool answers = true) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      register_class(class_name, answering_procedure);
      char created = create_window(class_name) ? 1 : 0;
      if (write(ready[1], &created, 1) != 1 || !created)
        _exit(1);
      for (;;) {
        pollfd waiting{platform::PendingMessagesFd(), POLLIN, 0};
        if (poll(&waiting, 1, 1000) > 0 && answers)
          platform::DispatchPendingMessages();
      }
    }
    close(ready[1]);
    char created = 0;
    EXPECT_EQ(read(ready[0], &created, 1), 1);
    EXPECT_EQ(created, 1);
    close(ready[0]);
    children.push_back(child);
    return child;
  }

  void end_process(pid_t child) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    children.erase(std::find(children.begin(), children.end(), child));
  }

  std::string runtime_dir;
  procedure_log log;
  std::vector<pid_t> children;
};

TEST_F(window_calls, ClassesAreRegisteredOnceWhateverTheLetterCase) {
  std::string name = unique_class("Case");
  EXPECT_NE(register_class(name, logging_procedure), 0);
  SetLastError(0);
  EXPECT_EQ(register_class("case" + name.substr(4), logging_procedure), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

  EXPECT_EQ(create_window(unique_class("NeverRegistered")), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(window_calls, WindowLivesFromCreateToDestroy) {
  std::string name = unique_class("Life");
  register_class(name, logging_procedure);
  int param = 0;
  EXPECT_EQ(platform::PendingMessagesFd(), -1);

  HWND window = create_window(name, &param);
  ASSERT_NE(window, nullptr);
  EXPECT_GE(platform::PendingMessagesFd(), 0);
  EXPECT_EQ(log.messages, std::vector<UINT>{WM_CREATE});
  EXPECT_EQ(log.creation.lpCreateParams, &param);
  EXPECT_EQ(log.creation_class, name);
  EXPECT_EQ(sockets().size(), 1u);
  EXPECT_EQ(fs::status(fs::path(runtime_dir) / "win32-windows").permissions() & fs::perms::all,
            fs::perms::owner_all);

  EXPECT_EQ(SetWindowLongPtrA(window, GWL_USERDATA, 42), 0);
  EXPECT_EQ(SetWindowLongPtrA(window, GWL_USERDATA, 43), 42);
  EXPECT_EQ(GetWindowLongPtrA(window, GWL_USERDATA), 43);
  // Found in this process by class, in any letter case, and called directly.
  EXPECT_EQ(FindWindowA(platform::ascii_lower(name).c_str(), nullptr), window);
  EXPECT_EQ(SendMessageA(window, WM_ACTIVATE, 7, 0), 0x1007);

  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_EQ(log.messages.back(), static_cast<UINT>(WM_DESTROY));
  EXPECT_EQ(platform::PendingMessagesFd(), -1);
  EXPECT_TRUE(sockets().empty());
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrA(window, GWL_USERDATA), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(DestroyWindow(window));
  EXPECT_EQ(FindWindowA(name.c_str(), nullptr), nullptr);
}

TEST_F(window_calls, WindowRefusedByItsCreateMessageIsNotMade) {
  std::string name = unique_class("Refused");
  register_class(name, logging_procedure);
  log.create_answer = -1;
  EXPECT_EQ(create_window(name), nullptr);
  EXPECT_TRUE(sockets().empty());
  EXPECT_EQ(FindWindowA(name.c_str(), nullptr), nullptr);
  EXPECT_EQ(platform::PendingMessagesFd(), -1);
}

TEST_F(window_calls, SocketDirectoryThatOthersCanReachIsRefused) {
  fs::path dir = fs::path(runtime_dir) / "win32-windows";
  fs::create_directory(dir);
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  std::string name = unique_class("Exposed");
  register_class(name, logging_procedure);
  EXPECT_EQ(create_window(name), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(log.messages.empty());
}

class window_of_another_process : public window_calls,
                                  public testing::WithParamInterface<size_t> {};

// A short class name, and one too long for a socket address.
INSTANTIATE_TEST_SUITE_P(ClassNameLength, window_of_another_process, testing::Values(0, 240));

TEST_P(window_of_another_process, AnswersMessagesAndIsGoneWithItsProcess) {
  std::string name = unique_class("Other");
  name.resize(std::max(name.size(), GetParam()), 'x');
  pid_t other = start_window_process(name);

  HWND found = FindWindowA(name.c_str(), nullptr);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(SendMessageA(found, WM_ACTIVATE, 3, 4), 0x5007);
  EXPECT_EQ(SendMessageA(found, WM_ACTIVATE, 5, 0), 0x5005);
  EXPECT_EQ(FindWindowA(name.c_str(), nullptr), found) << "one handle per window";
  // Not this process's window: it cannot be changed from here.
  EXPECT_EQ(SetWindowLongPtrA(found, GWL_USERDATA, 1), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(DestroyWindow(found));

  end_process(other); // as in a crash: the socket stays behind
  EXPECT_EQ(sockets().size(), 1u);
  SetLastError(0);
  EXPECT_EQ(SendMessageA(found, WM_ACTIVATE, 5, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(FindWindowA(name.c_str(), nullptr), nullptr);
  EXPECT_TRUE(sockets().empty()) << "the socket of the crashed process is cleared away";
}

TEST_F(window_calls, NewWindowTakesOverTheNameOfACrashedOne) {
  std::string name = unique_class("Successor");
  end_process(start_window_process(name));
  ASSERT_EQ(sockets().size(), 1u);

  pid_t successor = start_window_process(name);
  HWND found = FindWindowA(name.c_str(), nullptr);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(SendMessageA(found, WM_ACTIVATE, 1, 0), 0x5001);
  end_process(successor);
}

TEST_F(window_calls, ForkedChildEndingDoesNotRemoveItsParentsWindow) {
  std::string name = unique_class("Parent");
  register_class(name, logging_procedure);
  HWND window = create_window(name);
  ASSERT_NE(window, nullptr);
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0)
    std::exit(0); // runs static destructors, the window table's among them
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(sockets().size(), 1u);
  DestroyWindow(window);
}

TEST_F(window_calls, WindowsOfThisLayerHaveNoPlaceOnScreen) {
  std::string name = unique_class("Invisible");
  register_class(name, answering_procedure);
  HWND own = create_window(name);
  ASSERT_NE(own, nullptr);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  EXPECT_FALSE(GetWindowPlacement(own, &placement));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(SetForegroundWindow(own));
  DestroyWindow(own);
}

// X11 windows of other processes: here, windows the test makes itself.
class x11_window_calls : public testing::Test {
protected:
  void SetUp() override {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "the test needs an X server";
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 30, 40, 200, 100, 0, 0, 0);
    XMapRaised(display, window);
    XSync(display, False);
  }
  void TearDown() override {
    if (display) {
      XDestroyWindow(display, window);
      XCloseDisplay(display);
    }
  }

  HWND handle() const { return reinterpret_cast<HWND>(static_cast<uintptr_t>(window)); }

  void iconify() {
    XUnmapWindow(display, window);
    Atom wm_state = XInternAtom(display, "WM_STATE", False);
    long state[2] = {IconicState, None};
    XChangeProperty(display, window, wm_state, wm_state, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(state), 2);
    XSync(display, False);
  }

  int map_state() {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    return attributes.map_state;
  }

  UINT show_command() {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    EXPECT_TRUE(GetWindowPlacement(handle(), &placement));
    return placement.showCmd;
  }

  Display* display = nullptr;
  Window window = 0;
};

TEST_F(x11_window_calls, PlacementOfAShownWindow) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  ASSERT_TRUE(GetWindowPlacement(handle(), &placement));
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(placement.rcNormalPosition.left, 30);
  EXPECT_EQ(placement.rcNormalPosition.top, 40);
  EXPECT_EQ(placement.rcNormalPosition.right, 230);
  EXPECT_EQ(placement.rcNormalPosition.bottom, 140);
}

TEST_F(x11_window_calls, IconifiedWindowIsMinimisedUntilRestored) {
  iconify();
  EXPECT_EQ(show_command(), static_cast<UINT>(SW_SHOWMINIMIZED));
  EXPECT_FALSE(ShowWindow(handle(), SW_RESTORE)) << "was not visible";
  EXPECT_EQ(map_state(), IsViewable);
  EXPECT_EQ(show_command(), static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_TRUE(ShowWindow(handle(), SW_RESTORE));
}

TEST_F(x11_window_calls, HiddenWindowIsNotMinimised) {
  XUnmapWindow(display, window);
  XSync(display, False);
  EXPECT_EQ(show_command(), static_cast<UINT>(SW_SHOWNORMAL));
}

TEST_F(x11_window_calls, ForegroundWindowIsOnTopWithTheFocus) {
  Window other = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 300, 300, 0, 0, 0);
  XMapRaised(display, other);
  XSync(display, False);
  XSetInputFocus(display, other, RevertToParent, CurrentTime);
  XSync(display, False);

  EXPECT_TRUE(SetForegroundWindow(handle()));

  Window focus;
  int revert;
  XGetInputFocus(display, &focus, &revert);
  EXPECT_EQ(focus, window);
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  auto position = [&](Window w) { return std::find(children, children + count, w) - children; };
  EXPECT_GT(position(window), position(other)) << "children come bottom first";
  XFree(children);
  XDestroyWindow(display, other);
}

TEST_F(x11_window_calls, WindowThatIsGoneFailsWithoutEndingTheProcess) {
  Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(display, gone);
  XSync(display, False);
  HWND handle = reinterpret_cast<HWND>(static_cast<uintptr_t>(gone));
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  EXPECT_FALSE(GetWindowPlacement(handle, &placement));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(ShowWindow(handle, SW_RESTORE));
  EXPECT_FALSE(SetForegroundWindow(handle));
}

} // namespace
