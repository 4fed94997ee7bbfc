// Start-up of the real program to its first mapped wizard page against a
// minimal FOX 1.6 program that maps one dialog, both as whole processes on
// an X server of the benchmark's own, alternated A B A B. A program counts as up when its
// window and every widget it shows at first are mapped; how many widgets
// that is each program shows in a first run, with time to spare. Prints the
// median ratio (program / minimal) with min and max, of the wall-clock time
// and of the CPU time the process spent until then, which a busy machine
// shakes less.
//
// The X server and the program being timed inherit the benchmark's output;
// left behind they would keep whoever reads it waiting, so they end with the
// benchmark however it ends: its objects' destructors, the handlers of fatal
// signals (an uncaught exception aborts) and, when it is killed outright,
// the kernel (the server's parent-death signal).
#include "recording_machine.h"
#include "shell_command.h"
#include "x_server.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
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

// The processes the benchmark has running, for the signal handlers.
std::atomic<pid_t> running_server{0};
std::atomic<pid_t> running_program{0};
static_assert(std::atomic<pid_t>::is_always_lock_free, "read in signal handlers");

// The server, told to end, removes its lock file and socket; a program
// under test is ended whatever state it is in.
void kill_running(std::atomic<pid_t>& process) {
  const pid_t pid = process.exchange(0);
  if (pid > 0) {
    kill(pid, &process == &running_server ? SIGTERM : SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

// Only async-signal-safe calls: kill, waitpid, signal, raise.
extern "C" void end_running_and_die(int signal_number) {
  kill_running(running_program);
  kill_running(running_server);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void end_running_at_exit() {
  kill_running(running_program);
  kill_running(running_server);
}

void end_running_on_every_exit() {
  for (int fatal :
       {SIGABRT, SIGBUS, SIGFPE, SIGHUP, SIGILL, SIGINT, SIGPIPE, SIGQUIT, SIGSEGV, SIGTERM})
    std::signal(fatal, end_running_and_die);
  std::atexit(end_running_at_exit);
}

// A process ended and reaped by its owner's destructor.
class child_process {
public:
  child_process(std::atomic<pid_t>& slot, pid_t pid) : slot(slot) { slot = pid; }
  child_process(const child_process&) = delete;
  child_process& operator=(const child_process&) = delete;
  ~child_process() { kill_running(slot); }
  pid_t pid() const { return slot; }

private:
  std::atomic<pid_t>& slot;
};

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

pid_t spawn(const std::string& program) {
  require_recording_machine();
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  return posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

// Seconds the process's threads have run on a CPU, to the nanosecond (the
// first field of each thread's schedstat).
double cpu_seconds_of(pid_t pid) {
  uint64_t nanoseconds = 0;
  std::error_code failed;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, failed)) {
    uint64_t ran = 0;
    if (std::ifstream(task.path() / "schedstat") >> ran)
      nanoseconds += ran;
  }
  return nanoseconds / 1e9;
}

struct start_up {
  double seconds = -1; // 0 or less when the windows never came
  double cpu_seconds = 0;
};

// Until at least target windows are viewable. A target of 0 waits the whole
// patience and reports the count.
start_up time_until_up(Display* display, const std::string& program, int target, int* seen) {
  const int before = viewable_windows(display);
  const clock_type::time_point begin = clock_type::now();
  child_process started(running_program, spawn(program));
  start_up up;
  if (started.pid() <= 0)
    return up;
  while (clock_type::now() - begin < (target ? patience : 2s)) {
    *seen = viewable_windows(display) - before;
    if (target && *seen >= target) {
      up.seconds = std::chrono::duration<double>(clock_type::now() - begin).count();
      up.cpu_seconds = cpu_seconds_of(started.pid());
      break;
    }
    std::this_thread::sleep_for(1ms);
  }
  if (!target)
    up.seconds = 0;
  return up;
}

// The program is ended and the server forgets its windows.
start_up time_until_up_and_gone(Display* display, const std::string& program, int target,
                                int* seen) {
  const start_up up = time_until_up(display, program, target, seen);
  std::this_thread::sleep_for(50ms);
  return up;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int measure(Display* display) {
  const std::string program = VOLMOBLD_PATH, minimal = MINIMAL_FOX_DIALOG;
  int program_windows = 0, minimal_windows = 0;
  make_recording_default_machine();
  time_until_up_and_gone(display, program, 0, &program_windows);
  time_until_up_and_gone(display, minimal, 0, &minimal_windows);
  if (program_windows <= 0 || minimal_windows <= 0) {
    printf("startup_bench: a program showed no window\n");
    return 1;
  }
  std::vector<double> ratios, ours, theirs, cpu_ratios, our_cpu, their_cpu;
  for (int i = 0; i < pairs; ++i) {
    int seen = 0;
    const start_up a = time_until_up_and_gone(display, program, program_windows, &seen);
    const start_up b = time_until_up_and_gone(display, minimal, minimal_windows, &seen);
    if (a.seconds <= 0 || b.seconds <= 0 || b.cpu_seconds <= 0) {
      printf("startup_bench: a program did not come up\n");
      return 1;
    }
    ours.push_back(a.seconds);
    theirs.push_back(b.seconds);
    ratios.push_back(a.seconds / b.seconds);
    our_cpu.push_back(a.cpu_seconds);
    their_cpu.push_back(b.cpu_seconds);
    cpu_ratios.push_back(a.cpu_seconds / b.cpu_seconds);
  }
  printf("start-up to the first mapped page (%d windows) against a minimal FOX dialog (%d "
         "windows), %d pairs\n",
         program_windows, minimal_windows, pairs);
  printf("  volmobld %.1f ms, minimal %.1f ms (medians)\n", median(ours) * 1000,
         median(theirs) * 1000);
  printf("  ratio median %.3f  (min %.3f, max %.3f); goal at most 1.1\n", median(ratios),
         *std::min_element(ratios.begin(), ratios.end()),
         *std::max_element(ratios.begin(), ratios.end()));
  printf("  CPU time to the page: volmobld %.1f ms, minimal %.1f ms (medians)\n",
         median(our_cpu) * 1000, median(their_cpu) * 1000);
  printf("  CPU ratio median %.3f  (min %.3f, max %.3f)\n", median(cpu_ratios),
         *std::min_element(cpu_ratios.begin(), cpu_ratios.end()),
         *std::max_element(cpu_ratios.begin(), cpu_ratios.end()));
  return 0;
}

// With dpi, the screen has that resolution and the display's resources say
// Xft.dpi, as a high-DPI desktop's do.
int measure_on_own_server(int dpi) {
  x_server server;
  bool up = server.start("1280x1024x24", dpi);
  running_server = server.pid();
  // The server ends with this function; the handlers must not end it again.
  struct forgotten_at_end {
    ~forgotten_at_end() { running_server = 0; }
  } forget_server;
  if (up) {
    setenv("DISPLAY", server.display().c_str(), 1);
    up =
        dpi <= 0 ||
        run_command("echo 'Xft.dpi: " + std::to_string(dpi) + "' | xrdb -nocpp -merge").status == 0;
  }
  Display* display = up ? XOpenDisplay(nullptr) : nullptr;
  if (!display) {
    printf("startup_bench: Xvfb did not start\n");
    return 1;
  }
  XSetErrorHandler(ignore_x_error);
  const int status = measure(display);
  XCloseDisplay(display);
  return status;
}

} // namespace

// With a resolution in dpi as its argument, both programs run on a screen of
// that resolution whose resources say Xft.dpi, as on a high-DPI desktop.
int main(int argc, char** argv) {
  const int dpi = argc > 1 ? std::atoi(argv[1]) : 0;
  if (dpi > 0)
    printf("at %d dpi\n", dpi);
  std::fflush(stdout);
  end_running_on_every_exit();
  try {
    return measure_on_own_server(dpi);
  } catch (const std::exception& failure) {
    printf("startup_bench: %s\n", failure.what());
    return 1;
  }
}
