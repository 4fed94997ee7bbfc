#include "builder/build_face.h"

#include "builder/build_texts.h"
#include "payload/catalogue.h"
#include "payload/file_object.h"
#include "platform/core/unicode_text.h"
#include "platform/fat/disk_call.h"

#include <iterator>

namespace {

build_face* default_face = nullptr;
build_face* chosen_face = nullptr;
build_progress progress;
bool stop_wanted = false;

build_progress::clock::time_point now() {
  return build_progress::clock::now();
}

// The prompt's answer; the time it waited is no part of the pace. A drive
// is closed while the user may change its diskette, so that the kernel's
// number of the medium tells the next one from the one before.
template <class Ask> bool waiting_for_user(Ask ask) {
  platform::fat::close_block_devices();
  progress.pause(now());
  const bool answer = ask(current_build_face());
  progress.resume(now());
  return answer;
}

// What a failure kind's message names in place of its "%s".
enum class names { nothing, source, target, drive };

struct failure_message {
  int entry; // 0: no message
  names argument;
  bool then_build_failed; // a second message with 161 follows
};

constexpr failure_message generic_failure = {build_text::build_failed, names::nothing, false};

// By failure kind (file_error); kinds past the end get the generic message.
constexpr failure_message kinds_table[] = {
    generic_failure,                                       // file_ok
    {build_text::file_unread, names::source, false},       // read_failed
    generic_failure,                                       // end_of_data
    {build_text::file_unwritten, names::target, false},    // write_failed
    {build_text::not_enough_space, names::nothing, false}, // disk_full
    generic_failure,                                       // seek_failed
    generic_failure,                                       // out_of_memory
    {build_text::file_unread, names::source, false},       // open_failed
    generic_failure,                                       // delete_failed
    generic_failure,                                       // move_failed
    {build_text::create_failed, names::target, false},     // create_failed
    {build_text::no_diskette, names::drive, false},        // not_ready
    {build_text::diskette_protected, names::drive, true},  // write_protected
    {build_text::file_unread, names::source, false},       // bad_format
    generic_failure,                                       // not_supported
    {0, names::nothing, false},                            // cancelled
};

const failure_message& message_for(uint8_t kind) {
  return kind < std::size(kinds_table) ? kinds_table[kind] : generic_failure;
}

} // namespace

build_face& current_build_face() {
  return chosen_face ? *chosen_face : *default_face;
}

void use_build_face(build_face* face) {
  chosen_face = face;
}

void use_default_build_face(build_face* face) {
  default_face = face;
}

std::string catalogue_string(int entry) {
  return platform::utf8_from_wide(catalogue_text(entry));
}

std::string catalogue_message(int entry, const std::string& argument) {
  std::string text = catalogue_string(entry);
  for (size_t at = text.find('%'); at != std::string::npos && at + 1 < text.size();
       at = text.find('%', at + 1)) {
    if (text[at + 1] == 's' || text[at + 1] == 'd')
      return text.replace(at, 2, argument);
  }
  return text;
}

void show_failure(uint8_t kind, const char* target_path, const char* source_name,
                  const char* drive_path) {
  const failure_message& message = message_for(kind);
  if (message.entry == 0)
    return;
  build_face& face = current_build_face();
  std::string argument;
  switch (message.argument) {
  case names::source:
    argument = source_name ? source_name : "";
    break;
  case names::target:
    argument = target_path ? target_path : "";
    break;
  case names::drive:
    argument = face.drive_name(drive_path);
    break;
  case names::nothing:
    break;
  }
  face.show_error(message.entry, argument);
  if (message.then_build_failed)
    face.show_error(build_text::build_failed, std::string());
}

void show_status(const std::string& title, const std::string& text) {
  current_build_face().show_status(title, text);
}

const build_progress& current_progress() {
  return progress;
}

void expect_diskettes(uint32_t count) {
  progress.expect_diskettes(count);
}

void request_stop() {
  stop_wanted = true;
}

bool stop_requested() {
  return stop_wanted;
}

void show_progress(const std::string& title, uint32_t total) {
  const uint32_t expected = progress.diskettes();
  progress.start(total, now());
  progress.expect_diskettes(expected);
  stop_wanted = false;
  current_build_face().show_progress(title, total);
}

void advance_progress(uint32_t bytes) {
  progress.advance(bytes, now());
  current_build_face().advance_progress(bytes);
}

void show_copying(const char* source_name) {
  current_build_face().show_copying(source_name);
}

void focus_status() {
  current_build_face().focus_status();
}

void close_status() {
  current_build_face().close_status();
}

void show_error(int entry, const std::string& argument) {
  current_build_face().show_error(entry, argument);
}

bool ask_insert_diskette(const char* drive_path) {
  return waiting_for_user([&](build_face& face) { return face.ask_insert_diskette(drive_path); });
}

bool ask_remove_write_protection(const char* drive_path) {
  return waiting_for_user(
      [&](build_face& face) { return face.ask_remove_write_protection(drive_path); });
}

bool ask_other_diskette(const std::string& why) {
  return waiting_for_user([&](build_face& face) { return face.ask_other_diskette(why); });
}

bool ask_repeat_build() {
  if (!waiting_for_user([](build_face& face) { return face.ask_repeat_build(); }))
    return false;
  progress.on_diskette(1);
  return true;
}

bool ask_redo_volume() {
  return waiting_for_user([](build_face& face) { return face.ask_redo_volume(); });
}

bool ask_next_diskette(const char* drive_path, uint32_t volume) {
  if (!waiting_for_user(
          [&](build_face& face) { return face.ask_next_diskette(drive_path, volume); }))
    return false;
  progress.on_diskette(volume);
  return true;
}

void tell(const std::string& text) {
  current_build_face().tell(text);
}
