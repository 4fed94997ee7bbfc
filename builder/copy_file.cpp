#include "builder/copy_file.h"

#include "builder/build_face.h"
#include "builder/read_back.h"
#include "builder/volume_prompter.h"
#include "builder/volume_set_writer.h"
#include "payload/global_file_space.h"

#include <memory>
#include <new>

namespace {

std::unique_ptr<char[]> copy_buffer;

// The status of a stream, acknowledged there.
uint8_t take_status(file_object* object) {
  uint8_t status = object->error;
  object->error = file_ok;
  return status;
}

} // namespace

void free_copy_buffer() {
  copy_buffer.reset();
}

uint32_t read_fully(input_file* file, void* buffer, uint32_t length) {
  uint8_t* bytes = static_cast<uint8_t*>(buffer);
  uint32_t total = 0;
  while (total < length && file->error == file_ok) {
    uint32_t got = 0;
    file->read(bytes + total, length - total, &got);
    if (got == 0)
      break;
    total += got;
  }
  return total;
}

void copy_stream(input_file* source, output_file* target) {
  for (;;) {
    uint32_t got = 0;
    source->read(copy_buffer.get(), copy_buffer_size, &got);
    if (source->error != file_ok)
      return;
    if (got == 0) {
      target->flush();
      return;
    }
    uint32_t written = 0;
    target->write(copy_buffer.get(), got, &written);
    if (target->error == file_ok && written < got)
      target->error = disk_full;
    if (target->error != file_ok)
      return;
    advance_progress(got);
    // Between two writes: what is written so far stays a sound file system.
    if (stop_requested()) {
      target->error = cancelled;
      return;
    }
  }
}

uint8_t copy_file(input_file* source, const char* source_name, const char* drive_path,
                  const char* target_path, bool split) {
  if (!copy_buffer) {
    copy_buffer.reset(new (std::nothrow) char[copy_buffer_size]);
    if (!copy_buffer)
      return out_of_memory;
  }
  volume_prompter prompter(source_name, drive_path, target_path, true);
  std::unique_ptr<output_file> target;
  if (split) {
    target.reset(new (std::nothrow) volume_set_writer(global_file_space, target_path, ".bin",
                                                      &prompter, source->size()));
    if (!target)
      return out_of_memory;
    if (target->error != file_ok)
      return take_status(target.get());
  } else {
    target.reset(global_file_space->create(target_path));
    if (!target)
      return take_status(global_file_space);
  }
  copy_stream(source, target.get());
  uint8_t result = source->error != file_ok ? take_status(source) : take_status(target.get());
  target.reset();
  // A volume set checks and removes its own volumes.
  if (split)
    return result;
  if (result == file_ok)
    result = read_back_whole_file(source, target_path);
  // A short or damaged copy must not pass for the file on the diskette.
  if (result != file_ok) {
    global_file_space->remove(target_path);
    global_file_space->error = file_ok;
  }
  return result;
}
