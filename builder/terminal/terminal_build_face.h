// The build's face on a terminal: each message a box would show is one line
// "volmobld: <text>" on stderr, nobody is asked anything, and the diskettes
// of a set are the images or devices given in order.
#ifndef BUILDER_TERMINAL_TERMINAL_BUILD_FACE_H
#define BUILDER_TERMINAL_TERMINAL_BUILD_FACE_H

#include "builder/build_face.h"

#include <cstdio>
#include <string>
#include <vector>

class terminal_build_face : public build_face {
public:
  // diskettes: host paths, the first one in the drive already. A progress
  // line is drawn when err is a terminal and not quiet; quiet keeps only
  // the failures.
  terminal_build_face(std::vector<std::string> diskettes, bool quiet, std::FILE* err = stderr);

  void show_status(const std::string& title, const std::string& text) override;
  void show_progress(const std::string& title, uint32_t total) override;
  void advance_progress(uint32_t bytes) override;
  void show_copying(const char* source_name) override;
  void focus_status() override {}
  void close_status() override;
  void begin_work() override {}
  void end_work() override {}
  void show_error(int entry, const std::string& argument) override;
  void tell(const std::string& text) override { say(text); }
  // The diskette's host path: "A:" tells a terminal nothing.
  std::string drive_name(const char* drive_path) override;
  // Each ends the build after saying why.
  bool ask_insert_diskette(const char* drive_path) override;
  bool ask_remove_write_protection(const char* drive_path) override;
  bool ask_other_diskette(const std::string& why) override;
  bool ask_repeat_build() override { return false; }
  bool ask_redo_volume() override { return false; }
  // The next of the diskettes, made blank at the first one's size when
  // missing, goes into the drive; none left ends the build.
  bool ask_next_diskette(const char* drive_path, uint32_t volume) override;

  // A line "volmobld: <text>", line breaks and runs of blanks folded.
  void say(const std::string& text);
  // The diskettes the build has used, first one first.
  std::vector<std::string> used_diskettes() const;

private:
  void draw_line(const std::string& text);
  void draw_progress();

  std::vector<std::string> diskettes;
  size_t current = 0;
  bool progress_line;
  std::FILE* err;
  std::string copying;
  bool line_drawn = false;
  std::string drawn_progress;
};

#endif
