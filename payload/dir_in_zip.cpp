#include "payload/dir_in_zip.h"

#include "payload/file_in_zip.h"

#include <new>

dir_in_zip::~dir_in_zip() {
  delete[] name_buffer;
}

bool dir_in_zip::next() {
  if (index >= owner.entry_count) {
    index = owner.entry_count + 1u;
    error = end_of_data;
    return false;
  }
  if (index > 0)
    current += central_entry{current}.length();
  ++index;
  return true;
}

const char16_t* dir_in_zip::name() {
  if (!on_entry())
    return nullptr;
  delete[] name_buffer;
  const central_entry entry{current};
  name_buffer = new (std::nothrow) char16_t[entry.name_length() + 1];
  if (name_buffer == nullptr) {
    error = out_of_memory;
    return nullptr;
  }
  for (uint16_t i = 0; i < entry.name_length(); ++i)
    name_buffer[i] = entry.name()[i];
  name_buffer[entry.name_length()] = 0;
  return name_buffer;
}

bool dir_in_zip::matches(const char16_t* name) {
  const central_entry entry{current};
  return on_entry() && zip_name_matches(entry.name(), entry.name_length(), name);
}

bool dir_in_zip::matches(const char* name) {
  const central_entry entry{current};
  return on_entry() && zip_name_matches(entry.name(), entry.name_length(), name);
}

int64_t dir_in_zip::size() {
  return on_entry() ? central_entry{current}.uncompressed_size() : 0;
}

input_file* dir_in_zip::open() {
  if (!on_entry())
    return nullptr;
  file_in_zip* stream = new (std::nothrow) file_in_zip(owner, current);
  if (stream == nullptr) {
    error = out_of_memory;
    return nullptr;
  }
  if (stream->error != file_ok) {
    error = stream->error;
    delete stream;
    return nullptr;
  }
  return stream;
}
