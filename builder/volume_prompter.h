// Asks for the next diskette of a volume set, or whether to redo a volume
// that failed.
#ifndef BUILDER_VOLUME_PROMPTER_H
#define BUILDER_VOLUME_PROMPTER_H

#include <cstdint>

class volume_prompter {
public:
  // The strings are borrowed. With numbered the volume's name is the base
  // target path, the number and ".bin"; else the base alone.
  volume_prompter(const char* source_name, const char* drive_path, const char* base_target_path,
                  bool numbered);
  virtual ~volume_prompter() = default;

  // Kind 0: diskette number volume goes in now. Otherwise volume failed with
  // kind: shown, then the user may redo it. True to go on.
  virtual bool prompt(uint32_t volume, uint8_t kind);

private:
  const char* source_name;
  const char* drive_path;
  const char* base_target_path;
  bool numbered;
};

#endif
