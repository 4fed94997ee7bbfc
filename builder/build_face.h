// What a build shows and asks while it runs, behind one interface: the
// wizard's dialogs (fx_build_dialogs) or lines on a terminal
// (terminal_build_face). The build itself is the same for both.
#ifndef BUILDER_BUILD_FACE_H
#define BUILDER_BUILD_FACE_H

#include "builder/build_progress.h"

#include <cstdint>
#include <string>

class build_face {
public:
  virtual ~build_face() = default;

  // One status at a time, titled title: a text, or a progress over total
  // bytes that advances by the bytes copied and names the file copied.
  virtual void show_status(const std::string& title, const std::string& text) = 0;
  virtual void show_progress(const std::string& title, uint32_t total) = 0;
  virtual void advance_progress(uint32_t bytes) = 0;
  virtual void show_copying(const char* source_name) = 0;
  virtual void focus_status() = 0;
  virtual void close_status() = 0;

  // The build is at work until it is done; a wait cursor in the dialogs.
  virtual void begin_work() = 0;
  virtual void end_work() = 0;

  // A failure: catalogue entry with its first "%s" replaced by argument.
  virtual void show_error(int entry, const std::string& argument) = 0;
  // How messages name the drive of drive_path ("A:", or the host's image).
  virtual std::string drive_name(const char* drive_path) = 0;

  // A message of the program's own (not the catalogue's), said as a failure.
  virtual void tell(const std::string& text) = 0;

  // The prompts; true to go on. No diskette or a write-protected one in the
  // drive (the diskette may be another one afterwards), a diskette the build
  // cannot use (why says why) to be replaced by another, the build failed
  // (start over on the first diskette), a volume failed (write it
  // again), and the next diskette of a volume set, number volume, to go into
  // the drive of drive_path.
  virtual bool ask_insert_diskette(const char* drive_path) = 0;
  virtual bool ask_remove_write_protection(const char* drive_path) = 0;
  virtual bool ask_other_diskette(const std::string& why) = 0;
  virtual bool ask_repeat_build() = 0;
  virtual bool ask_redo_volume() = 0;
  virtual bool ask_next_diskette(const char* drive_path, uint32_t volume) = 0;
};

// The face the build uses: the one chosen, else the default one (the
// builder's application makes its dialogs the default); null chooses the
// default again. A build runs with one of the two set.
build_face& current_build_face();
void use_build_face(build_face* face);
void use_default_build_face(build_face* face);

// The messages of a failure kind (file_error) on the current face; kind 15
// (cancelled) shows nothing.
void show_failure(uint8_t kind, const char* target_path, const char* source_name,
                  const char* drive_path);

// Entry of the catalogue in UTF-8, as the build shows it.
std::string catalogue_string(int entry);

// Entry of the catalogue with its first "%s" or "%d" replaced by argument;
// the text is never used as a format, so a translation cannot inject one.
std::string catalogue_message(int entry, const std::string& argument);

// How far the build's copy is; show_progress starts it afresh.
const build_progress& current_progress();
void expect_diskettes(uint32_t count);

// The user asked the build to stop (a face's Stop button); it stops between
// two writes and ends as cancelled. show_progress clears the request.
void request_stop();
bool stop_requested();

// The current face's operations, as the build calls them; the time a prompt
// waits for the user does not count towards the build's pace.
void show_status(const std::string& title, const std::string& text);
void show_progress(const std::string& title, uint32_t total);
void advance_progress(uint32_t bytes);
void show_copying(const char* source_name);
void focus_status();
void close_status();
void show_error(int entry, const std::string& argument = std::string());
bool ask_insert_diskette(const char* drive_path);
bool ask_remove_write_protection(const char* drive_path);
bool ask_other_diskette(const std::string& why);
// The build starts over on the first diskette.
bool ask_repeat_build();
bool ask_redo_volume();
bool ask_next_diskette(const char* drive_path, uint32_t volume);
void tell(const std::string& text);

#endif
