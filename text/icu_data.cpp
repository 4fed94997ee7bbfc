#include "text/icu_data.h"

#include "payload/payload_files.h"

#include <memory>
#include <unicode/udata.h>

// ICU of today no longer takes file functions from the program; it takes a
// whole common data package in memory instead, which must stay there until
// the process ends. The package's items carry the installed ICU's prefix.
icu_data_source use_payload_icu_data() {
  static icu_data_source source = [] {
    std::unique_ptr<char[]> package(read_payload_file("icudt18l.dat"));
    if (!package)
      return icu_data_source::installed_only;
    UErrorCode status = U_ZERO_ERROR;
    udata_setCommonData(package.get(), &status);
    if (U_FAILURE(status))
      return icu_data_source::installed_only;
    package.release();
    return status == U_USING_DEFAULT_WARNING ? icu_data_source::payload_after
                                             : icu_data_source::payload_first;
  }();
  return source;
}
