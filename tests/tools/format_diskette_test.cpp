// The user's formatter, checked with tools nobody here wrote.
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

int run(const std::string& command) {
  int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct outcome {
  int status;
  std::string out;
  std::string err;
};

class format_diskette : public ::testing::Test {
protected:
  void SetUp() override { dir = empty_test_folder(); }
  std::string image(const char* name) const { return (dir / name).string(); }

  // Runs the formatter in the test's folder with the arguments as given, its
  // messages in English unless another environment is given.
  outcome format(const std::string& arguments,
                 const char* environment = "VOLMOBLD_LANGUAGE=en") const {
    std::string command = "cd '" + dir.string() + "' && env " + environment + " " + FORMATTER +
                          " " + arguments + " >out.txt 2>err.txt";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, file_bytes(image("out.txt")),
            file_bytes(image("err.txt"))};
  }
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

// Files that hold something else are never turned into a diskette: the
// message names the file and the reason, and the file keeps every byte.
TEST_F(format_diskette, leaves_files_that_are_not_diskettes_of_that_size_alone) {
  const struct {
    const char* name;
    const char* arguments;
    const char* message;
  } cases[] = {
      {"text file", "notes.txt", "notes.txt: exists and is not a 1440 KB diskette image"},
      {"big file", "big.bin", "big.bin: exists and is not a 1440 KB diskette image"},
      {"diskette of another size", "small.img 1440", "small.img: exists and is not a 1440 KB"},
      {"directory", "folder", "folder: is a directory"},
      {"read-only image", "--force read-only.img",
       "read-only.img: cannot write: the file or "
       "diskette is write-protected"},
      {"missing folder", "missing/a.img", "missing/a.img: cannot create: the folder does not"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(image("notes.txt")) << "Notes, not a diskette.\n";
    std::ofstream(image("big.bin")) << std::string(5 << 20, 'x');
    ASSERT_EQ(format("small.img 720").status, 0);
    ASSERT_EQ(format("read-only.img").status, 0);
    chmod(image("read-only.img").c_str(), 0444);
    fs::create_directories(dir / "folder");
    std::string before[] = {file_bytes(image("notes.txt")), file_bytes(image("big.bin")),
                            file_bytes(image("small.img")), file_bytes(image("read-only.img"))};

    outcome result = format(c.arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind(std::string("volmobld-format: ") + c.message, 0), 0u) << result.err;
    EXPECT_EQ(result.err.find("Windows error"), std::string::npos);
    EXPECT_EQ(file_bytes(image("notes.txt")), before[0]);
    EXPECT_EQ(file_bytes(image("big.bin")), before[1]);
    EXPECT_EQ(file_bytes(image("small.img")), before[2]);
    EXPECT_EQ(file_bytes(image("read-only.img")), before[3]);
    EXPECT_FALSE(fs::exists(dir / "missing"));
    chmod(image("read-only.img").c_str(), 0644);
  }
}

TEST_F(format_diskette, formats_again_a_diskette_of_that_size_and_anything_with_force) {
  ASSERT_EQ(format("disk.img").status, 0);
  ASSERT_EQ(run("mcopy -i " + image("disk.img") + " /etc/hostname ::HOST.TXT"), 0);
  EXPECT_EQ(format("disk.img").status, 0);
  EXPECT_NE(run("mtype -i " + image("disk.img") + " ::HOST.TXT"), 0) << "not formatted again";

  std::ofstream(image("notes.txt")) << "Notes, not a diskette.\n";
  outcome forced = format("--force notes.txt 720");
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(fs::file_size(image("notes.txt")), 737280u);
  EXPECT_EQ(run("fsck.fat -n " + image("notes.txt")), 0);
}

TEST_F(format_diskette, answers_help_version_and_wrong_usage_as_gnu_tools_do) {
  const struct {
    const char* arguments;
    int status;
    const char* out_start;
    const char* err_start;
  } cases[] = {
      {"--help", 0, "Usage: volmobld-format [--force] IMAGE", ""},
      {"--version", 0, "volmobld-format ", ""},
      {"", 2, "", "volmobld-format: missing IMAGE operand\nTry 'volmobld-format --help'"},
      {"--bogus a.img", 2, "", "volmobld-format: unrecognized option '--bogus'\nTry"},
      {"a.img 1200", 2, "", "volmobld-format: invalid size '1200'"},
      {"a.img 1440 b.img", 2, "", "volmobld-format: extra operand 'b.img'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    outcome result = format(c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out.rfind(c.out_start, 0), 0u) << result.out;
    EXPECT_EQ(result.err.rfind(c.err_start, 0), 0u) << result.err;
  }
  EXPECT_FALSE(fs::exists(dir / "--help"));
  EXPECT_FALSE(fs::exists(dir / "a.img"));
  EXPECT_EQ(format("-- -odd-name.img").status, 0);
  EXPECT_EQ(fs::file_size(dir / "-odd-name.img"), 1474560u);
}

// German unless the locale is English, as the wizard's catalogue.
TEST_F(format_diskette, speaks_german_in_a_locale_that_is_not_english) {
  const struct {
    const char* arguments;
    const char* environment;
    int status;
    const char* out_start;
    const char* err_start;
  } cases[] = {
      {"--help", "LANG=C", 0, "Aufruf: volmobld-format [--force] ABBILD", ""},
      {"", "LANG=de_DE.UTF-8", 2, "",
       "volmobld-format: Operand ABBILD fehlt\n„volmobld-format --help“ gibt weitere "
       "Informationen."},
      {"folder", "LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8", 1, "",
       "volmobld-format: folder: ist ein Verzeichnis\n"},
      {"--language=en --help", "LANG=C", 0, "Usage: volmobld-format [--force] IMAGE", ""},
      {"--language=de --help", "VOLMOBLD_LANGUAGE=en", 0,
       "Aufruf: volmobld-format [--force] ABBILD", ""},
  };
  fs::create_directories(dir / "folder");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    outcome result = format(c.arguments, c.environment);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out.rfind(c.out_start, 0), 0u) << result.out;
    EXPECT_EQ(result.err.rfind(c.err_start, 0), 0u) << result.err;
  }
}

} // namespace
