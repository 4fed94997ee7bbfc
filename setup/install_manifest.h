// The install manifest: what an installation of the product consists of,
// as the removal expects it.
#ifndef SETUP_INSTALL_MANIFEST_H
#define SETUP_INSTALL_MANIFEST_H

#include <fx.h>

#include <cstdint>

// The entry has a shortcut on the desktop named after its link_title.
constexpr uint32_t DESKTOP_LINK = 0x800;

struct setup_file_image {
  char file_name[260] = {}; // empty ends the table
  uint32_t kind_flags = 0;
  FX::FXString link_title;
  FX::FXString link_description;
  char link_icon[260] = {};
  char link_arguments[260] = {};
};

constexpr int install_manifest_size = 32;
extern setup_file_image install_manifest[install_manifest_size];

// Writes entries 0 to 6 from the loaded catalogue; every run gives the same.
void fillInstallManifest();

#endif
