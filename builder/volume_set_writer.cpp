#include "builder/volume_set_writer.h"

#include "builder/read_back.h"
#include "builder/volume_prompter.h"

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>

namespace {

// Seeded once per process; nanoseconds, so that two sets made within one
// second still differ.
uint32_t new_set_identifier() {
  static std::mt19937 generator(static_cast<std::mt19937::result_type>(
      std::chrono::system_clock::now().time_since_epoch().count()));
  uint32_t identifier = 0;
  for (int byte = 0; byte < 4; ++byte)
    identifier |= (generator() & 0xFFu) << (8 * byte);
  return identifier;
}

void put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void put64(uint8_t* at, uint64_t value) {
  put32(at, static_cast<uint32_t>(value));
  put32(at + 4, static_cast<uint32_t>(value >> 32));
}

} // namespace

volume_set_writer::volume_set_writer(win32_dirspace* space, const char* base, const char* extension,
                                     volume_prompter* prompter, uint64_t total_size)
    : base_length(strlen(base)), extension(extension), space(space), prompter(prompter),
      identifier(new_set_identifier()), total_size(total_size) {
  // Room for any 32-bit number.
  name.reset(new (std::nothrow) char[base_length + 11 + strlen(extension) + 1]);
  if (name)
    memcpy(name.get(), base, base_length);
  open_volume();
}

// A volume still open was never finished: its header does not tell its data.
volume_set_writer::~volume_set_writer() {
  if (volume)
    lose_volume();
}

uint32_t volume_set_writer::header_bytes(uint8_t* bytes) const {
  put32(bytes, volume_magic);
  put32(bytes + 4, identifier);
  put32(bytes + 8, number);
  put32(bytes + 12, data_bytes);
  put32(bytes + 16, checksum);
  if (number != 1)
    return volume_header_size;
  put64(bytes + 20, total_size);
  return first_volume_header_size;
}

void volume_set_writer::open_volume() {
  if (!name) {
    error = out_of_memory;
    return;
  }
  snprintf(name.get() + base_length, 11 + strlen(extension) + 1, "%u%s", number, extension);
  volume.reset(space->create(name.get()));
  if (!volume) {
    error = space->error;
    space->error = file_ok;
    return;
  }
  data_bytes = 0;
  checksum = 1;
  uint8_t header[first_volume_header_size];
  uint32_t size = header_bytes(header), written = 0;
  volume->write(header, size, &written);
  if (volume->error == file_ok && written < size)
    volume->error = disk_full;
  if (volume->error != file_ok) {
    error = volume->error;
    lose_volume();
  }
}

void volume_set_writer::lose_volume() {
  volume.reset();
  space->remove(name.get());
  space->error = file_ok;
}

bool volume_set_writer::take_back_lost_volume(const char** at, uint32_t* remaining,
                                              uint32_t* count) {
  if (data_bytes > *count || number == 1)
    return false;
  *count -= data_bytes;
  *at -= data_bytes;
  *remaining += data_bytes;
  return true;
}

void volume_set_writer::write(const void* buffer, uint32_t length, uint32_t* count) {
  *count = 0;
  if (error != file_ok || length == 0)
    return;
  const char* at = static_cast<const char*>(buffer);
  uint32_t remaining = length;
  for (;;) {
    if (!volume) {
      if (!prompter->prompt(number, error)) {
        error = cancelled;
        return;
      }
      error = file_ok;
      open_volume();
      if (error != file_ok)
        continue;
    }
    uint32_t put = 0;
    volume->write(at, remaining, &put);
    if (volume->error != file_ok) {
      error = volume->error;
      lose_volume();
      if (!take_back_lost_volume(&at, &remaining, count))
        return;
      continue;
    }
    checksum = static_cast<uint32_t>(adler32(checksum, reinterpret_cast<const Bytef*>(at), put));
    *count += put;
    data_bytes += put;
    at += put;
    remaining -= put;
    if (remaining == 0)
      return;
    // A short write without an error: this diskette is full.
    if (data_bytes > 0 || number == 1) {
      flush();
      if (error != file_ok) {
        if (!take_back_lost_volume(&at, &remaining, count))
          return;
        continue;
      }
      ++number;
    } else {
      lose_volume();
      error = disk_full;
    }
  }
}

void volume_set_writer::flush() {
  if (error != file_ok || !volume)
    return;
  uint8_t header[first_volume_header_size];
  header_bytes(header);
  volume->seek_set(0);
  uint32_t written = 0;
  volume->write(header, volume_header_size, &written);
  if (volume->error == file_ok && written < volume_header_size)
    volume->error = disk_full;
  volume->flush();
  error = volume->error;
  volume->error = file_ok;
  if (error != file_ok) {
    lose_volume();
    return;
  }
  // Closed first: the volume is open without sharing. The diskettes before
  // this one are gone from the drive once the next is asked for.
  volume.reset();
  uint32_t size = header_bytes(header);
  if (!volume_reads_back(space, name.get(), header, size, data_bytes, checksum)) {
    error = write_failed;
    lose_volume();
  }
}

void volume_set_writer::unsupported() {
  if (error == file_ok)
    error = not_supported;
}

int64_t volume_set_writer::seek_set(int64_t) {
  unsupported();
  return 0;
}

int64_t volume_set_writer::seek_cur(int64_t) {
  unsupported();
  return 0;
}

int64_t volume_set_writer::seek_end(int64_t) {
  unsupported();
  return 0;
}

void volume_set_writer::truncate(int64_t) {
  unsupported();
}
