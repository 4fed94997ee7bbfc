// One opened source onto the diskette: copied whole, or written as a volume
// set; either way read back from the diskette before it counts as copied.
#ifndef BUILDER_COPY_FILE_H
#define BUILDER_COPY_FILE_H

#include "payload/file_interfaces.h"

#include <cstdint>

constexpr uint32_t copy_buffer_size = 32768;

// A failure kind (file_error), 0 when the file is on the diskette and reads
// back equal; a whole copy that fails is removed again. With split the target path is the base name
// of the volume files ("A:\volmo" gives "A:\volmo1.bin", ...). The caller closes source.
uint8_t copy_file(input_file* source, const char* source_name, const char* drive_path,
                  const char* target_path, bool split);

// Copies until the end of source, advancing the progress by every chunk;
// flushes target at the end. Failures stay in the streams' status; a stop the
// user asked for ends the copy after the chunk written, as cancelled.
void copy_stream(input_file* source, output_file* target);

// Reads up to length bytes, fewer only at the end of the file or on a
// failure (then file->error says which).
uint32_t read_fully(input_file* file, void* buffer, uint32_t length);

// The program-wide copy buffer lives from a copy_file until the list is done.
void free_copy_buffer();

#endif
