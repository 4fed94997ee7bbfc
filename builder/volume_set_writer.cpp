#include "builder/volume_set_writer.h"

#include "builder/read_back.h"
#include "builder/volume_prompter.h"

#include <zlib.h>

#include <chrono>
#include <cstddef>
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
  return put_volume_header({identifier, number, data_bytes, checksum, total_size}, bytes);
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
  kept.clear();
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

bool volume_set_writer::keep_lost_data() {
  if (number == 1)
    return false;
  lost = std::move(kept);
  kept.clear();
  return true;
}

bool volume_set_writer::open_asked_volume() {
  do {
    if (!prompter->prompt(number, error)) {
      error = cancelled;
      return false;
    }
    error = file_ok;
    open_volume();
  } while (error != file_ok);
  return true;
}

bool volume_set_writer::put(const char* bytes, uint32_t length, uint32_t* taken) {
  *taken = 0;
  if (!volume && !open_asked_volume())
    return false;
  uint32_t written = 0;
  volume->write(bytes, length, &written);
  if (volume->error != file_ok) {
    error = volume->error;
    lose_volume();
    return keep_lost_data();
  }
  checksum =
      static_cast<uint32_t>(adler32(checksum, reinterpret_cast<const Bytef*>(bytes), written));
  data_bytes += written;
  if (number > 1)
    kept.insert(kept.end(), bytes, bytes + written);
  *taken = written;
  if (written == length)
    return true;
  // A short write without an error: this diskette is full.
  if (data_bytes == 0 && number > 1) {
    lose_volume();
    error = disk_full;
    return keep_lost_data();
  }
  if (!finish_volume())
    return keep_lost_data();
  ++number;
  return true;
}

bool volume_set_writer::send_lost_data() {
  while (!lost.empty()) {
    std::vector<char> pending;
    pending.swap(lost);
    size_t sent = 0;
    // A volume lost again keeps what it took of pending; the rest follows it.
    while (sent < pending.size() && lost.empty()) {
      uint32_t taken = 0;
      if (!put(pending.data() + sent, static_cast<uint32_t>(pending.size() - sent), &taken))
        return false;
      sent += taken;
    }
    lost.insert(lost.end(), pending.begin() + static_cast<std::ptrdiff_t>(sent), pending.end());
  }
  return true;
}

void volume_set_writer::write(const void* buffer, uint32_t length, uint32_t* count) {
  *count = 0;
  if (error != file_ok || length == 0)
    return;
  const char* at = static_cast<const char*>(buffer);
  while (*count < length) {
    uint32_t taken = 0;
    if (!send_lost_data() || !put(at + *count, length - *count, &taken))
      return;
    *count += taken;
  }
}

// A later volume lost at the end of the source is redone as well: its data
// goes onto another diskette and is finished there.
void volume_set_writer::flush() {
  if (error != file_ok || !volume)
    return;
  while (!finish_volume()) {
    if (!keep_lost_data() || !send_lost_data() || (!volume && !open_asked_volume()))
      return;
  }
}

bool volume_set_writer::finish_volume() {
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
    return false;
  }
  // Closed first: the volume is open without sharing. The diskettes before
  // this one are gone from the drive once the next is asked for.
  volume.reset();
  uint32_t size = header_bytes(header);
  if (!volume_reads_back(space, name.get(), header, size, data_bytes, checksum)) {
    error = write_failed;
    lose_volume();
    return false;
  }
  return true;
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
