// The build's status and progress dialogs, failure messages and prompts.
#ifndef BUILDER_BUILD_DIALOGS_H
#define BUILDER_BUILD_DIALOGS_H

#include <fx.h>

#include <cstdint>

// The window that owns the build's dialogs: the wizard sets itself before a
// build and null afterwards.
void set_progress_owner(FX::FXWindow* owner);

// One dialog at a time, titled title. Every operation lets pending events
// run before it returns; in setup mode they run with the progress dialog as
// the application's modal window.
void show_status(const FX::FXString& title, const FX::FXString& text);
void show_progress(const FX::FXString& title, uint32_t total);
void advance_progress(uint32_t bytes);
// "Kopiere Datei: %s" with the source name.
void show_copying(const char* source_name);
void focus_status();
void close_status();

// The error box of a failure kind (file_error); kind 15 shows nothing.
void show_failure(uint8_t kind, const char* target_path, const char* source_name,
                  const char* drive_path);

// OK/Cancel error boxes about the drive of drive_path; true for OK.
bool ask_insert_diskette(const char* drive_path);
bool ask_remove_write_protection(const char* drive_path);
bool ask_repeat_build();

// An error box with OK only showing catalogue entry with its first "%s"
// replaced by argument.
void show_error(int entry, const FX::FXString& argument = FX::FXString());

// Entry of the catalogue with its first "%s" or "%d" replaced by argument;
// the text is never used as a format, so a translation cannot inject one.
FX::FXString catalogue_message(int entry, const FX::FXString& argument);

// The window that owns the build's message boxes.
FX::FXWindow* message_owner();

#endif
