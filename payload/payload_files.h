// Payload files by name: a plain file in the current directory, else the
// member of the payload archive (behind the program image, or in a file named
// after the program with the extension ".dat" in the current directory).
#ifndef PAYLOAD_PAYLOAD_FILES_H
#define PAYLOAD_PAYLOAD_FILES_H

#include "payload/file_interfaces.h"

#include <cstdint>

// The plain file first, then the archive member; null when neither opens.
input_file* open_payload(const char* name);

// The archive member only. The archive is opened by the first lookup that
// finds it and kept until the process ends.
input_file* open_archived(const char* name);

// The whole file found by open_payload, in a buffer the caller frees with
// delete[]; its length goes to size when given. Null for a missing, empty,
// damaged or short file.
char* read_payload_file(const char* name, uint32_t* size = nullptr);

#endif
