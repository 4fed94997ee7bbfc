#include "builder/volume_prompter.h"

#include "builder/build_face.h"

volume_prompter::volume_prompter(const char* source_name, const char* drive_path,
                                 const char* base_target_path, bool numbered)
    : source_name(source_name), drive_path(drive_path), base_target_path(base_target_path),
      numbered(numbered) {}

bool volume_prompter::prompt(uint32_t volume, uint8_t kind) {
  if (kind != 0) {
    std::string name = base_target_path;
    if (numbered)
      name += std::to_string(volume) + ".bin";
    show_failure(kind, name.c_str(), source_name, drive_path);
    if (!ask_redo_volume())
      return false;
  } else if (!ask_next_diskette(drive_path, volume)) {
    return false;
  }
  current_build_face().begin_work();
  return true;
}
