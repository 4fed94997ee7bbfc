#include "payload/catalogue.h"

#include "language/messages_language.h"
#include "payload/catalogue_file.h"
#include "payload/global_file_space.h"
#include "payload/payload_files.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

const void* catalogue_entry[catalogue_count];

namespace {

// Where the catalogue comes from: always "volmobld", whatever the program
// file is called.
struct catalogue_source_record {
  const char* base_name;
  input_file* (*open)(const char* name);
};
const catalogue_source_record catalogue_source = {"volmobld", open_payload};

// Without its texts the program cannot say anything, not even that it failed.
[[noreturn]] void abnormal_termination() {
  std::fputs("ABNORMAL TERMINATION\n", stderr);
  std::fflush(stderr);
  std::_Exit(255);
}

// A catalogue of the user's own in the current directory wins; an English
// locale then takes the English catalogue; the German one is the last resort.
input_file* open_catalogue(const char* name) {
  if (!messages_in_english())
    return catalogue_source.open(name);
  if (input_file* own = global_file_space->open_read(name))
    return own;
  char english[260];
  std::snprintf(english, sizeof english, "%s.en.msg", catalogue_source.base_name);
  if (input_file* translated = catalogue_source.open(english))
    return translated;
  return catalogue_source.open(name);
}

class loader {
public:
  loader();
  ~loader() { delete[] strings; }
  loader(const loader&) = delete;
  loader& operator=(const loader&) = delete;

private:
  char name[260] = {};
  char* strings = nullptr;
};

loader::loader() {
  std::snprintf(name, sizeof name, "%s.msg", catalogue_source.base_name);
  std::unique_ptr<input_file> stream(open_catalogue(name));
  if (!stream || !read_catalogue(*stream, catalogue_entry, &strings))
    abnormal_termination();
}

// Right after the file space, before every other static object of the program.
loader catalogue_loader __attribute__((init_priority(102)));

} // namespace
