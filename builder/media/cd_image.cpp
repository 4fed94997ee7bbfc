#include "builder/media/cd_image.h"

#include "builder/media/host_file.h"
#include "builder/media/syslinux_files.h"
#include "language/own_text.h"
#include "platform/core/interrupted_calls.h"
#include "platform/host/host_calls.h"
#include "platform/host/whole_transfers.h"
#include "platform/volumes/volume.h"
#include "platform/win32/win32_errors.h"
#include "platform/win32/win32_files.h"

// Without libburn: libisofs then declares the burn_source it hands out.
#define LIBISOFS_WITHOUT_LIBBURN
#include <libisofs/libisofs.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int cd_block = 2048;

using file_bytes = cd_file;

struct image_unref {
  void operator()(IsoImage* image) const { iso_image_unref(image); }
};
using image_ptr = std::unique_ptr<IsoImage, image_unref>;

// libisofs is set up once per process and stays so.
bool libisofs_ready() {
  static const bool ready = iso_init() >= 0;
  return ready;
}

std::string libisofs_error(int code) {
  return iso_error_to_msg(code);
}

// A file of the tree whose content is bytes.
int add_file(IsoDir* dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  unsigned char* copy = static_cast<unsigned char*>(malloc(bytes.empty() ? 1 : bytes.size()));
  if (copy == nullptr)
    return ISO_OUT_OF_MEM;
  if (!bytes.empty())
    memcpy(copy, bytes.data(), bytes.size());
  IsoStream* stream = nullptr;
  int result = iso_memory_stream_new(copy, bytes.size(), &stream);
  if (result < 0) {
    free(copy);
    return result;
  }
  // The file takes the stream's reference.
  result = iso_tree_add_new_file(dir, name.c_str(), stream, nullptr);
  if (result < 0)
    iso_stream_unref(stream);
  return result;
}

// The files of a folder below the root, by name.
int add_folder(IsoDir* root, const char* name, const std::vector<file_bytes>& files) {
  IsoDir* dir = nullptr;
  int result = iso_tree_add_new_dir(root, name, &dir);
  for (auto file = files.begin(); result >= 0 && file != files.end(); ++file)
    result = add_file(dir, file->first, file->second);
  return result;
}

// ISOLINUX first, which libisofs's isohybrid MBR needs and a BIOS boots from
// a CD; the diskette image in floppy emulation second, for a BIOS that
// offers the entries.
int set_boot_entries(IsoImage* image) {
  ElToritoBootImage* isolinux = nullptr;
  int result = iso_image_set_boot_image(image, cd_isolinux_path, ELTORITO_NO_EMUL,
                                        cd_boot_catalogue_path, &isolinux);
  if (result < 0)
    return result;
  el_torito_set_load_size(isolinux, 4);
  result = el_torito_set_isolinux_options(isolinux, 1, 0); // 1: the boot info table
  if (result >= 0)
    result = iso_image_add_boot_image(image, cd_boot_image_path, ELTORITO_FLOPPY_EMUL, 0, nullptr);
  return result;
}

int make_tree(IsoImage* image, const std::vector<uint8_t>& boot,
              const std::vector<file_bytes>& files, const std::vector<file_bytes>& isolinux) {
  IsoDir* root = iso_image_get_root(image);
  for (const file_bytes& file : files)
    if (int result = add_file(root, file.first, file.second); result < 0)
      return result;
  int result = add_folder(root, "boot", {{std::strrchr(cd_boot_image_path, '/') + 1, boot}});
  if (result >= 0)
    result = add_folder(root, "isolinux", isolinux);
  return result >= 0 ? set_boot_entries(image) : result;
}

// ISOLINUX's files as they lie in /isolinux, its configuration loading the
// boot image through memdisk.
bool isolinux_files(std::vector<file_bytes>* files, std::string* why) {
  for (const syslinux_file* file : {&isolinux_bin, &ldlinux_c32, &memdisk_kernel}) {
    files->emplace_back(file->name, std::vector<uint8_t>());
    if (!read_syslinux_file(*file, &files->back().second, why))
      return false;
  }
  const std::string config = memdisk_config(cd_boot_image_path);
  files->emplace_back("isolinux.cfg", std::vector<uint8_t>(config.begin(), config.end()));
  return true;
}

// Every byte into fd; a write that takes nothing means the disk is full.
bool whole_write(int fd, const unsigned char* bytes, size_t length) {
  const platform::transfer_result put = platform::write_all(fd, bytes, length);
  if (put.error == 0 && !put.whole(length))
    errno = ENOSPC;
  return put.whole(length);
}

// The image's blocks as libisofs makes them, into fd; the system area holds
// the isohybrid MBR, which libisofs fills in for ISOLINUX and pads the image
// to whole megabytes for.
int write_blocks(IsoImage* image, const std::vector<uint8_t>& mbr, int fd, std::string* why) {
  IsoWriteOpts* options = nullptr;
  int result = iso_write_opts_new(&options, 1); // 1: Rock Ridge, for the names as they are
  if (result < 0) {
    *why = libisofs_error(result);
    return result;
  }
  iso_write_opts_set_joliet(options, 1);
  std::vector<char> system_area(32768);
  std::copy(mbr.begin(), mbr.begin() + std::min(mbr.size(), system_area.size()),
            system_area.begin());
  result = iso_write_opts_set_system_area(options, system_area.data(), 2, 0); // 2: isohybrid
  if (result < 0) {
    iso_write_opts_free(options);
    *why = libisofs_error(result);
    return result;
  }
  burn_source* blocks = nullptr;
  result = iso_image_create_burn_source(image, options, &blocks);
  iso_write_opts_free(options);
  if (result < 0) {
    *why = libisofs_error(result);
    return result;
  }
  // Many blocks at a time: each read waits for libisofs's writer thread.
  std::vector<unsigned char> block(32 * cd_block);
  int got;
  bool written = true;
  // Read to the end even after a failed write: libisofs writes in a thread of its own.
  while ((got = blocks->read_xt(blocks, block.data(), static_cast<int>(block.size()))) > 0)
    written = written && whole_write(fd, block.data(), static_cast<size_t>(got));
  blocks->free_data(blocks);
  free(blocks);
  if (got < 0) {
    *why = own_text("libisofs could not make the CD image");
    return -1;
  }
  if (!written) {
    *why = strerror(errno);
    return -1;
  }
  return 1;
}

bool same_files(const std::vector<file_bytes>& expected, const std::vector<file_bytes>& found) {
  for (const file_bytes& file : expected) {
    bool there = false;
    for (const file_bytes& other : found)
      there = there || (other.first == file.first && other.second == file.second);
    if (!there)
      return false;
  }
  return true;
}

bool read_stream(IsoStream* stream, std::vector<uint8_t>* bytes) {
  if (iso_stream_open(stream) < 0)
    return false;
  const off_t size = iso_stream_get_size(stream);
  bool ok = size >= 0 && size <= 64 * 1024 * 1024; // no diskette file is larger
  if (ok)
    bytes->resize(static_cast<size_t>(size));
  for (size_t at = 0; ok && at < bytes->size();) {
    int got = iso_stream_read(stream, bytes->data() + at, bytes->size() - at);
    ok = got > 0;
    at += ok ? static_cast<size_t>(got) : 0;
  }
  iso_stream_close(stream);
  return ok;
}

bool read_root_files(IsoImage* image, std::vector<file_bytes>* files) {
  IsoDirIter* children = nullptr;
  if (iso_dir_get_children(iso_image_get_root(image), &children) < 0)
    return false;
  bool ok = true;
  IsoNode* node = nullptr;
  while (ok && iso_dir_iter_next(children, &node) == 1) {
    if (!ISO_NODE_IS_FILE(node))
      continue;
    std::vector<uint8_t> bytes;
    ok = read_stream(iso_file_get_stream(reinterpret_cast<IsoFile*>(node)), &bytes);
    files->emplace_back(iso_node_get_name(node), std::move(bytes));
  }
  iso_dir_iter_free(children);
  return ok;
}

// An image of a size a diskette's CD image has is read into memory in one
// go: libisofs then takes its blocks without a system call each.
constexpr off_t image_in_memory_limit = 64 * 1024 * 1024;

int read_block_in_memory(IsoDataSource* source, uint32_t lba, uint8_t* buffer) {
  const auto* bytes = static_cast<const std::vector<uint8_t>*>(source->data);
  const size_t at = size_t(lba) * cd_block;
  if (at + cd_block > bytes->size())
    return ISO_DATA_SOURCE_MISHAP;
  memcpy(buffer, bytes->data() + at, cd_block);
  return 1;
}

int nothing_to_do(IsoDataSource*) {
  return 1;
}

void free_image_in_memory(IsoDataSource* source) {
  delete static_cast<std::vector<uint8_t>*>(source->data);
}

int open_image_source(const std::string& iso_path, IsoDataSource** source) {
  struct stat info;
  auto bytes = std::make_unique<std::vector<uint8_t>>();
  if (platform::host_calls().stat(iso_path.c_str(), &info) != 0 ||
      info.st_size > image_in_memory_limit || !read_host_file(iso_path, bytes.get()))
    return iso_data_source_new_from_file(iso_path.c_str(), source);
  // libisofs frees the source itself with free() when its last reference goes.
  auto* made = static_cast<IsoDataSource*>(calloc(1, sizeof(IsoDataSource)));
  if (made == nullptr)
    return ISO_OUT_OF_MEM;
  made->refcount = 1;
  made->open = nothing_to_do;
  made->close = nothing_to_do;
  made->read_block = read_block_in_memory;
  made->free_data = free_image_in_memory;
  made->data = bytes.release();
  *source = made;
  return 1;
}

bool is_isolinux(IsoFile* file) {
  char* path = file ? iso_tree_get_node_path(reinterpret_cast<IsoNode*>(file)) : nullptr;
  const bool isolinux = path != nullptr && std::strcmp(path, cd_isolinux_path) == 0;
  free(path);
  return isolinux;
}

// The first entry in floppy emulation is the boot image; whether ISOLINUX
// is the first entry.
bool read_boot_entries(IsoImage* image, cd_contents* out) {
  int count = 0;
  ElToritoBootImage** boots = nullptr;
  IsoFile** files = nullptr;
  if (iso_image_get_all_boot_imgs(image, &count, &boots, &files, 0) != 1)
    return true;
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    enum eltorito_boot_media_type media;
    const bool floppy = el_torito_get_boot_media_type(boots[i], &media) >= 0 &&
                        media == ELTORITO_FLOPPY_EMUL && files[i] != nullptr;
    if (i == 0)
      out->isolinux_first = !floppy && is_isolinux(files[i]);
    if (floppy && !out->floppy_emulation) {
      out->floppy_emulation = true;
      ok = read_stream(iso_file_get_stream(files[i]), &out->boot_image);
    }
  }
  free(boots);
  free(files);
  return ok;
}

std::string file_error(const std::string& path) {
  return path + ": " + strerror(errno);
}

// Into path.part, on the disk, then renamed over path: an earlier image
// stays as it was until the new one is whole.
bool write_in_place(IsoImage* image, const std::vector<uint8_t>& mbr, const std::string& iso_path,
                    std::string* why) {
  const platform::host_call_table& host = platform::host_calls();
  const std::string partial = iso_path + ".part";
  int fd = host.open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    *why = file_error(partial);
    return false;
  }
  std::string write_error;
  bool written = write_blocks(image, mbr, fd, &write_error) >= 0;
  if (!written)
    *why = partial + ": " + write_error;
  else if (platform::retry_interrupted([&] { return host.fsync(fd); }) != 0) {
    *why = file_error(partial);
    written = false;
  }
  if (host.close(fd) != 0 && written) {
    *why = file_error(partial);
    written = false;
  }
  if (written && host.rename(partial.c_str(), iso_path.c_str()) != 0) {
    *why = file_error(iso_path);
    written = false;
  }
  if (!written)
    host.unlink(partial.c_str());
  return written;
}

} // namespace

bool diskette_files(const std::string& diskette, std::vector<cd_file>* files) {
  DWORD error = ERROR_SUCCESS;
  std::shared_ptr<platform::volume> disk = platform::open_floppy_volume(diskette, &error);
  std::vector<platform::entry_info> entries;
  std::unique_ptr<platform::volume_file> device;
  int64_t disk_bytes = 0;
  if (!disk || disk->list("", &entries) != ERROR_SUCCESS ||
      disk->open_device(false, &device) != ERROR_SUCCESS ||
      device->size(&disk_bytes) != ERROR_SUCCESS)
    return false;
  for (const platform::entry_info& entry : entries) {
    if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY)
      continue;
    // A directory entry may lie about its size; no file is larger than its disk.
    if (static_cast<int64_t>(entry.size) > disk_bytes)
      return false;
    std::unique_ptr<platform::volume_file> file;
    std::vector<uint8_t> bytes(entry.size);
    uint32_t done = 0;
    if (disk->open(entry.name, false, platform::open_disposition::open_existing, &file) !=
            ERROR_SUCCESS ||
        file->read_at(0, bytes.data(), static_cast<uint32_t>(bytes.size()), &done) !=
            ERROR_SUCCESS ||
        done != bytes.size())
      return false;
    files->emplace_back(entry.name, std::move(bytes));
  }
  return true;
}

bool write_cd_image(const std::string& diskette, const std::string& iso_path, std::string* why) {
  std::vector<uint8_t> boot, mbr;
  std::vector<file_bytes> files, isolinux;
  if (!isolinux_files(&isolinux, why) || !read_syslinux_file(isohybrid_mbr, &mbr, why))
    return false;
  if (!read_host_file(diskette, &boot) || !diskette_files(diskette, &files)) {
    *why = own_format("the diskette image %s cannot be read", diskette.c_str());
    return false;
  }
  IsoImage* made = nullptr;
  if (!libisofs_ready() || iso_image_new("VOLUMORA", &made) < 0) {
    *why = own_text("libisofs could not make the CD image");
    return false;
  }
  image_ptr image(made);
  if (int result = make_tree(image.get(), boot, files, isolinux); result < 0) {
    *why = libisofs_error(result);
    return false;
  }
  if (!write_in_place(image.get(), mbr, iso_path, why))
    return false;
  cd_contents back;
  if (!read_cd_image(iso_path, &back, why))
    return false;
  if (!back.floppy_emulation || !back.isolinux_first || back.boot_image != boot ||
      !same_files(files, back.root_files)) {
    *why = own_text("the CD image reads back wrong");
    return false;
  }
  return true;
}

bool read_cd_image(const std::string& iso_path, cd_contents* out, std::string* why) {
  IsoDataSource* source = nullptr;
  IsoReadOpts* options = nullptr;
  IsoImage* made = nullptr;
  if (!libisofs_ready() || iso_image_new("VOLUMORA", &made) < 0) {
    *why = own_text("libisofs could not read the CD image");
    return false;
  }
  image_ptr image(made);
  int result = open_image_source(iso_path, &source);
  if (result >= 0)
    result = iso_read_opts_new(&options, 0);
  if (result >= 0) {
    result = iso_image_import(image.get(), source, options, nullptr);
    iso_read_opts_free(options);
  }
  if (source)
    iso_data_source_unref(source);
  if (result < 0) {
    *why = own_format("is no ISO 9660 image: %s", libisofs_error(result).c_str());
    return false;
  }
  if (!read_boot_entries(image.get(), out)) {
    *why = own_text("its boot image cannot be read");
    return false;
  }
  if (!read_root_files(image.get(), &out->root_files)) {
    *why = own_text("its files cannot be read");
    return false;
  }
  return true;
}
