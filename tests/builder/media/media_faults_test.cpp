// The CD image and the network boot folder written while one host call after
// the other fails or writes short: every failed run names the file it failed
// on, leaves no .part file or scratch folder beside the target, and an
// earlier image or folder stays as it was; a run the fault did not stop
// leaves a whole new one.
#include "floppy_tools.h"
#include "host_faults.h"
#include "test_folder.h"

#include "builder/media/cd_image.h"
#include "builder/media/pxe_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using host_faults::fault;
using host_faults::injection;

// Every file below path by its relative name, with its bytes; a file stands for itself.
std::map<std::string, std::string> snapshot(const fs::path& path) {
  std::map<std::string, std::string> files;
  if (fs::is_regular_file(path))
    files[""] = floppy_tools::read_host_file(path.string());
  else if (fs::is_directory(path))
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path))
      files[fs::relative(entry.path(), path).string()] =
          entry.is_regular_file() ? floppy_tools::read_host_file(entry.path().string()) : "";
  return files;
}

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

// Every file the runs touch lies in a folder: a message that names one has a slash.
bool names_a_file(const std::string& why) {
  return why.find('/') != std::string::npos;
}

bool changes_the_disk(const std::string& call) {
  for (const char* changing : {"write", "pwrite", "fsync", "fdatasync", "syncfs", "ftruncate",
                               "rename", "renameat2", "mkdir", "mkdtemp", "chmod", "unlink"})
    if (call == changing)
      return true;
  return false;
}

struct medium_case {
  const char* name;
  const char* target;
  bool (*write)(const std::string& diskette, const std::string& target, std::string* why);
  // Whether target holds a whole medium made from diskette.
  bool (*sound)(const std::string& diskette, const std::string& target);
};

bool sound_cd_image(const std::string& diskette, const std::string& iso) {
  cd_contents back;
  std::string why;
  const std::string boot = floppy_tools::read_host_file(diskette);
  return read_cd_image(iso, &back, &why) && back.floppy_emulation && back.isolinux_first &&
         back.boot_image == std::vector<uint8_t>(boot.begin(), boot.end());
}

bool sound_pxe_folder(const std::string& diskette, const std::string& dir) {
  const std::map<std::string, std::string> files = snapshot(dir);
  const auto image = files.find(pxe_image_name);
  return image != files.end() && image->second == floppy_tools::read_host_file(diskette) &&
         files.count(pxe_config_path) == 1 && files.count(ipxe_script_name) == 1;
}

void PrintTo(const medium_case& medium, std::ostream* out) {
  *out << medium.name;
}

const medium_case media[] = {
    {"cd_image", "volumora.iso", write_cd_image, sound_cd_image},
    {"pxe_folder", "net", write_pxe_folder, sound_pxe_folder},
};

const fault faults[] = {fault::fail_eio, fault::fail_enospc, fault::short_write};

class media_faults : public ::testing::TestWithParam<medium_case> {
protected:
  void SetUp() override {
    dir = empty_test_folder();
    floppy_tools::make_image("mformat", diskette(), 1440);
    floppy_tools::write_with_mtools(diskette(), "KELVANE.SYS", floppy_tools::pattern(30000, 1));
    std::string why;
    ASSERT_TRUE(GetParam().write(diskette(), target(), &why)) << why;
    earlier = snapshot(target());
    // A second diskette, so a new medium differs from the earlier one.
    floppy_tools::write_with_mtools(diskette(), "SPLASH.RUN", floppy_tools::pattern(9000, 2));
  }

  std::string diskette() const { return (dir / "diskette.img").string(); }
  std::string target() const { return (dir / GetParam().target).string(); }

  fs::path dir;
  std::map<std::string, std::string> earlier;
};

TEST_P(media_faults, each_failing_call_leaves_the_earlier_medium) {
  const medium_case& medium = GetParam();
  const std::set<std::string> names = {"diskette.img", medium.target};
  int failed_runs = 0;
  for (fault kind : faults)
    for (int nth = 1;; ++nth) {
      std::string why, struck;
      bool written;
      {
        injection strike(kind, nth);
        written = medium.write(diskette(), target(), &why);
        struck = strike.struck();
      }
      SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " at call " + std::to_string(nth) +
                   ": " + struck);
      // A run that went through can only have been struck while removing
      // its scratch folder, which the host then refused.
      if (!written) {
        EXPECT_EQ(names_in(dir), names) << why;
      }
      for (const std::string& name : names_in(dir))
        if (names.count(name) == 0)
          fs::remove_all(dir / name);
      // A failed run changed the medium only when it failed reading the
      // new one back, after the rename.
      if (written || snapshot(target()) != earlier) {
        EXPECT_TRUE(medium.sound(diskette(), target())) << why;
        EXPECT_TRUE(written || !changes_the_disk(struck)) << why;
        earlier = snapshot(target());
      }
      failed_runs += written ? 0 : 1;
      if (!written) {
        EXPECT_TRUE(names_a_file(why)) << why;
      }
      if (struck.empty())
        break;
    }
  EXPECT_GT(failed_runs, 100);
}

INSTANTIATE_TEST_SUITE_P(media, media_faults, ::testing::ValuesIn(media),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
