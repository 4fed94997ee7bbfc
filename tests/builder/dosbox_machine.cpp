#include "dosbox_machine.h"

#include "emulator_run.h"
#include "shell_command.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

constexpr int columns = 80, rows = 25, cell_width = 8, cell_height = 16;
constexpr int screen_width = columns * cell_width, screen_height = rows * cell_height;
constexpr int printable_count = 0x7F - 0x20;

clock_type::time_point deadline() {
  return clock_type::now() + std::chrono::seconds(dosbox_machine::time_limit_seconds);
}

std::string file_content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The window at the screen's origin and of its size (no window manager),
// text drawn 8 x 16 without scaling; no sound, no serial ports, full speed.
std::string configuration(const std::vector<std::string>& commands) {
  std::string text = "[sdl]\nfullscreen=false\noutput=surface\nwindowresolution=original\n"
                     "autolock=false\n"
                     "[dosbox]\nmachine=svga_s3\n"
                     "[render]\nframeskip=0\naspect=false\nscaler=none\n"
                     "[cpu]\ncore=normal\ncycles=max\n"
                     "[mixer]\nnosound=true\n"
                     "[midi]\nmpu401=none\n"
                     "[speaker]\npcspeaker=false\n"
                     "[serial]\nserial1=disabled\nserial2=disabled\n"
                     "[autoexec]\n";
  for (const std::string& command : commands)
    text += command + "\n";
  return text;
}

pid_t spawn(std::vector<std::string> arguments, const std::vector<std::string>& environment,
            const std::string& output) {
  // A given variable replaces the inherited one: getenv takes the first, and an
  // inherited DISPLAY would send DOSBox to the suite's screen instead of its own.
  std::vector<std::string> variables = environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    std::string_view inherited(*variable);
    std::string_view name = inherited.substr(0, inherited.find('=') + 1);
    bool given = false;
    for (const std::string& own : environment)
      given = given || std::string_view(own).substr(0, name.size()) == name;
    if (!given)
      variables.push_back(*variable);
  }
  std::vector<char*> argv, envp;
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  for (std::string& variable : variables)
    envp.push_back(variable.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void end(pid_t* pid) {
  if (*pid > 0) {
    kill(*pid, SIGKILL);
    waitpid(*pid, nullptr, 0);
    *pid = -1;
  }
}

int run_counter = 0;
bool making_chart = false;

} // namespace

std::vector<std::string> dosbox_machine::boot(const std::string& image) {
  return {"boot " + image};
}

dosbox_machine::dosbox_machine(const std::vector<std::string>& commands,
                               const std::string& work_directory)
    : directory_(work_directory + "/dosbox-" + std::to_string(++run_counter)) {
  mkdir(directory_.c_str(), 0755);
  // Made first: it takes a slot of its own.
  if (!making_chart)
    chart();
  slot_ = take_emulator_slot(time_limit_seconds);
  const std::string screen =
      std::to_string(screen_width) + "x" + std::to_string(screen_height) + "x24";
  if (slot_ < 0 || !display_.start(screen, 0, directory_ + "/xvfb.txt"))
    return;
  std::string config = directory_ + "/dosbox.conf";
  std::ofstream(config) << configuration(commands);
  pid_ =
      spawn({"dosbox", "-conf", config}, {"DISPLAY=" + display_.display(), "SDL_AUDIODRIVER=dummy"},
            directory_ + "/dosbox.txt");
}

dosbox_machine::~dosbox_machine() {
  stop();
}

void dosbox_machine::stop() {
  end(&pid_);
  display_.stop();
  if (slot_ >= 0) {
    close(slot_);
    slot_ = -1;
  }
}

bool dosbox_machine::running() {
  if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_)
    pid_ = -1;
  return pid_ > 0;
}

std::string dosbox_machine::screenshot() {
  std::string png = directory_ + "/screenshot-" + std::to_string(++shots_) + ".png";
  run_command("import -display " + display_.display() + " -window root " + shell_quoted(png));
  return png;
}

std::vector<dosbox_machine::glyph> dosbox_machine::cells() {
  std::string raw = directory_ + "/screen.rgb";
  command_result shot =
      run_command("import -display " + display_.display() + " -window root -depth 8 " +
                  shell_quoted("rgb:" + raw) + " 2>&1");
  std::string pixels = file_content(raw);
  std::filesystem::remove(raw);
  if (shot.status != 0 || pixels.size() != size_t(screen_width) * screen_height * 3)
    return {};
  std::vector<glyph> result;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      auto colour = [&](int x, int y) {
        size_t at = ((size_t(row) * cell_height + y) * screen_width + column * cell_width + x) * 3;
        return pixels.substr(at, 3);
      };
      std::map<std::string, int> counts;
      for (int y = 0; y < cell_height; ++y)
        for (int x = 0; x < cell_width; ++x)
          ++counts[colour(x, y)];
      std::string background = counts.begin()->first;
      for (const auto& [c, n] : counts)
        if (n > counts[background])
          background = c;
      glyph bits(cell_height, '\0');
      for (int y = 0; y < cell_height; ++y)
        for (int x = 0; x < cell_width; ++x)
          if (colour(x, y) != background)
            bits[y] |= static_cast<char>(0x80 >> x);
      result.push_back(bits);
    }
  return result;
}

// The chart is whole once its 95 cells differ from each other, the first is
// blank and all after them are.
const dosbox_machine::glyph_chart& dosbox_machine::chart() {
  static glyph_chart characters;
  static bool tried = false;
  if (tried)
    return characters;
  tried = true;
  std::string work = std::string(std::getenv("HOME")) + "/glyph-chart";
  std::filesystem::create_directories(work + "/c");
  std::filesystem::copy_file(GLYPH_CHART, work + "/c/GLYPHS.COM",
                             std::filesystem::copy_options::overwrite_existing);
  making_chart = true;
  dosbox_machine pc({"mount c " + work + "/c", "c:\\glyphs.com"}, work);
  making_chart = false;
  for (auto until = deadline(); clock_type::now() < until && pc.running();) {
    std::vector<glyph> shown = pc.cells();
    glyph blank(cell_height, '\0');
    if (shown.size() == size_t(columns) * rows && shown[0] == blank &&
        std::set<glyph>(shown.begin(), shown.begin() + printable_count).size() ==
            size_t(printable_count) &&
        std::set<glyph>(shown.begin() + printable_count, shown.end()) == std::set<glyph>{blank}) {
      for (int i = 0; i < printable_count; ++i)
        characters[shown[i]] = static_cast<char>(0x20 + i);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return characters;
}

std::string dosbox_machine::screen_text() {
  const glyph_chart& characters = chart();
  std::vector<glyph> shown = cells();
  if (characters.empty() || shown.empty())
    return "";
  std::string text;
  for (int row = 0; row < rows; ++row) {
    std::string line;
    for (int column = 0; column < columns; ++column) {
      auto found = characters.find(shown[row * columns + column]);
      line += found == characters.end() ? '?' : found->second;
    }
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  text.erase(text.find_last_not_of('\n') + 1);
  return text;
}

bool dosbox_machine::wait_for_screen(const std::string& text) {
  for (auto until = deadline(); clock_type::now() < until && running();) {
    if (screen_text().find(text) != std::string::npos)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return false;
}

std::string dosbox_machine::diagnostics() const {
  return file_content(directory_ + "/dosbox.txt") + file_content(directory_ + "/xvfb.txt");
}
