// Packs the payload members into a zip archive, every member deflated, with
// fixed dates so that the same members give the same archive; or appends such
// an archive to the program image.
//
//   pack_payload ARCHIVE MEMBER...       members are named by their file names
//   pack_payload --append IMAGE ARCHIVE  unless IMAGE ends with ARCHIVE already

#include "payload/zip_format.h"
#include "platform/core/byte_order.h"

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

namespace {

// 1980-01-01 00:00 in MS-DOS form.
constexpr uint16_t dos_date = (1 << 5) | 1;
constexpr uint16_t dos_time = 0;
constexpr uint16_t version_needed = 20;

using platform::put16;
using platform::put32;

// Local header and central directory entry share the run of fields from
// "version needed" to the extra field's length; in the central entry it
// lies two bytes further on.
constexpr uint32_t central_shift = central_version_needed - local_version_needed;
static_assert(central_extra_length - local_extra_length == central_shift);

struct member_fields {
  uint32_t crc;
  uint32_t compressed;
  uint32_t size;
  uint16_t name_length;
};

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad())
    return std::nullopt;
  return data;
}

std::optional<std::string> deflate_raw(const std::string& data) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK)
    return std::nullopt;
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END)
    return std::nullopt;
  return out;
}

std::string base_name(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The shared run, at the local header's offsets from record.
void put_common_fields(uint8_t* record, const member_fields& member) {
  put16(record + local_version_needed, version_needed);
  put16(record + local_method, method_deflated);
  put16(record + local_time, dos_time);
  put16(record + local_date, dos_date);
  put32(record + local_crc, member.crc);
  put32(record + local_compressed_size, member.compressed);
  put32(record + local_uncompressed_size, member.size);
  put16(record + local_name_length, member.name_length);
}

template <size_t size> void append_record(std::string* out, const uint8_t (&record)[size]) {
  out->append(reinterpret_cast<const char*>(record), size);
}

void append_local_header(std::string* out, const member_fields& member) {
  uint8_t record[local_header_size] = {};
  put32(record, local_header_signature);
  put_common_fields(record, member);
  append_record(out, record);
}

void append_central_entry(std::string* out, const member_fields& member, uint32_t offset) {
  uint8_t record[central_entry_size] = {};
  put32(record, central_entry_signature);
  put16(record + central_version_made_by, version_needed);
  put_common_fields(record + central_shift, member);
  put32(record + central_local_header_offset, offset);
  append_record(out, record);
}

void append_end_record(std::string* out, uint16_t count, uint32_t directory_size,
                       uint32_t directory_offset) {
  uint8_t record[end_record_size] = {};
  put32(record, end_record_signature);
  put16(record + end_entries_on_disk, count);
  put16(record + end_entries_total, count);
  put32(record + end_directory_size, directory_size);
  put32(record + end_directory_offset, directory_offset);
  append_record(out, record);
}

int pack(const std::string& archive_path, char** members, int count) {
  std::string archive;
  std::string directory;
  for (int i = 0; i < count; ++i) {
    const std::string path = members[i];
    const std::string name = base_name(path);
    auto data = read_file(path);
    if (!data || data->size() > UINT32_MAX || name.size() > UINT16_MAX) {
      std::cerr << path << ": cannot be packed\n";
      return 1;
    }
    auto packed = deflate_raw(*data);
    if (!packed) {
      std::cerr << path << ": cannot be deflated\n";
      return 1;
    }
    const member_fields member{
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data->data()),
                                    static_cast<uInt>(data->size()))),
        static_cast<uint32_t>(packed->size()), static_cast<uint32_t>(data->size()),
        static_cast<uint16_t>(name.size())};
    const auto offset = static_cast<uint32_t>(archive.size());

    append_local_header(&archive, member);
    archive += name + *packed;

    append_central_entry(&directory, member, offset);
    directory += name;
  }
  const auto directory_offset = static_cast<uint32_t>(archive.size());
  archive += directory;
  append_end_record(&archive, static_cast<uint16_t>(count), static_cast<uint32_t>(directory.size()),
                    directory_offset);

  std::ofstream out(archive_path, std::ios::binary | std::ios::trunc);
  out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
  out.close();
  if (!out) {
    std::cerr << archive_path << ": cannot be written\n";
    return 1;
  }
  return 0;
}

int append(const std::string& image_path, const std::string& archive_path) {
  auto archive = read_file(archive_path);
  if (!archive) {
    std::cerr << archive_path << ": cannot be read\n";
    return 1;
  }
  // Appending again is a no-op, so an installation can put the payload back
  // after strip has cut it off without knowing whether it did.
  auto image = read_file(image_path);
  if (image && image->size() >= archive->size() &&
      image->compare(image->size() - archive->size(), archive->size(), *archive) == 0)
    return 0;
  std::ofstream out(image_path, std::ios::binary | std::ios::app);
  out.write(archive->data(), static_cast<std::streamsize>(archive->size()));
  out.close();
  if (!out) {
    std::cerr << image_path << ": cannot be appended to\n";
    return 1;
  }
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--append")
    return append(argv[2], argv[3]);
  if (argc >= 3 && argc - 2 <= UINT16_MAX && argv[1][0] != '-')
    return pack(argv[1], argv + 2, argc - 2);
  std::cerr << "usage: pack_payload ARCHIVE MEMBER...\n"
               "       pack_payload --append IMAGE ARCHIVE\n";
  return 2;
}
