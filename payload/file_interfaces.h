// Streams and file spaces. Every interface derives virtually from
// file_object, so one object has one error byte whichever pointer reaches it.
#ifndef PAYLOAD_FILE_INTERFACES_H
#define PAYLOAD_FILE_INTERFACES_H

#include "payload/file_object.h"

#include <cstdint>

class sized_file : public virtual file_object {
public:
  virtual int64_t rewind() = 0;
  virtual int64_t size() = 0;
};

class input_file : public virtual sized_file {
public:
  virtual void read(void* buffer, uint32_t length, uint32_t* count) = 0;
};

class seekable_file : public virtual sized_file {
public:
  virtual int64_t seek_set(int64_t position) = 0;
  virtual int64_t seek_cur(int64_t offset) = 0;
  virtual int64_t seek_end(int64_t offset) = 0;
  int64_t rewind() override { return seek_set(0); }
  // Keeps the position.
  int64_t size() override;
};

class output_file : public virtual seekable_file {
public:
  virtual void write(const void* buffer, uint32_t length, uint32_t* count) = 0;
  virtual void flush() = 0;
  virtual void truncate(int64_t position) = 0;
};

// Entries of a directory, one at a time (the archive's central directory).
class dir_listing : public virtual file_object {
public:
  virtual bool next() = 0;
  virtual const char16_t* name() = 0;
  virtual bool matches(const char16_t* name) = 0;
  virtual int64_t size() = 0;
  virtual input_file* open() = 0;
  virtual int attributes() = 0;
};

class file_source : public virtual file_object {
public:
  virtual input_file* open_read(const char* name) = 0;
};

class dir_source : public virtual file_source {
public:
  virtual dir_listing* open_dir() = 0;
};

class file_sink : public virtual file_object {
public:
  virtual output_file* open_write(const char* name) = 0;
  virtual output_file* create(const char* name) = 0;
  virtual void remove(const char* name) = 0;
  virtual void rename(const char* old_name, const char* new_name) = 0;
};

#endif
