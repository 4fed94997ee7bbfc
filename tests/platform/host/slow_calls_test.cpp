// The slow medium: slowed slots of the host call table wait, then do what
// the slot did before; a zero delay puts the slot back.
#include "platform/host/host_calls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

using namespace std::chrono_literals;
using platform::host_calls;
using platform::slow_host_call;

namespace {

int counted_writes = 0;

ssize_t counting_pwrite(int fd, const void* buffer, size_t length, off_t offset) {
  ++counted_writes;
  return ::pwrite(fd, buffer, length, offset);
}

class slow_calls : public ::testing::Test {
protected:
  void SetUp() override {
    saved = host_calls();
    std::string pattern = std::string(std::getenv("HOME")) + "/slow-XXXXXX";
    fd = mkstemp(pattern.data());
    ASSERT_GE(fd, 0);
    path = pattern;
  }
  void TearDown() override {
    slow_host_call("pwrite", 0us);
    slow_host_call("pread", 0us);
    host_calls() = saved;
    close(fd);
    unlink(path.c_str());
  }

  platform::host_call_table saved{};
  std::string path;
  int fd = -1;
};

std::chrono::steady_clock::duration time_of(const std::function<void()>& call) {
  auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::steady_clock::now() - start;
}

TEST_F(slow_calls, a_slowed_call_waits_and_still_does_its_work) {
  ASSERT_TRUE(slow_host_call("pwrite", 40ms));
  ssize_t put = 0;
  auto took = time_of([&] { put = host_calls().pwrite(fd, "diskette", 8, 512); });
  EXPECT_EQ(put, 8);
  EXPECT_GE(took, 40ms);
  char back[8] = {};
  ASSERT_EQ(::pread(fd, back, 8, 512), 8);
  EXPECT_EQ(std::string(back, 8), "diskette");
}

TEST_F(slow_calls, only_the_named_call_is_slowed) {
  ASSERT_TRUE(slow_host_call("pwrite", 40ms));
  EXPECT_NE(host_calls().pwrite, saved.pwrite);
  EXPECT_EQ(host_calls().pread, saved.pread);
  EXPECT_EQ(host_calls().write, saved.write);
}

TEST_F(slow_calls, a_slot_a_test_replaced_is_slowed_as_it_is) {
  host_calls().pwrite = counting_pwrite;
  counted_writes = 0;
  ASSERT_TRUE(slow_host_call("pwrite", 1ms));
  ASSERT_TRUE(slow_host_call("pwrite", 2ms)); // a new delay keeps what was slowed
  EXPECT_EQ(host_calls().pwrite(fd, "x", 1, 0), 1);
  EXPECT_EQ(counted_writes, 1);
  ASSERT_TRUE(slow_host_call("pwrite", 0us));
  EXPECT_EQ(host_calls().pwrite, &counting_pwrite);
}

TEST_F(slow_calls, zero_delay_puts_the_call_back) {
  ASSERT_TRUE(slow_host_call("pread", 5ms));
  ASSERT_TRUE(slow_host_call("pread", 0us));
  EXPECT_EQ(host_calls().pread, saved.pread);
  ASSERT_TRUE(slow_host_call("pread", 0us)); // never slowed: nothing changes
  EXPECT_EQ(host_calls().pread, saved.pread);
}

TEST_F(slow_calls, names_outside_the_table_are_refused) {
  for (const char* name : {"", "PWRITE", "fork", "pwrite "})
    EXPECT_FALSE(slow_host_call(name, 1ms)) << name;
  EXPECT_EQ(host_calls().pwrite, saved.pwrite);
}

} // namespace
