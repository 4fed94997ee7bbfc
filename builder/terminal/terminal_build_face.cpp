#include "builder/terminal/terminal_build_face.h"

#include "builder/build_texts.h"
#include "builder/diskette_images.h"
#include "language/own_text.h"
#include "payload/file_object.h"
#include "platform/machine/floppy_backing.h"
#include "platform/machine/machine.h"
#include "platform/win32/win32_errors.h"

#include <unistd.h>

namespace {

const char program[] = "volmobld";

std::string folded(const std::string& text) {
  std::string line;
  bool blank = false;
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
      blank = !line.empty();
      continue;
    }
    if (blank)
      line += ' ';
    blank = false;
    line += c;
  }
  return line;
}

} // namespace

terminal_build_face::terminal_build_face(std::vector<std::string> diskettes, bool quiet,
                                         std::FILE* err)
    : diskettes(std::move(diskettes)), progress_line(!quiet && isatty(fileno(err))), err(err) {}

void terminal_build_face::say(const std::string& text) {
  close_status();
  std::fprintf(err, "%s: %s\n", program, folded(text).c_str());
  std::fflush(err);
}

void terminal_build_face::draw_line(const std::string& text) {
  if (!progress_line)
    return;
  // Back to the line's start and everything behind the text cleared.
  std::fprintf(err, "\r%s: %s\033[K", program, text.c_str());
  std::fflush(err);
  line_drawn = true;
}

// "volmo.exe 45%, diskette 1 of 2, about 40 s left"; before the first file
// only what is known.
void terminal_build_face::draw_progress() {
  const build_progress& progress = current_progress();
  std::string text = copying.empty() ? std::string() : copying + " ";
  text += std::to_string(progress.percent()) + "%";
  for (const std::string& part :
       {progress.diskette_text(), progress.time_left_text(build_progress::clock::now())})
    if (!part.empty())
      text += ", " + part;
  // A terminal redrawn for every chunk would slow the build down.
  if (line_drawn && text == drawn_progress)
    return;
  drawn_progress = text;
  draw_line(text);
}

void terminal_build_face::show_status(const std::string&, const std::string& text) {
  draw_line(folded(text));
}

void terminal_build_face::show_progress(const std::string&, uint32_t) {
  copying.clear();
  draw_progress();
}

void terminal_build_face::advance_progress(uint32_t) {
  draw_progress();
}

void terminal_build_face::show_copying(const char* source_name) {
  copying = source_name;
  draw_progress();
}

void terminal_build_face::close_status() {
  if (!line_drawn)
    return;
  std::fputs("\r\033[K", err);
  std::fflush(err);
  line_drawn = false;
}

void terminal_build_face::show_error(int entry, const std::string& argument) {
  say(catalogue_message(entry, argument));
}

std::string terminal_build_face::drive_name(const char*) {
  return diskettes[current];
}

bool terminal_build_face::ask_insert_diskette(const char* drive_path) {
  show_error(build_text::no_diskette, drive_name(drive_path));
  return false;
}

bool terminal_build_face::ask_remove_write_protection(const char* drive_path) {
  show_failure(write_protected, nullptr, nullptr, drive_path);
  return false;
}

bool terminal_build_face::ask_other_diskette(const std::string& why) {
  say(why);
  return false;
}

bool terminal_build_face::ask_next_diskette(const char* drive_path, uint32_t volume) {
  size_t next = volume - 1;
  if (next >= diskettes.size()) {
    say(own_format("the set needs diskette #%u: give it with one more --floppy PATH", volume));
    return false;
  }
  const std::string& path = diskettes[next];
  std::string why;
  if (platform::examine_floppy_backing(path, &why) == platform::floppy_backing::missing &&
      make_blank_diskette_image(path, diskette_kilobytes(diskettes[0])) != ERROR_SUCCESS) {
    say(own_format("%s: cannot create a blank diskette image", path.c_str()));
    return false;
  }
  platform::machine::current().set_drive(drive_path[0], {platform::drive_kind::floppy, path});
  current = next;
  return true;
}

std::vector<std::string> terminal_build_face::used_diskettes() const {
  return std::vector<std::string>(diskettes.begin(), diskettes.begin() + current + 1);
}
