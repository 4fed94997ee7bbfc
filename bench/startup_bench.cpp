// Start-up of the real program to its first mapped wizard page against a
// minimal FOX 1.6 program that maps one dialog, both as whole processes on
// an X server of the benchmark's own, alternated A B A B. A program counts as up when its
// window and every widget it shows at first are mapped; how many widgets
// that is each program shows in a first run, with time to spare. Prints the
// median ratio (program / minimal) with min and max.
#include "desktop_session.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int pairs = 9;
constexpr auto patience = 20s;

// A window may go away while it is looked at; that is no reason to stop.
int ignore_x_error(Display*, XErrorEvent*) {
  return 0;
}

int viewable_below(Display* display, Window window) {
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count))
    return 0;
  int viewable = 0;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable)
      viewable += 1 + viewable_below(display, children[i]);
  }
  if (children)
    XFree(children);
  return viewable;
}

// Viewable windows on the screen, the program's among them.
int viewable_windows(Display* display) {
  return viewable_below(display, DefaultRootWindow(display));
}

pid_t start(const std::string& program) {
  require_recording_machine();
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  return posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

void end(pid_t pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// Seconds until at least target windows are viewable; 0 or less when they
// never are. A target of 0 waits the whole patience and reports the count.
double time_until_up(Display* display, const std::string& program, int target, int* seen) {
  const int before = viewable_windows(display);
  const clock_type::time_point begin = clock_type::now();
  pid_t pid = start(program);
  if (!pid)
    return -1;
  double seconds = -1;
  while (clock_type::now() - begin < (target ? patience : 2s)) {
    *seen = viewable_windows(display) - before;
    if (target && *seen >= target) {
      seconds = std::chrono::duration<double>(clock_type::now() - begin).count();
      break;
    }
    std::this_thread::sleep_for(1ms);
  }
  end(pid);
  std::this_thread::sleep_for(50ms); // the server forgets the windows
  return target ? seconds : 0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int measure(Display* display) {
  const std::string program = VOLMOBLD_PATH, minimal = MINIMAL_FOX_DIALOG;
  int program_windows = 0, minimal_windows = 0;
  make_recording_default_machine();
  time_until_up(display, program, 0, &program_windows);
  time_until_up(display, minimal, 0, &minimal_windows);
  if (program_windows <= 0 || minimal_windows <= 0) {
    printf("startup_bench: a program showed no window\n");
    return 1;
  }
  std::vector<double> ratios, ours, theirs;
  for (int i = 0; i < pairs; ++i) {
    int seen = 0;
    const double a = time_until_up(display, program, program_windows, &seen);
    const double b = time_until_up(display, minimal, minimal_windows, &seen);
    if (a <= 0 || b <= 0) {
      printf("startup_bench: a program did not come up\n");
      return 1;
    }
    ours.push_back(a);
    theirs.push_back(b);
    ratios.push_back(a / b);
  }
  printf("start-up to the first mapped page (%d windows) against a minimal FOX dialog (%d "
         "windows), %d pairs\n",
         program_windows, minimal_windows, pairs);
  printf("  volmobld %.1f ms, minimal %.1f ms (medians)\n", median(ours) * 1000,
         median(theirs) * 1000);
  printf("  ratio median %.3f  (min %.3f, max %.3f); goal at most 1.1\n", median(ratios),
         *std::min_element(ratios.begin(), ratios.end()),
         *std::max_element(ratios.begin(), ratios.end()));
  return 0;
}

} // namespace

// With a resolution in dpi as its argument, both programs run on a screen of
// that resolution whose resources say Xft.dpi, as on a high-DPI desktop.
int main(int argc, char** argv) {
  const int dpi = argc > 1 ? std::atoi(argv[1]) : 0;
  if (dpi > 0)
    printf("at %d dpi\n", dpi);
  desktop_session session; // ends the X server when the benchmark ends
  Display* display = session.start_x_server(dpi) ? XOpenDisplay(nullptr) : nullptr;
  int status = 1;
  if (display) {
    XSetErrorHandler(ignore_x_error);
    status = measure(display);
    XCloseDisplay(display);
  } else {
    printf("startup_bench: Xvfb did not start\n");
  }
  return status;
}
