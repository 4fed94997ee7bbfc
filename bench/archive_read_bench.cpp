// Reading a 2 MB deflated member through open_archived in 32 KB reads, against
// a plain zlib loop over the same compressed bytes in the same run: fread in
// 32 KB pieces, inflate into a 32 KB buffer, CRC-32 of the output (the check
// every member read makes). Prints the ratio of the median times; the goal is
// at most 1.10.
#include "payload/payload_files.h"
#include "payload/zip_format.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using bench_clock = std::chrono::steady_clock;

constexpr uint32_t piece = 32768;
constexpr size_t member_size = 2 * 1024 * 1024;
constexpr int rounds = 25;

// Text-like data that deflates to about a third, as program files do.
void write_member(const fs::path& path) {
  std::mt19937 random(1091);
  const char* words[] = {"Diskette",         "Laufwerk",  "Sektor",   "FAT", "boot",
                         "\x90\x90\xCD\x21", "Partition", "\0\0\0\0", "MZ",  "Volumora"};
  std::string data;
  while (data.size() < member_size) {
    data += words[random() % 10];
    data += static_cast<char>(random() % 256);
  }
  data.resize(member_size);
  std::ofstream(path, std::ios::binary) << data;
}

struct member_place {
  long data_offset;
  uint32_t compressed;
  uint32_t crc;
};

member_place locate(const fs::path& archive) {
  std::ifstream in(archive, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const auto* header = reinterpret_cast<const uint8_t*>(bytes.data());
  return {static_cast<long>(local_header_size + platform::le16(header + local_name_length) +
                            platform::le16(header + local_extra_length)),
          platform::le32(header + local_compressed_size), platform::le32(header + local_crc)};
}

double through_open_archived(const char* name) {
  std::vector<char> buffer(piece);
  const auto start = bench_clock::now();
  std::unique_ptr<input_file> member(open_archived(name));
  uint32_t count = 1;
  size_t total = 0;
  while (count > 0) {
    member->read(buffer.data(), piece, &count);
    total += count;
  }
  const auto seconds = std::chrono::duration<double>(bench_clock::now() - start).count();
  if (total != member_size || member->error != file_ok) {
    std::fprintf(stderr, "archive read failed\n");
    std::exit(1);
  }
  return seconds;
}

double plain_inflate(const fs::path& archive, const member_place& at, bool check_crc) {
  std::vector<unsigned char> input(piece);
  std::vector<unsigned char> output(piece);
  const auto start = bench_clock::now();
  FILE* file = std::fopen(archive.c_str(), "rb");
  std::fseek(file, at.data_offset, SEEK_SET);
  z_stream stream{};
  inflateInit2(&stream, -MAX_WBITS);
  uint32_t left = at.compressed;
  uLong crc = 0;
  size_t total = 0;
  int result = Z_OK;
  while (result == Z_OK) {
    if (stream.avail_in == 0 && left > 0) {
      const size_t got = std::fread(input.data(), 1, std::min(left, piece), file);
      left -= static_cast<uint32_t>(got);
      stream.next_in = input.data();
      stream.avail_in = static_cast<uInt>(got);
    }
    stream.next_out = output.data();
    stream.avail_out = piece;
    result = inflate(&stream, Z_SYNC_FLUSH);
    const size_t produced = piece - stream.avail_out;
    if (check_crc)
      crc = crc32(crc, output.data(), static_cast<uInt>(produced));
    total += produced;
  }
  inflateEnd(&stream);
  std::fclose(file);
  const auto seconds = std::chrono::duration<double>(bench_clock::now() - start).count();
  if (total != member_size || (check_crc && crc != at.crc)) {
    std::fprintf(stderr, "plain inflate failed\n");
    std::exit(1);
  }
  return seconds;
}

double median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

} // namespace

int main() {
  // The archive lies beside the program, named after it.
  const fs::path archive = fs::read_symlink("/proc/self/exe").stem().string() + ".dat";
  write_member("bench.bin");
  const std::string pack = std::string(PACK_PAYLOAD) + " '" + archive.string() + "' bench.bin";
  if (std::system(pack.c_str()) != 0)
    return 1;
  const member_place at = locate(archive);

  std::vector<double> ours, plain, plain_without_crc;
  through_open_archived("bench.bin");
  for (int i = 0; i < rounds; ++i) {
    ours.push_back(through_open_archived("bench.bin"));
    plain.push_back(plain_inflate(archive, at, true));
    plain_without_crc.push_back(plain_inflate(archive, at, false));
  }
  std::printf("2 MB deflated member (%u bytes compressed), 32 KB reads, median of %d:\n",
              at.compressed, rounds);
  std::printf("  open_archived:            %.3f ms\n", median(ours) * 1e3);
  std::printf("  plain inflate + CRC-32:   %.3f ms\n", median(plain) * 1e3);
  std::printf("  plain inflate alone:      %.3f ms\n", median(plain_without_crc) * 1e3);
  std::printf("ratio open_archived / plain inflate + CRC-32: %.3f (goal: at most 1.10)\n",
              median(ours) / median(plain));
  std::printf("ratio open_archived / plain inflate alone:    %.3f\n",
              median(ours) / median(plain_without_crc));
  fs::remove("bench.bin");
  return 0;
}
