// The Windows file system as a file space.
#ifndef PAYLOAD_WIN32_DIRSPACE_H
#define PAYLOAD_WIN32_DIRSPACE_H

#include "payload/file_interfaces.h"

#include <cstdint>

class win32_dirspace : public file_sink, public dir_source {
public:
  // Makes empty drives fail with not_ready instead of asking the user.
  win32_dirspace();

  output_file* open_write(const char* name) override;
  output_file* create(const char* name) override;
  dir_listing* open_dir() override;
  void make_dir(const char* name);
  void remove_dir(const char* name);
  input_file* open_read(const char* name) override;
  output_file* open_read_write(const char* name);
  void remove(const char* name) override;
  void rename(const char* old_name, const char* new_name) override;

private:
  class win32_file* open(const char* name, uint32_t access, uint32_t disposition);
  void set_result(bool ok, uint8_t fallback);
};

#endif
