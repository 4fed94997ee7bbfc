// Whole reads and writes over a host that cuts calls short, interrupts them
// with a signal, fails part-way or moves nothing: the helper goes on until
// every byte has moved, and says how far it came when it cannot.
#include "platform/host/host_calls.h"
#include "platform/host/whole_transfers.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <unistd.h>

using platform::host_calls;
using platform::transfer_result;

namespace {

// How the host answers each data call.
struct host_behaviour {
  const char* description;
  size_t most_per_call; // bytes one call moves at the most
  bool interrupt_every_other;
  size_t fail_after = SIZE_MAX; // bytes moved before every further call fails
  int fail_error = 0;
};

host_behaviour behaviour;
size_t calls = 0;
size_t moved = 0;

// The part of a call of length the host lets through; -1 with errno when
// the call fails.
ssize_t allowed(size_t length) {
  if (behaviour.interrupt_every_other && calls++ % 2 == 0) {
    errno = EINTR;
    return -1;
  }
  if (moved >= behaviour.fail_after) {
    errno = behaviour.fail_error;
    return -1;
  }
  return static_cast<ssize_t>(std::min(length, behaviour.most_per_call));
}

template <class Call> ssize_t counted(ssize_t permitted, Call call) {
  if (permitted <= 0)
    return permitted;
  ssize_t result = call(static_cast<size_t>(permitted));
  if (result > 0)
    moved += static_cast<size_t>(result);
  return result;
}

ssize_t scripted_pread(int fd, void* buffer, size_t length, off_t offset) {
  return counted(allowed(length), [&](size_t n) { return ::pread(fd, buffer, n, offset); });
}
ssize_t scripted_pwrite(int fd, const void* buffer, size_t length, off_t offset) {
  return counted(allowed(length), [&](size_t n) { return ::pwrite(fd, buffer, n, offset); });
}
ssize_t scripted_read(int fd, void* buffer, size_t length) {
  return counted(allowed(length), [&](size_t n) { return ::read(fd, buffer, n); });
}
ssize_t scripted_write(int fd, const void* buffer, size_t length) {
  return counted(allowed(length), [&](size_t n) { return ::write(fd, buffer, n); });
}

std::string pattern(size_t length) {
  std::string bytes(length, '\0');
  for (size_t i = 0; i < length; ++i)
    bytes[i] = static_cast<char>('a' + i % 23);
  return bytes;
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class whole_transfers : public ::testing::TestWithParam<host_behaviour> {
protected:
  void SetUp() override {
    saved = host_calls();
    path = (empty_test_folder() / "data").string();
    behaviour = GetParam();
    calls = moved = 0;
    host_calls().pread = scripted_pread;
    host_calls().pwrite = scripted_pwrite;
    host_calls().read = scripted_read;
    host_calls().write = scripted_write;
  }
  void TearDown() override { host_calls() = saved; }

  bool fails() const { return GetParam().fail_after != SIZE_MAX; }

  // What a transfer of length bytes must report.
  void expect_result(const transfer_result& result, size_t length) const {
    if (fails()) {
      EXPECT_EQ(result.error, GetParam().fail_error);
      EXPECT_EQ(result.done, std::min(length, GetParam().fail_after));
    } else {
      EXPECT_EQ(result.error, 0);
      EXPECT_EQ(result.done, length);
    }
  }

  platform::host_call_table saved;
  std::string path;
};

TEST_P(whole_transfers, write_at_an_offset_puts_every_byte_or_says_how_far_it_came) {
  const std::string data = pattern(1000);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "0123456789", 10, 0), 10);
  transfer_result result = platform::write_all_at(fd, data.data(), data.size(), 10);
  ::close(fd);
  expect_result(result, data.size());
  EXPECT_EQ(file_text(path), "0123456789" + data.substr(0, result.done));
}

TEST_P(whole_transfers, write_at_the_position_puts_every_byte_or_says_how_far_it_came) {
  const std::string data = pattern(1000);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  transfer_result result = platform::write_all(fd, data.data(), data.size());
  ::close(fd);
  expect_result(result, data.size());
  EXPECT_EQ(file_text(path), data.substr(0, result.done));
}

TEST_P(whole_transfers, read_at_an_offset_stops_only_at_the_end_or_a_failure) {
  const std::string data = pattern(1000);
  std::ofstream(path, std::ios::binary) << data;
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  std::string got(2000, '\0');
  // Past the file's end the read ends without an error.
  transfer_result result = platform::read_all_at(fd, got.data(), got.size(), 100);
  ::close(fd);
  if (fails()) {
    EXPECT_EQ(result.error, GetParam().fail_error);
    EXPECT_EQ(result.done, GetParam().fail_after);
  } else {
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.done, 900u);
  }
  EXPECT_EQ(got.substr(0, result.done), data.substr(100, result.done));
}

TEST_P(whole_transfers, a_whole_file_larger_than_one_buffer_is_read_or_refused) {
  const std::string data = pattern(20000);
  std::ofstream(path, std::ios::binary) << data;
  std::string got;
  bool read = platform::read_whole_file(path, &got);
  if (fails()) {
    EXPECT_FALSE(read);
    EXPECT_EQ(errno, GetParam().fail_error);
  } else {
    EXPECT_TRUE(read);
    EXPECT_EQ(got, data);
  }
}

INSTANTIATE_TEST_SUITE_P(
    hosts, whole_transfers,
    ::testing::Values(host_behaviour{"whole_calls", SIZE_MAX, false},
                      host_behaviour{"short_calls", 7, false},
                      host_behaviour{"interrupted_calls", SIZE_MAX, true},
                      host_behaviour{"short_and_interrupted_calls", 13, true},
                      host_behaviour{"failing_after_300_bytes", 100, true, 300, EIO},
                      host_behaviour{"disk_full_after_500_bytes", 250, false, 500, ENOSPC}),
    [](const ::testing::TestParamInfo<host_behaviour>& info) { return info.param.description; });

// A host that takes nothing and says no error must not be asked forever.
TEST(whole_transfer, a_write_that_moves_nothing_ends_without_an_error) {
  platform::host_call_table saved = host_calls();
  host_calls().pwrite = [](int, const void*, size_t, off_t) -> ssize_t { return 0; };
  transfer_result result = platform::write_all_at(-1, "abc", 3, 0);
  host_calls() = saved;
  EXPECT_EQ(result.done, 0u);
  EXPECT_EQ(result.error, 0);
}

TEST(whole_transfer, a_missing_file_is_not_read) {
  std::string got;
  errno = 0;
  EXPECT_FALSE(platform::read_whole_file((empty_test_folder() / "missing").string(), &got));
  EXPECT_EQ(errno, ENOENT);
}

} // namespace
