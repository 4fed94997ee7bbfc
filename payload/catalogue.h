// The message catalogue: every text the user sees, by fixed index.
#ifndef PAYLOAD_CATALOGUE_H
#define PAYLOAD_CATALOGUE_H

constexpr int catalogue_count = 1091;

// Entry i points at text i: UTF-16 for most entries, 8-bit for the few whose
// index says so. Valid from static construction to exit.
extern const void* catalogue_entry[catalogue_count];

// Whether the catalogue was loaded during static construction. When it was
// not, every entry is an empty text: a program may still answer --help and
// --version with its own texts, and must otherwise end with
// catalogue_failure_status, saying why (missing_payload_line()).
bool catalogue_loaded();
constexpr int catalogue_failure_status = 255;

inline const char16_t* catalogue_text(int index) {
  return static_cast<const char16_t*>(catalogue_entry[index]);
}

inline const char* catalogue_narrow_text(int index) {
  return static_cast<const char*>(catalogue_entry[index]);
}

#endif
