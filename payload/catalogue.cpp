#include "payload/catalogue.h"

#include "language/messages_language.h"
#include "payload/built_in_file.h"
#include "payload/catalogue_file.h"
#include "payload/english_catalogue.h"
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

class loader {
public:
  loader();
  ~loader() { delete[] strings; }
  loader(const loader&) = delete;
  loader& operator=(const loader&) = delete;

  bool loaded = false;

private:
  bool english_replaces_payloads() const;

  char name[260] = {};
  char* strings = nullptr;
};

// The payload's catalogue is read in every language: a program without it
// cannot run in any. English, when asked for, then replaces it with its
// translation compiled in.
loader::loader() {
  std::snprintf(name, sizeof name, "%s.msg", catalogue_source.base_name);
  std::unique_ptr<input_file> stream(catalogue_source.open(name));
  loaded = stream && read_catalogue(*stream, catalogue_entry, &strings);
  if (loaded && english_replaces_payloads()) {
    delete[] strings;
    strings = nullptr;
    built_in_file english(english_catalogue, english_catalogue_size);
    loaded = read_catalogue(english, catalogue_entry, &strings);
  }
  if (!loaded)
    for (const void*& entry : catalogue_entry)
      entry = no_text;
}

// A translator's catalogue beside the program speaks for itself.
bool loader::english_replaces_payloads() const {
  return messages_in_english() && !std::unique_ptr<input_file>(open_beside_program(name));
}

// Right after the file space, before every other static object of the program.
loader catalogue_loader __attribute__((init_priority(102)));

} // namespace

bool catalogue_loaded() {
  return catalogue_loader.loaded;
}
