// Reading what was written back from the diskette: a diskette that reads
// back wrong is never reported as made.
#ifndef BUILDER_READ_BACK_H
#define BUILDER_READ_BACK_H

#include "payload/file_interfaces.h"

#include <cstdint>

// Compares the file at target_path, as the diskette now holds it, with the
// whole of source (rewound for it). 0 when equal, write_failed when the
// diskette holds anything else, the source's failure kind when it cannot be
// read again.
uint8_t read_back_whole_file(input_file* source, const char* target_path);

// Whether the volume file name holds exactly header (header_size bytes)
// followed by data_bytes of data whose Adler-32 is checksum.
bool volume_reads_back(file_source* space, const char* name, const uint8_t* header,
                       uint32_t header_size, uint32_t data_bytes, uint32_t checksum);

#endif
