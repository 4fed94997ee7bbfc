// Payload lookup inside the running program: plain files in the current
// directory first, then the archive in the ".dat" named after the program.
#include "byte_tools.h"
#include "payload/payload_files.h"
#include "platform/win32.h"
#include "temporary_machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string dat_name = fs::read_symlink("/proc/self/exe").stem().string() + ".dat";

// A machine of this process alone, whose C: is the current directory, with
// the payload archive beside the program from the start: the program's own
// file, opened when no ".dat" is there, would stay its archive.
class machine_environment : public ::testing::Environment {
public:
  void SetUp() override {
    prefix = std::make_unique<temporary_prefix>();
    prefix->make_directory("c");
    fs::copy_file(PAYLOAD_ZIP, prefix->host("c/" + dat_name));
    platform::machine::make_current(prefix->load(machine_ini("C = fixed:c\nZ = fixed:/\n")));
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
  }
  void TearDown() override { prefix.reset(); }

  static std::unique_ptr<temporary_prefix> prefix;
};
std::unique_ptr<temporary_prefix> machine_environment::prefix;
const auto* const environment = ::testing::AddGlobalTestEnvironment(new machine_environment);

std::string read_whole(input_file* file) {
  std::unique_ptr<input_file> owned(file);
  if (!owned)
    return "(none)";
  std::string data(static_cast<size_t>(owned->size()), '\0');
  uint32_t count = 0;
  owned->read(data.data(), static_cast<uint32_t>(data.size()), &count);
  return owned->error == file_ok && count == data.size() ? data : "(damaged)";
}

void put(const std::string& name, const std::string& bytes) {
  std::ofstream(machine_environment::prefix->host("c/" + name), std::ios::binary) << bytes;
}

TEST(payload_lookup, the_dat_named_after_the_program_serves_as_the_archive) {
  EXPECT_EQ(read_whole(open_archived("KELVANE.CFG")), file_bytes(PAYLOAD_FILES_DIR "/kelvane.cfg"));
  EXPECT_TRUE(read_whole(open_payload("volmobld.msg")) == file_bytes(SHIPPED_CATALOGUE));
  EXPECT_EQ(open_archived("kelvane"), nullptr);
}

TEST(payload_lookup, a_plain_file_overrides_the_member_of_its_name) {
  put("smallico.png", "plain picture");
  EXPECT_EQ(read_whole(open_payload("smallico.png")), "plain picture");
  EXPECT_TRUE(read_whole(open_archived("smallico.png")) ==
              file_bytes(PAYLOAD_FILES_DIR "/smallico.png"));
  fs::remove(machine_environment::prefix->host("c/smallico.png"));
}

TEST(payload_lookup, read_payload_file_gives_the_whole_file_and_its_size) {
  uint32_t size = 0;
  std::unique_ptr<char[]> data(read_payload_file("welcome.png", &size));
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(std::string(data.get(), size) == file_bytes(PAYLOAD_FILES_DIR "/welcome.png"));
  put("empty.png", "");
  EXPECT_EQ(read_payload_file("empty.png"), nullptr);
  EXPECT_EQ(read_payload_file("nothing.png"), nullptr);
}

} // namespace
