// The build's failure messages and prompts as message boxes.
#include "builder/windows/build_dialogs.h"

#include "builder/build_texts.h"
#include "builder/diskette_images.h"
#include "language/own_text.h"
#include "platform/machine/floppy_backing.h"
#include "platform/machine/machine.h"
#include "platform/win32/win32_errors.h"
#include "wizard/FXMessageBox.h"
#include "wizard/FXQCatalogue.h"

using namespace FX;

namespace {

bool ask_retry_text(const std::string& text) {
  return volmobld::FXMessageBox::error(message_owner(), MBOX_OK_CANCEL,
                                       fxqCatalogueText(build_text::error_caption), "%s",
                                       text.c_str()) == MBOX_CLICKED_OK;
}

bool ask_retry(int entry, const std::string& argument = std::string()) {
  return ask_retry_text(catalogue_message(entry, argument));
}

} // namespace

void fx_build_dialogs::show_error(int entry, const std::string& argument) {
  volmobld::FXMessageBox::error(message_owner(), MBOX_OK,
                                fxqCatalogueText(build_text::error_caption), "%s",
                                catalogue_message(entry, argument).c_str());
}

void fx_build_dialogs::tell(const std::string& text) {
  volmobld::FXMessageBox::error(message_owner(), MBOX_OK,
                                fxqCatalogueText(build_text::error_caption), "%s", text.c_str());
}

std::string fx_build_dialogs::drive_name(const char* drive_path) {
  return std::string(drive_path, 2);
}

bool fx_build_dialogs::ask_insert_diskette(const char* drive_path) {
  return ask_retry(build_text::insert_diskette, drive_name(drive_path));
}

bool fx_build_dialogs::ask_remove_write_protection(const char* drive_path) {
  return ask_retry(build_text::remove_protection, drive_name(drive_path));
}

bool fx_build_dialogs::ask_other_diskette(const std::string& why) {
  return ask_retry_text(why + "\n\n" +
                        own_text("Insert another diskette and click OK to try again, or click "
                                 "Cancel to end the build."));
}

bool fx_build_dialogs::ask_repeat_build() {
  if (!ask_retry(build_text::repeat_build))
    return false;
  if (!images.empty())
    platform::machine::current().set_drive(images_drive,
                                           {platform::drive_kind::floppy, images.front()});
  return true;
}

bool fx_build_dialogs::ask_redo_volume() {
  return ask_retry(build_text::redo_diskette);
}

// Escape or closing the box is the only way to say no to the next diskette.
bool fx_build_dialogs::ask_next_diskette(const char* drive_path, uint32_t volume) {
  FXString text = catalogue_message(build_text::next_diskette, std::to_string(volume)).c_str();
  const std::string image = platform::floppy_image_of_drive(drive_path[0]);
  std::string next;
  if (!image.empty()) {
    // The first prompt of a set comes with its first diskette in the drive.
    if (volume == 2 || images.empty()) {
      images = {image};
      images_drive = drive_path[0];
    }
    next = numbered_image_path(images.front(), volume);
    text += "\n\n";
    text += next.c_str();
  }
  if (volmobld::FXMessageBox::information(message_owner(), MBOX_OK,
                                          fxqCatalogueText(build_text::builder_title), "%s",
                                          text.text()) != MBOX_CLICKED_OK)
    return false;
  if (!next.empty()) {
    if (make_blank_diskette_image(next, diskette_kilobytes(images.front())) != ERROR_SUCCESS) {
      show_error(build_text::create_failed, next);
      return false;
    }
    platform::machine::current().set_drive(drive_path[0], {platform::drive_kind::floppy, next});
    images.push_back(next);
  }
  focus_status();
  return true;
}
