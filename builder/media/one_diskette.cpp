#include "builder/media/one_diskette.h"

#include "builder/file_lists.h"
#include "builder/volume_set_writer.h"
#include "language/own_text.h"
#include "payload/payload_files.h"
#include "platform/fat/boot_parameters.h"
#include "platform/fat/floppy_disk.h"
#include "platform/volumes/volume.h"
#include "platform/win32/win32_errors.h"

#include <memory>
#include <vector>

namespace {

// The bytes each file of the build takes on the diskette, the volume set as
// its one volume; false when a payload member cannot be sized.
bool file_sizes(std::vector<uint64_t>* sizes, std::string* why) {
  program_list program = make_program_list();
  const file_list_entry* lists[] = {boot_files, program.entries};
  for (const file_list_entry* list : lists)
    for (const file_list_entry* entry = list; entry->source_name != nullptr; ++entry) {
      std::unique_ptr<input_file> source(open_archived(entry->source_name));
      int64_t size = source ? source->size() : -1;
      if (!source || size < 0 || source->error != file_ok) {
        *why = own_format("the payload has no %s", entry->source_name);
        return false;
      }
      bool split = list != boot_files;
      sizes->push_back(uint64_t(size) + (split ? first_volume_header_size : 0));
    }
  return true;
}

// Whether the blank diskette at path takes files of these sizes.
bool takes(const std::string& path, const std::vector<uint64_t>& sizes) {
  std::unique_ptr<platform::fat::floppy_disk> disk;
  uint8_t sector[512];
  platform::fat::boot_parameters p;
  if (platform::fat::floppy_disk::open(path, false, &disk) != ERROR_SUCCESS ||
      disk->read(0, sector, sizeof sector) != ERROR_SUCCESS ||
      !platform::fat::parse_boot_parameters(sector, &p) || sizes.size() > p.root_entries)
    return false;
  uint64_t clusters = 0;
  for (uint64_t size : sizes)
    clusters += (size + p.cluster_bytes - 1) / p.cluster_bytes;
  return clusters <= p.cluster_count;
}

} // namespace

uint32_t make_blank_image_for_set(const std::string& path, std::string* why) {
  std::vector<uint64_t> sizes;
  if (!file_sizes(&sizes, why))
    return 0;
  uint64_t total = 0;
  for (uint64_t size : sizes)
    total += size;
  for (uint32_t kilobytes : one_diskette_sizes) {
    if (platform::format_floppy_image(path, kilobytes) != ERROR_SUCCESS) {
      *why = own_format("cannot make a diskette image in %s", path.c_str());
      return 0;
    }
    if (takes(path, sizes))
      return kilobytes;
  }
  *why = own_format("the boot files and the partition tool take %llu KB, more than one 2.88 MB "
                    "diskette holds; a CD image or a USB stick takes one diskette only",
                    static_cast<unsigned long long>((total + 1023) / 1024));
  return 0;
}
