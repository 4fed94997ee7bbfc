#include "payload/missing_payload.h"

#include "language/own_text.h"
#include "payload/payload_files.h"
#include "platform/host/module_file.h"

#include <memory>

namespace {

// The ".dat" beside the program, as the archive lookup names it.
std::string dat_path(const std::string& program) {
  const size_t name_at = program.rfind('/') + 1;
  const size_t dot = program.rfind('.');
  const size_t end = dot != std::string::npos && dot > name_at ? dot : program.size();
  return program.substr(0, end) + ".dat";
}

// The only catalogue a program reads as a file, whatever its language.
const char catalogue_name[] = "volmobld.msg";

} // namespace

std::string missing_payload_line() {
  const std::string& program = platform::module_host_path();
  const std::string dat = dat_path(program);
  const std::string folder = program.substr(0, program.rfind('/') + 1);
  switch (payload_archive_found()) {
  case payload_archive_state::unknown_program:
    return "";
  case payload_archive_state::missing:
    return own_format("the program's payload is missing: %s carries none and there is no %s; "
                      "copy the program again as it was built, or put its payload beside it as %s",
                      program.c_str(), dat.c_str(), dat.c_str());
  case payload_archive_state::damaged_dat:
    return own_format("the program's payload %s is damaged: put the one built with the program "
                      "in its place, or remove it to use the payload behind %s",
                      dat.c_str(), program.c_str());
  case payload_archive_state::in_dat:
  case payload_archive_state::behind_program:
    break;
  }
  if (std::unique_ptr<input_file>(open_beside_program(catalogue_name)))
    return own_format("the message catalogue %s%s cannot be read (damaged, or made for another "
                      "version of the program): remove it or put a sound one in its place",
                      folder.c_str(), catalogue_name);
  return own_format("the program's payload in %s holds no sound message catalogue: copy the "
                    "program again as it was built",
                    payload_archive_found() == payload_archive_state::in_dat ? dat.c_str()
                                                                              : program.c_str());
}
