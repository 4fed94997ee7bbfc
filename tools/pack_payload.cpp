// Packs the payload members into a zip archive, every member deflated, with
// fixed dates so that the same members give the same archive; or appends such
// an archive to the program image.
//
//   pack_payload ARCHIVE MEMBER...       members are named by their file names
//   pack_payload --append IMAGE ARCHIVE  unless IMAGE ends with ARCHIVE already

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

void put16(std::string* out, uint16_t value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>(value >> 8));
}

void put32(std::string* out, uint32_t value) {
  put16(out, static_cast<uint16_t>(value & 0xFFFF));
  put16(out, static_cast<uint16_t>(value >> 16));
}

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

// The header fields local header and central directory entry share, from
// "version needed" to the extra field length.
void put_common_fields(std::string* out, uint32_t crc, size_t compressed, size_t size,
                       const std::string& name) {
  put16(out, version_needed);
  put16(out, 0);
  put16(out, Z_DEFLATED);
  put16(out, dos_time);
  put16(out, dos_date);
  put32(out, crc);
  put32(out, static_cast<uint32_t>(compressed));
  put32(out, static_cast<uint32_t>(size));
  put16(out, static_cast<uint16_t>(name.size()));
  put16(out, 0);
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
    const auto crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data->data()), static_cast<uInt>(data->size())));
    const auto offset = static_cast<uint32_t>(archive.size());

    put32(&archive, 0x04034b50);
    put_common_fields(&archive, crc, packed->size(), data->size(), name);
    archive += name + *packed;

    put32(&directory, 0x02014b50);
    put16(&directory, version_needed);
    put_common_fields(&directory, crc, packed->size(), data->size(), name);
    put16(&directory, 0); // comment length
    put16(&directory, 0); // disk
    put16(&directory, 0); // internal attributes
    put32(&directory, 0); // external attributes
    put32(&directory, offset);
    directory += name;
  }
  const auto directory_offset = static_cast<uint32_t>(archive.size());
  archive += directory;
  put32(&archive, 0x06054b50);
  put16(&archive, 0);
  put16(&archive, 0);
  put16(&archive, static_cast<uint16_t>(count));
  put16(&archive, static_cast<uint16_t>(count));
  put32(&archive, static_cast<uint32_t>(directory.size()));
  put32(&archive, directory_offset);
  put16(&archive, 0);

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
