// ICU's data from the payload's icudt18l.dat (a plain file beside the
// program first, then the archive member), handed to ICU in memory.
#ifndef TEXT_ICU_DATA_H
#define TEXT_ICU_DATA_H

enum class icu_data_source {
  payload_first,  // ICU looks in the payload's package before its own data
  payload_after,  // ICU had read data already; the package comes after its own
  installed_only, // no usable icudt18l.dat; ICU's own data serves
};

// Done once, during static construction before the default converter opens.
icu_data_source use_payload_icu_data();

#endif
