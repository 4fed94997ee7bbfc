/*
 * Builds the manifest's first seven entries from a constant table. Each row's catalogue numbers
 * become texts, with the product name put in for "%s".
 */
#include "setup/install_manifest.h"

#include "wizard/FXQCatalogue.h"

#include <cstring>

using namespace FX;

setup_file_image install_manifest[install_manifest_size];

namespace {

constexpr int product_name = 785; // "Volumora"

struct manifest_row {
  const char* file_name;
  uint32_t kind_flags;
  int title;       // catalogue entry, 0 for none
  int description; // catalogue entry, 0 for none
  const char* icon;
  const char* arguments;
};

// The last row's empty file name ends the table; volmobld.exe appears in four rows with different
// flags and arguments.
const manifest_row rows[] = {
    {"readme.txt", 0x80, 910, 210, "", ""},                           // "Liesmich"
    {"uninstall.ico", 0x1, 0, 0, "", ""},                             //
    {"volmobld.exe", 0x20, 906, 206, "", ""},                         // "Bootdiskette erstellen"
    {"volmobld.exe", 0x100, 912, 212, "uninstall.ico", "-uninstall"}, // "%s Deinstallieren"
    {"volmobld.exe", 0x100, 785, 207, "", "-reboot"},                 // "Volumora"
    {"volmobld.exe", DESKTOP_LINK, 785, 207, "", "-reboot"},          // "Volumora"
    {"", 0x1, 0, 0, "", ""},                                          // end of table
};

// A catalogue text with "%s" standing for the product name.
FXString text_with_product(int entry) {
  // Entry 0 gives an empty text, so a row without a title or description leaves that field empty.
  if (entry == 0)
    return FXString();
  FXString text = fxqCatalogueText(entry);
  if (text.find("%s") < 0)
    return text;
  // The product name, entry 785, is formatted in: "%s Deinstallieren" becomes "Volumora
  // Deinstallieren".
  return FXStringFormat(text.text(), fxqCatalogueText(product_name).text());
}

void copy_text(char* out, const char* text) {
  // At most 259 bytes are copied, and the terminator is written separately because strncpy adds
  // none when the text fills the limit.
  strncpy(out, text, 259);
  out[259] = '\0';
}

} // namespace

void fillInstallManifest() {
  // Only the table's seven rows are written; the other slots of the 32 keep their contents.
  for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
    setup_file_image& entry = install_manifest[i];
    copy_text(entry.file_name, rows[i].file_name);
    entry.kind_flags = rows[i].kind_flags;
    entry.link_title = text_with_product(rows[i].title);
    entry.link_description = text_with_product(rows[i].description);
    copy_text(entry.link_icon, rows[i].icon);
    copy_text(entry.link_arguments, rows[i].arguments);
  }
}
