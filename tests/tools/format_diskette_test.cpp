// The user's formatter, checked with tools nobody here wrote.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

int run(const std::string& command) {
  int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class format_diskette : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::path(std::getenv("HOME")) /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  std::string image(const char* name) const { return (dir / name).string(); }
  fs::path dir;
};

TEST_F(format_diskette, makes_clean_empty_diskettes_of_each_size) {
  const struct {
    const char* size;
    uintmax_t bytes;
  } sizes[] = {{"720", 737280}, {"1440", 1474560}, {"2880", 2949120}, {"", 1474560}};
  for (const auto& s : sizes) {
    std::string path = image("disk.img");
    ASSERT_EQ(run(std::string(FORMATTER) + " " + path + " " + s.size), 0) << s.size;
    EXPECT_EQ(fs::file_size(path), s.bytes) << s.size;
    EXPECT_EQ(run("fsck.fat -n " + path), 0) << s.size;
    EXPECT_EQ(run("mdir -i " + path + " ::"), 0) << s.size;
    fs::remove(path);
  }
}

TEST_F(format_diskette, refuses_bad_arguments_and_places_it_cannot_write) {
  EXPECT_EQ(run(std::string(FORMATTER)), 2);
  EXPECT_EQ(run(std::string(FORMATTER) + " " + image("a.img") + " 1200"), 2);
  EXPECT_EQ(run(std::string(FORMATTER) + " " + image("missing/dir/a.img")), 1);
  EXPECT_FALSE(fs::exists(image("a.img")));
}

} // namespace
