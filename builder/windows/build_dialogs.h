// The build's face in the wizard: its status and progress dialogs, failure
// messages and prompts as the toolkit's dialogs and message boxes.
#ifndef BUILDER_WINDOWS_BUILD_DIALOGS_H
#define BUILDER_WINDOWS_BUILD_DIALOGS_H

#include "builder/build_face.h"

#include <fx.h>

#include <cstdint>
#include <string>
#include <vector>

// One dialog at a time. Every operation lets pending events run before it
// returns; in setup mode they run with the progress dialog as the
// application's modal window. Prompts are OK/Cancel error boxes, but for the
// next diskette, which has OK only (Escape says no).
class fx_build_dialogs : public build_face {
public:
  void show_status(const std::string& title, const std::string& text) override;
  void show_progress(const std::string& title, uint32_t total) override;
  void advance_progress(uint32_t bytes) override;
  // "Kopiere Datei: %s" with the source name.
  void show_copying(const char* source_name) override;
  void focus_status() override;
  void close_status() override;
  void begin_work() override;
  void end_work() override;
  // An error box with OK only.
  void show_error(int entry, const std::string& argument) override;
  void tell(const std::string& text) override;
  // Letter and colon.
  std::string drive_name(const char* drive_path) override;
  bool ask_insert_diskette(const char* drive_path) override;
  bool ask_remove_write_protection(const char* drive_path) override;
  bool ask_other_diskette(const std::string& why) override;
  // On a drive backed by images the first image of a set goes back in.
  bool ask_repeat_build() override;
  bool ask_redo_volume() override;
  // On a drive backed by an image the next diskette is the next image beside
  // the first ("floppy-a-2.img", ...), named in the box and made blank at
  // the first one's size on OK; an existing file that is no blank diskette
  // image is never overwritten. Else the diskette is changed by hand.
  bool ask_next_diskette(const char* drive_path, uint32_t volume) override;

  // The images the build of a set went on to, the first one first; empty
  // when it stayed on one diskette.
  const std::vector<std::string>& set_images() const { return images; }

private:
  std::vector<std::string> images;
  char images_drive = 'A';
};

// The window that owns the build's dialogs: the wizard sets itself before a
// build and null afterwards.
void set_progress_owner(FX::FXWindow* owner);

// The window that owns the build's message boxes.
FX::FXWindow* message_owner();

#endif
