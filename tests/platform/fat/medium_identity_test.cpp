// A block device's medium is known by the kernel's number for it, taken when
// the disk is opened and compared before each write: a diskette changed
// underneath is written nothing. A loop device stands in for a floppy drive;
// the number the kernel answers is the test's.
#include "shell_command.h"
#include "test_loop_device.h"

#include "platform/fat/floppy_disk.h"
#include "platform/host/host_calls.h"
#include "platform/win32/win32_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <linux/fs.h>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::fat::floppy_disk;

// What the kernel answers as the medium's number; 0: it has none (ENOTTY).
uint64_t kernel_number = 0;

int answering_ioctl(int fd, unsigned long request, void* argument) {
  if (request != BLKGETDISKSEQ)
    return platform::default_host_calls().ioctl(fd, request, argument);
  if (kernel_number == 0) {
    errno = ENOTTY;
    return -1;
  }
  *static_cast<uint64_t*>(argument) = kernel_number;
  return 0;
}

std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct medium_case {
  const char* name;
  uint64_t at_open, at_write;
  DWORD answer;
};

void PrintTo(const medium_case& c, std::ostream* out) {
  *out << c.name;
}

class medium_identity : public ::testing::TestWithParam<medium_case> {
protected:
  void SetUp() override {
    image = (fs::path(std::getenv("HOME")) / (std::string(GetParam().name) + ".img")).string();
    fs::remove(image);
    ASSERT_EQ(run_command("mkfs.fat -C -F 12 " + shell_quoted(image) + " 1440 >/dev/null").status,
              0);
    ATTACH_OR_SKIP(loop, image);
    device = loop.node();
    platform::host_calls().ioctl = answering_ioctl;
  }

  // Before the device is detached.
  void TearDown() override { platform::host_calls() = platform::default_host_calls(); }

  test_loop_device loop;
  std::string image, device;
};

TEST_P(medium_identity, a_write_finds_the_medium_it_opened_or_writes_nothing) {
  const medium_case& c = GetParam();
  kernel_number = c.at_open;
  std::unique_ptr<floppy_disk> disk;
  ASSERT_EQ(floppy_disk::open(device, true, &disk), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_TRUE(disk->is_block_device());
  const std::string before = bytes_of(device);
  kernel_number = c.at_write;
  const std::string sector(512, '\x5A');
  EXPECT_EQ(disk->write(20 * 512, sector.data(), sector.size()), c.answer);
  EXPECT_EQ(disk->sync(), static_cast<DWORD>(ERROR_SUCCESS));
  disk.reset();
  const std::string after = bytes_of(device);
  EXPECT_EQ(after.substr(20 * 512, 512) == sector, c.answer == ERROR_SUCCESS);
  if (c.answer != ERROR_SUCCESS) {
    EXPECT_TRUE(after == before) << "another medium was written";
  }
}

INSTANTIATE_TEST_SUITE_P(
    media, medium_identity,
    ::testing::Values(medium_case{"the_same", 41, 41, ERROR_SUCCESS},
                      medium_case{"another", 41, 42, ERROR_NOT_READY},
                      medium_case{"numbered_since", 0, 42, ERROR_SUCCESS},
                      medium_case{"no_longer_numbered", 41, 0, ERROR_NOT_READY}),
    [](const ::testing::TestParamInfo<medium_case>& info) { return info.param.name; });

} // namespace
