// A flush of a diskette image waits for the disk unless the image is marked
// as scratch, and only while it is: the mark follows the file, not its name.
#include "floppy_tools.h"
#include "test_folder.h"

#include "platform/fat/floppy_disk.h"
#include "platform/fat/scratch_media.h"
#include "platform/host/host_calls.h"
#include "platform/win32/win32_errors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using platform::fat::floppy_disk;
using platform::fat::scratch_medium;

int flushes = 0;

// The number of fdatasync calls one write and sync of the image at path makes.
int flushes_of_a_sync(const std::string& path) {
  platform::host_call_table& table = platform::host_calls();
  const platform::host_call_table saved = table;
  flushes = 0;
  table.fdatasync = [](int fd) {
    ++flushes;
    return platform::default_host_calls().fdatasync(fd);
  };
  std::unique_ptr<floppy_disk> disk;
  EXPECT_EQ(floppy_disk::open(path, true, &disk), static_cast<DWORD>(ERROR_SUCCESS));
  const char bytes[512] = "written";
  EXPECT_EQ(disk->write(512 * 40, bytes, sizeof bytes), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(disk->sync(), static_cast<DWORD>(ERROR_SUCCESS));
  disk.reset();
  table = saved;
  return flushes;
}

TEST(scratch_media, skip_the_wait_for_the_disk_only_while_marked) {
  const std::string image = (empty_test_folder() / "a.img").string();
  const std::string renamed = image + ".renamed";
  floppy_tools::make_image("mformat", image, 1440);
  EXPECT_EQ(flushes_of_a_sync(image), 1);
  {
    const scratch_medium scratch(image);
    EXPECT_EQ(flushes_of_a_sync(image), 0);
    ASSERT_EQ(std::rename(image.c_str(), renamed.c_str()), 0);
    EXPECT_EQ(flushes_of_a_sync(renamed), 0);
  }
  EXPECT_EQ(flushes_of_a_sync(renamed), 1);
}

} // namespace
