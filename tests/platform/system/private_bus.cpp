#include "private_bus.h"
#include "shell_command.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>

#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// A bus anyone on this computer may use; what a service may own and call is
// not what the test is about.
std::string configuration(const std::string& directory) {
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>system</type>\n"
         "  <listen>unix:dir=" +
         directory +
         "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <policy context=\"default\">\n"
         "    <allow user=\"*\"/>\n"
         "    <allow own=\"*\"/>\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
}

pid_t spawn(const std::vector<std::string>& arguments, posix_spawn_file_actions_t* actions,
            char** envp) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp) == 0 ? pid : 0;
}

} // namespace

// The socket goes to a short folder of its own: its whole path must fit in
// a socket address.
private_bus::private_bus(const std::string& directory) {
  std::string folder = (std::filesystem::temp_directory_path() / "bus-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr)
    return;
  socket_folder = folder;
  // Services and programs of other users connect too.
  std::filesystem::permissions(
      folder, std::filesystem::perms::others_exec | std::filesystem::perms::group_exec,
      std::filesystem::perm_options::add);
  const std::string config = directory + "/bus.conf";
  std::ofstream(config) << configuration(socket_folder);
  int report[2];
  if (pipe(report) != 0)
    return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, report[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, report[0]);
  pid_t daemon = spawn(
      {"dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile", "--print-address=1"},
      &actions, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(report[1]);
  if (daemon > 0)
    started.push_back(daemon);
  std::string line;
  pollfd waiting{report[0], POLLIN, 0};
  char c;
  while (daemon > 0 && poll(&waiting, 1, 10000) > 0 && read(report[0], &c, 1) == 1 && c != '\n')
    line += c;
  close(report[0]);
  address_ = line;
}

private_bus::~private_bus() {
  while (!started.empty())
    stop(started.back());
  if (!socket_folder.empty())
    std::filesystem::remove_all(socket_folder);
}

pid_t private_bus::start(const std::vector<std::string>& argv) {
  std::vector<std::string> environment = {"DBUS_SYSTEM_BUS_ADDRESS=" + address_};
  for (char** at = environ; *at != nullptr; ++at)
    if (std::string(*at).rfind("DBUS_SYSTEM_BUS_ADDRESS=", 0) != 0)
      environment.push_back(*at);
  std::vector<char*> envp;
  for (std::string& variable : environment)
    envp.push_back(variable.data());
  envp.push_back(nullptr);
  pid_t pid = spawn(argv, nullptr, envp.data());
  if (pid > 0)
    started.insert(started.begin() + (started.empty() ? 0 : 1), pid);
  return pid;
}

void private_bus::stop(pid_t pid) {
  auto found = std::find(started.begin(), started.end(), pid);
  if (found == started.end())
    return;
  started.erase(found);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

bool start_stand_in_logind(private_bus& bus, const std::string& log, const std::string& answer) {
  return bus.start({SYSTEM_PYTHON, STAND_IN_LOGIND, bus.address(), log, answer}) > 0 &&
         wait_for_lines(log, 1);
}

namespace {

command_result call_stand_in_logind(const private_bus& bus, const std::string& call) {
  return run_command("busctl --address=" + shell_quoted(bus.address()) +
                     " call org.freedesktop.login1 /org/freedesktop/login1 "
                     "org.freedesktop.login1.Manager " +
                     call + " 2>&1");
}

} // namespace

bool mark_stand_in_logind(const private_bus& bus, const std::string& text) {
  return call_stand_in_logind(bus, "Mark s " + shell_quoted(text)).status == 0;
}

bool stand_in_logind_saw_release(const private_bus& bus) {
  return call_stand_in_logind(bus, "Released").output == "b true\n";
}

bool start_stand_in_udisks(private_bus& bus, const std::string& log, const std::string& device,
                           const std::string& answer) {
  return bus.start({SYSTEM_PYTHON, STAND_IN_UDISKS, bus.address(), log, device, answer}) > 0 &&
         wait_for_lines(log, 1);
}

std::vector<std::string> lines_of_file(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

bool wait_for_lines(const std::string& path, size_t count) {
  using namespace std::chrono_literals;
  for (auto end = std::chrono::steady_clock::now() + 15s; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(10ms))
    if (lines_of_file(path).size() >= count)
      return true;
  return false;
}
