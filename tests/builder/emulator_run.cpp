#include "emulator_run.h"

#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int slot_count = 2;

} // namespace

int take_emulator_slot(int seconds) {
  using clock_type = std::chrono::steady_clock;
  for (auto until = clock_type::now() + std::chrono::seconds(seconds); clock_type::now() < until;) {
    for (int slot = 0; slot < slot_count; ++slot) {
      std::string path = std::string(QEMU_SLOT_DIRECTORY) + "/slot-" + std::to_string(slot);
      int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
      if (fd < 0)
        continue;
      if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        return fd;
      close(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

std::string text_of_screen(const std::string& cells) {
  constexpr unsigned columns = 80, rows = 25;
  if (cells.size() != text_buffer_bytes)
    return "";
  std::string text;
  for (unsigned row = 0; row < rows; ++row) {
    std::string line;
    for (unsigned column = 0; column < columns; ++column)
      line += cells[(row * columns + column) * 2];
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  text.erase(text.find_last_not_of('\n') + 1);
  return text;
}
