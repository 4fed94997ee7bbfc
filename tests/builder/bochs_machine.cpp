#include "bochs_machine.h"

#include "emulator_run.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

clock_type::time_point deadline() {
  return clock_type::now() + std::chrono::seconds(bochs_machine::time_limit_seconds);
}

std::string file_content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Bochs's own BIOS and Debian's VGA BIOS; no sound, no mouse, and simulated
// time that runs as fast as the host can, so a boot takes a second or two.
std::string configuration(const std::string& medium, const std::string& directory) {
  return "megs: 16\n"
         "romimage: file=/usr/share/bochs/BIOS-bochs-latest\n"
         "vgaromimage: file=/usr/share/vgabios/vgabios.bin\n"
         "display_library: term\n"
         "log: " +
         directory + "/bochs.log\n" +
         "speaker: enabled=0\n"
         "sound: driver=dummy\n"
         "mouse: enabled=0\n"
         "clock: sync=none\n" +
         medium;
}

// The environment with a terminal type the display's curses knows.
std::vector<std::string> environment() {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable)
    if (std::string(*variable).rfind("TERM=", 0) != 0)
      variables.push_back(*variable);
  variables.push_back("TERM=xterm");
  return variables;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> list;
  for (std::string& s : strings)
    list.push_back(s.data());
  list.push_back(nullptr);
  return list;
}

int run_counter = 0;

} // namespace

std::string bochs_machine::floppy(const std::string& image, uint32_t kilobytes) {
  std::string type = kilobytes == 2880 ? "2_88" : "1_44";
  return "floppya: " + type + "=\"" + image + "\", status=inserted\nboot: floppy\n";
}

std::string bochs_machine::cd(const std::string& image) {
  return "ata0-master: type=cdrom, path=\"" + image + "\", status=inserted\nboot: cdrom\n";
}

bochs_machine::bochs_machine(const std::string& medium, const std::string& work_directory)
    : directory_(work_directory + "/bochs-" + std::to_string(++run_counter)) {
  mkdir(directory_.c_str(), 0755);
  slot_ = take_emulator_slot(time_limit_seconds);
  if (slot_ < 0)
    return;
  std::string config = directory_ + "/bochsrc", fifo = directory_ + "/commands";
  std::ofstream(config) << configuration(medium, directory_);
  if (mkfifo(fifo.c_str(), 0600) != 0)
    return;
  // Open for both ends: Bochs never reads an end of file from it, and the
  // open does not wait for Bochs.
  commands_ = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  if (commands_ < 0)
    return;

  std::vector<std::string> arguments = {"bochs", "-q", "-f", config, "-rc", fifo};
  std::vector<std::string> variables = environment();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::string out = directory_ + "/debugger.txt", errors = directory_ + "/stderr.txt";
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  if (posix_spawnp(&pid, "bochs", &actions, nullptr, pointers(arguments).data(),
                   pointers(variables).data()) == 0)
    pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  send(script());
}

// The debugger stops before the first instruction. It then runs the machine
// in steps of a time breakpoint each and writes the text buffer to the next
// numbered file after each step, until the script ends; then it waits.
std::string bochs_machine::script() const {
  std::string lines;
  for (int step = 1; step <= steps; ++step)
    lines += "sb " + std::to_string(instructions_per_step) + "\nc\nwritemem \"" + dump(step) +
             "\" 0xb8000 " + std::to_string(text_buffer_bytes) + "\n";
  return lines;
}

std::string bochs_machine::dump(int step) const {
  return directory_ + "/screen-" + std::to_string(step) + ".bin";
}

bochs_machine::~bochs_machine() {
  stop();
}

void bochs_machine::stop() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  for (int* fd : {&commands_, &slot_})
    if (*fd >= 0) {
      close(*fd);
      *fd = -1;
    }
}

bool bochs_machine::running() {
  if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_)
    pid_ = -1;
  return pid_ > 0;
}

bool bochs_machine::send(const std::string& lines) {
  return commands_ >= 0 &&
         write(commands_, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
}

std::string bochs_machine::screen_text() {
  std::error_code error;
  while (last_read_ < steps &&
         std::filesystem::file_size(dump(last_read_ + 1), error) == text_buffer_bytes) {
    if (last_read_ > 0)
      std::filesystem::remove(dump(last_read_), error);
    ++last_read_;
  }
  return last_read_ == 0 ? "" : text_of_screen(file_content(dump(last_read_)));
}

bool bochs_machine::wait_for_screen(const std::string& text) {
  for (auto until = deadline(); clock_type::now() < until && running();) {
    if (screen_text().find(text) != std::string::npos)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

std::string bochs_machine::diagnostics() const {
  std::string log = file_content(directory_ + "/bochs.log");
  constexpr size_t tail = 4000;
  return file_content(directory_ + "/stderr.txt") +
         (log.size() > tail ? log.substr(log.size() - tail) : log);
}
