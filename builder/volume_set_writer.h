// A file written as a numbered set of volume files, each with its header
// (volume_header.h), spread over as many diskettes as it takes.
#ifndef BUILDER_VOLUME_SET_WRITER_H
#define BUILDER_VOLUME_SET_WRITER_H

#include "builder/volume_header.h"
#include "payload/file_interfaces.h"
#include "payload/win32_dirspace.h"

#include <cstdint>
#include <memory>
#include <vector>

class volume_prompter;

class volume_set_writer : public output_file {
public:
  // Opens volume 1 at once; a failure to do so is in error afterwards. The
  // volume files are base, the number and extension (".bin"). A volume left
  // unfinished (the source failed) is removed with the writer.
  volume_set_writer(win32_dirspace* space, const char* base, const char* extension,
                    volume_prompter* prompter, uint64_t total_size);
  ~volume_set_writer() override;
  volume_set_writer(const volume_set_writer&) = delete;
  volume_set_writer& operator=(const volume_set_writer&) = delete;

  // Goes on to the next diskette when one is full, asking the prompter. A
  // later volume that is lost, in a write or when it is finished, may be
  // redone on another diskette: its data is kept until it is finished.
  void write(const void* buffer, uint32_t length, uint32_t* count) override;
  // Finishes the current volume: final header, flushed, closed and read
  // back from the diskette. A volume that does not read back is lost.
  void flush() override;

  // A set is written front to back only: these answer not_supported.
  int64_t seek_set(int64_t position) override;
  int64_t seek_cur(int64_t offset) override;
  int64_t seek_end(int64_t offset) override;
  void truncate(int64_t position) override;

  uint32_t set_identifier() const { return identifier; }

private:
  void open_volume();
  // Asks for the volume now due (after a loss: whether to redo it) and
  // opens it; false when the user cancelled.
  bool open_asked_volume();
  // Puts what the volume takes of bytes, finishing it when it is full.
  // *taken: the bytes the set has now, kept ones of a lost volume included.
  // False when the set ends with its failure.
  bool put(const char* bytes, uint32_t length, uint32_t* taken);
  // The final header written, flushed, closed and read back; false when
  // the volume is lost.
  bool finish_volume();
  // Deletes the current volume object and its file.
  void lose_volume();
  // After a volume was lost: false when the set must end with the failure
  // (volume 1 shares its diskette with the boot files), else its data waits
  // to be written again.
  bool keep_lost_data();
  // What lost volumes held goes onto the volumes that replace them, before
  // any byte after it.
  bool send_lost_data();
  // The header as it stands, little-endian, into bytes; its size.
  uint32_t header_bytes(uint8_t* bytes) const;
  void unsupported();

  std::unique_ptr<char[]> name;
  size_t base_length;
  const char* extension;
  win32_dirspace* space;
  volume_prompter* prompter;
  std::unique_ptr<output_file> volume;
  uint32_t identifier;
  uint32_t number = 1;
  uint32_t data_bytes = 0;
  uint32_t checksum = 1;
  uint64_t total_size;
  // The data of the current volume after the first, at most a diskette's,
  // and what lost volumes held, to be written again before anything else.
  std::vector<char> kept;
  std::vector<char> lost;
};

#endif
