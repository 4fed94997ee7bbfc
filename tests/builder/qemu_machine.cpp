#include "qemu_machine.h"

#include "emulator_run.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

clock_type::time_point deadline() {
  return clock_type::now() + std::chrono::seconds(qemu_machine::time_limit_seconds);
}

std::string file_content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int run_counter = 0;

} // namespace

std::vector<std::string> qemu_machine::floppy(const std::string& image) {
  return {"-drive", "file=" + image + ",format=raw,if=floppy", "-boot", "a"};
}

std::vector<std::string> qemu_machine::hard_disk(const std::string& drive,
                                                 const std::string& device) {
  return {"-drive", "if=none,id=disk," + drive, "-device", "ide-hd,drive=disk" + device, "-boot",
          "c"};
}

std::vector<std::string> qemu_machine::cd(const std::string& image) {
  return {"-drive", "file=" + image + ",format=raw,if=ide,media=cdrom", "-boot", "d"};
}

std::vector<std::string> qemu_machine::usb_stick(const std::string& image,
                                                 const std::string& controller) {
  std::vector<std::string> arguments = {"-drive", "if=none,id=stick,format=raw,file=" + image};
  if (controller.empty())
    arguments.push_back("-usb");
  else
    arguments.insert(arguments.end(), {"-device", controller + ",id=usb"});
  arguments.insert(arguments.end(), {"-device", "usb-storage,drive=stick,bootindex=0"});
  return arguments;
}

std::vector<std::string> qemu_machine::network(const std::string& netdev) {
  return {"-netdev", netdev + ",id=net", "-device", "e1000,netdev=net", "-boot", "n"};
}

qemu_machine::qemu_machine(const std::vector<std::string>& disk_arguments,
                           const std::string& work_directory,
                           const std::vector<std::string>& launcher)
    : directory_(work_directory + "/qemu-" + std::to_string(++run_counter)) {
  mkdir(directory_.c_str(), 0755);
  slot_ = take_emulator_slot(time_limit_seconds);
  if (slot_ < 0)
    return;
  std::vector<std::string> arguments = launcher;
  arguments.insert(arguments.end(),
                   {"qemu-system-i386", "-display", "none", "-nic", "none", "-monitor", "none",
                    "-qmp", "stdio", "-serial", "file:" + directory_ + "/serial.out", "-device",
                    "isa-debug-exit,iobase=0xf4,iosize=4"});
  arguments.insert(arguments.end(), disk_arguments.begin(), disk_arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);

  int input[2], output[2];
  if (pipe2(input, O_CLOEXEC) != 0)
    return;
  if (pipe2(output, O_CLOEXEC) != 0) {
    close(input[0]);
    close(input[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  std::string errors = directory_ + "/stderr.txt";
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
    pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  close(output[1]);
  to_qemu_ = input[1];
  from_qemu_ = output[0];
  if (pid_ > 0)
    command(R"({"execute": "qmp_capabilities"})");
}

qemu_machine::~qemu_machine() {
  stop();
}

void qemu_machine::stop() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  for (int* fd : {&to_qemu_, &from_qemu_, &slot_})
    if (*fd >= 0) {
      close(*fd);
      *fd = -1;
    }
}

bool qemu_machine::running() {
  int status;
  if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return pid_ > 0;
}

int qemu_machine::wait_for_exit() {
  for (auto until = deadline(); running() && clock_type::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  stop();
  return exit_status_;
}

std::string qemu_machine::serial_output() const {
  return file_content(directory_ + "/serial.out");
}

std::string qemu_machine::diagnostics() const {
  return file_content(directory_ + "/stderr.txt");
}

std::string qemu_machine::read_answer() {
  for (auto until = deadline(); clock_type::now() < until;) {
    size_t end;
    while ((end = pending_.find('\n')) != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      if (line.rfind("{\"return\"", 0) == 0 || line.rfind("{\"error\"", 0) == 0)
        return line;
    }
    pollfd wait = {from_qemu_, POLLIN, 0};
    if (poll(&wait, 1, 100) > 0) {
      char buffer[4096];
      ssize_t got = read(from_qemu_, buffer, sizeof buffer);
      if (got <= 0)
        return "";
      pending_.append(buffer, got);
    }
  }
  return "";
}

std::string qemu_machine::command(const std::string& json) {
  // A QEMU that ended on its own is reaped here; one that ends while the
  // command is written makes the write fail instead of raising SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  if (!running())
    return "";
  std::string line = json + "\n";
  if (write(to_qemu_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    return "";
  return read_answer();
}

std::string qemu_machine::memory(uint32_t address, uint32_t size) {
  std::string path = directory_ + "/memory-" + std::to_string(++dumps_) + ".bin";
  std::string answer =
      command(R"({"execute": "pmemsave", "arguments": {"val": )" + std::to_string(address) +
              R"(, "size": )" + std::to_string(size) + R"(, "filename": ")" + path + R"("}})");
  if (answer.rfind("{\"return\"", 0) != 0)
    return "";
  std::string content = file_content(path);
  unlink(path.c_str());
  return content;
}

std::string qemu_machine::screen_text() {
  return text_of_screen(memory(0xB8000, text_buffer_bytes));
}

bool qemu_machine::wait_for_screen(const std::string& text) {
  for (auto until = deadline(); clock_type::now() < until && running();) {
    if (screen_text().find(text) != std::string::npos)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

void qemu_machine::press_key(const std::string& qcode) {
  command(R"({"execute": "send-key", "arguments": {"keys": [{"type": "qcode", "data": ")" + qcode +
          R"("}]}})");
}
