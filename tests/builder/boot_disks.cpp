#include "boot_disks.h"

#include "floppy_tools.h"

#include "builder/boot_sector_image.h"
#include "builder/removable_disk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

using namespace floppy_tools;

namespace boot_disks {

namespace {

uint16_t word_at(const std::string& bytes, size_t at) {
  return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
}

uint32_t dword_at(const std::string& bytes, size_t at) {
  return word_at(bytes, at) | static_cast<uint32_t>(word_at(bytes, at + 2)) << 16;
}

template <size_t n>
void bytes_at(const std::string& bytes, size_t at, std::array<uint8_t, n>* out) {
  std::memcpy(out->data(), bytes.data() + at, n);
}

void put_boot_code(std::string* sector, const std::string& from) {
  sector->replace(0, 3, from.substr(0, 3));
  sector->replace(62, 448, from.substr(62, 448));
}

} // namespace

uint32_t parameter_block::first_data_sector() const {
  return hidden_sectors + reserved_sectors + fat_count * sectors_per_fat + (root_entries + 15) / 16;
}

uint32_t parameter_block::first_sector_of(uint16_t cluster) const {
  return first_data_sector() + (cluster - 2) * sectors_per_cluster;
}

parameter_block read_parameter_block(const std::string& image) {
  std::string s = read_host_file(image).substr(0, 512);
  EXPECT_EQ(s.size(), 512u) << image;
  s.resize(512);
  parameter_block p;
  p.bytes_per_sector = word_at(s, 11);
  p.sectors_per_cluster = static_cast<uint8_t>(s[13]);
  p.reserved_sectors = word_at(s, 14);
  p.fat_count = static_cast<uint8_t>(s[16]);
  p.root_entries = word_at(s, 17);
  p.sectors_per_fat = word_at(s, 22);
  p.sectors_per_track = word_at(s, 24);
  p.head_count = word_at(s, 26);
  p.hidden_sectors = dword_at(s, 28);
  return p;
}

void install_boot_code(const temporary_prefix& prefix, const std::string& image) {
  platform::machine::make_current(prefix.load(machine_ini("A = floppy:" + image + "\n")));
  std::string sector(512, '\0');
  ASSERT_EQ(read_boot_sector("A:\\", sector.data()), file_ok);
  put_boot_code(&sector, std::string(reinterpret_cast<const char*>(boot_sector_image), 512));
  ASSERT_EQ(write_boot_sector("A:\\", sector.data()), file_ok);
}

void overlay_boot_code(const std::string& image, const std::string& sector) {
  std::fstream disk(image, std::ios::binary | std::ios::in | std::ios::out);
  std::string own(512, '\0');
  disk.read(own.data(), 512);
  put_boot_code(&own, sector);
  disk.seekp(0);
  disk.write(own.data(), 512);
  ASSERT_TRUE(disk.good()) << image;
}

uint16_t first_cluster(const std::string& image, const std::string& name) {
  command_result shown =
      run("mshowfat -i " + shell_quoted(image) + " " + shell_quoted("::" + name));
  size_t open = shown.output.find('<');
  EXPECT_TRUE(shown.status == 0 && open != std::string::npos) << shown.output;
  return open == std::string::npos
             ? 0
             : static_cast<uint16_t>(std::stoul(shown.output.substr(open + 1)));
}

bool parse(const std::string& report, bios_view* view) {
  if (report.size() != 17)
    return false;
  view->dx = word_at(report, 0);
  view->vector_offset = word_at(report, 2);
  view->vector_segment = word_at(report, 4);
  bytes_at(report, 6, &view->table);
  return true;
}

bool parse(const std::string& report, loader_view* view) {
  if (report.size() != 48)
    return false;
  view->marker = static_cast<uint8_t>(report[0]);
  view->dl = static_cast<uint8_t>(report[1]);
  view->ss = word_at(report, 2);
  view->sp = word_at(report, 4);
  for (size_t i = 0; i < view->stack.size(); ++i)
    view->stack[i] = word_at(report, 6 + 2 * i);
  view->vector_offset = word_at(report, 18);
  view->vector_segment = word_at(report, 20);
  bytes_at(report, 22, &view->table_copy);
  bytes_at(report, 33, &view->old_table);
  view->bios_cx = word_at(report, 44);
  view->bios_dx = word_at(report, 46);
  return true;
}

std::string report_loader(uint8_t marker) {
  std::string loader = read_host_file(REPORT_LOADER);
  EXPECT_GT(loader.size(), 5u);
  loader[5] = static_cast<char>(marker);
  return loader;
}

std::string bios_probe_sector() {
  std::string probe = read_host_file(BIOS_PROBE);
  EXPECT_EQ(probe.size(), 512u);
  return probe;
}

} // namespace boot_disks
