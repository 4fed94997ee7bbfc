#include "payload/catalogue.h"

#include "language/messages_language.h"
#include "payload/catalogue_file.h"
#include "payload/payload_files.h"

#include <cstdio>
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

// Every entry of a catalogue that did not load: an empty text, as UTF-16
// and as 8-bit, so that nothing reads beyond it before the program ends.
const char16_t no_text[1] = {0};

// A catalogue beside the program (a translator's) wins; an English locale
// then takes the English catalogue; the German one is the last resort.
input_file* open_catalogue(const char* name) {
  if (!messages_in_english())
    return catalogue_source.open(name);
  if (input_file* own = open_beside_program(name))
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

  bool loaded = false;

private:
  char name[260] = {};
  char* strings = nullptr;
};

loader::loader() {
  std::snprintf(name, sizeof name, "%s.msg", catalogue_source.base_name);
  std::unique_ptr<input_file> stream(open_catalogue(name));
  loaded = stream && read_catalogue(*stream, catalogue_entry, &strings);
  if (!loaded)
    for (const void*& entry : catalogue_entry)
      entry = no_text;
}

// Right after the file space, before every other static object of the program.
loader catalogue_loader __attribute__((init_priority(102)));

} // namespace

bool catalogue_loaded() {
  return catalogue_loader.loaded;
}
