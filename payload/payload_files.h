// Payload files by name, taken only from where the program lies: a plain
// file beside the program, else the member of the payload archive (a file
// beside the program named after it with the extension ".dat", else the zip
// behind the program image). The working directory is never looked at: on
// this system it is wherever the user happens to be, and a file planted
// there would reach the diskette or be trusted by ICU.
#ifndef PAYLOAD_PAYLOAD_FILES_H
#define PAYLOAD_PAYLOAD_FILES_H

#include "payload/file_interfaces.h"

#include <cstdint>

// The plain file of that name beside the program only; null when none opens.
input_file* open_beside_program(const char* name);

// The plain file beside the program first, then the archive member; null
// when neither opens.
input_file* open_payload(const char* name);

// The archive member only. The archive is opened by the first lookup that
// finds it and kept until the process ends.
input_file* open_archived(const char* name);

// The whole file found by open_payload, in a buffer the caller frees with
// delete[]; its length goes to size when given. Null for a missing, empty,
// damaged or short file.
char* read_payload_file(const char* name, uint32_t* size = nullptr);

// What the archive lookup found, for a message that says what is missing.
enum class payload_archive_state {
  unknown_program, // the program's own path could not be had
  missing,         // neither the ".dat" beside the program nor a zip behind its image
  damaged_dat,     // the ".dat" beside the program is there, its directory unreadable
  in_dat,          // read from the ".dat" beside the program
  behind_program,  // read from behind the program image
};
payload_archive_state payload_archive_found();

#endif
