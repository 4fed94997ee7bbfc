// The file classes over host directories of a test machine.
#include "payload/global_file_space.h"
#include "payload/win32_file.h"
#include "temporary_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// One machine for the whole program: A: without a diskette, C: a host
// directory, D: a CD-ROM.
class machine_environment : public ::testing::Environment {
public:
  void SetUp() override {
    prefix = std::make_unique<temporary_prefix>();
    prefix->make_directory("c");
    prefix->put("d/ONDISC.TXT", "on the disc");
    platform::machine::make_current(prefix->load(machine_ini("A = floppy:missing.img\n"
                                                             "C = fixed:c\n"
                                                             "D = cdrom:d\n")));
  }
  void TearDown() override { prefix.reset(); }

  static std::unique_ptr<temporary_prefix> prefix;
};
std::unique_ptr<temporary_prefix> machine_environment::prefix;
const auto* const environment = ::testing::AddGlobalTestEnvironment(new machine_environment);

std::string in_prefix(const std::string& relative) {
  return machine_environment::prefix->host(relative);
}

template <class T> std::unique_ptr<T> own(T* object) {
  return std::unique_ptr<T>(object);
}

class file_classes : public ::testing::Test {
protected:
  void SetUp() override {
    for (const auto& entry : fs::directory_iterator(in_prefix("c")))
      fs::remove_all(entry.path());
    global_file_space->error = file_ok;
  }

  static void put(const char* host_name, const std::string& text) {
    machine_environment::prefix->put(std::string("c/") + host_name, text);
  }

  static std::string host_text(const char* host_name) {
    return machine_environment::prefix->content(std::string("c/") + host_name);
  }
};

TEST_F(file_classes, reading_at_the_end_gives_zero_bytes_and_no_error) {
  put("data.bin", "abc");
  auto file = own(global_file_space->open_read("C:\\data.bin"));
  ASSERT_NE(file, nullptr);
  char buffer[16];
  uint32_t count = 99;
  file->read(buffer, sizeof buffer, &count);
  EXPECT_EQ(count, 3u);
  file->read(buffer, sizeof buffer, &count);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(file->error, file_ok);
}

TEST_F(file_classes, a_pending_error_stops_transfers_until_acknowledged) {
  auto file = own(global_file_space->create("C:\\out.bin"));
  ASSERT_NE(file, nullptr);
  auto* input = dynamic_cast<input_file*>(file.get());
  ASSERT_NE(input, nullptr);
  char buffer[4];
  uint32_t count = 99;
  input->read(buffer, sizeof buffer, &count); // opened for writing only
  EXPECT_EQ(file->error, read_failed);
  EXPECT_EQ(count, 0u);

  file->write("data", 4, &count);
  EXPECT_EQ(count, 0u);
  file->flush();
  file->truncate(0);
  EXPECT_EQ(file->error, read_failed);

  file->error = file_ok;
  file->write("data", 4, &count);
  EXPECT_EQ(count, 4u);
  file.reset();
  EXPECT_EQ(host_text("out.bin"), "data");
}

TEST_F(file_classes, seeking_works_while_an_error_is_pending) {
  put("data.bin", std::string(200, 'x'));
  auto file = own(global_file_space->open_read_write("C:\\data.bin"));
  ASSERT_NE(file, nullptr);
  file->error = write_failed;
  EXPECT_EQ(file->seek_set(50), 50);
  EXPECT_EQ(file->seek_cur(10), 60);
  EXPECT_EQ(file->seek_end(-20), 180);
  EXPECT_EQ(file->error, write_failed);
}

TEST_F(file_classes, size_keeps_the_position) {
  put("data.bin", std::string(300, 'x'));
  auto file = own(global_file_space->open_read_write("C:\\data.bin"));
  ASSERT_NE(file, nullptr);
  file->seek_set(100);
  EXPECT_EQ(file->size(), 300);
  EXPECT_EQ(file->seek_cur(0), 100);
}

TEST_F(file_classes, positions_beyond_four_gigabytes_use_the_high_part) {
  auto file = own(global_file_space->create("C:\\sparse.bin"));
  ASSERT_NE(file, nullptr);
  const int64_t far = (int64_t{1} << 32) + 7;
  EXPECT_EQ(file->seek_set(far), far);
  EXPECT_EQ(file->seek_cur(0), far);
  EXPECT_EQ(file->error, file_ok);
  EXPECT_EQ(file->seek_set(-1), 0);
  EXPECT_EQ(file->error, seek_failed);
}

TEST_F(file_classes, truncate_ends_the_file_at_the_position) {
  put("data.bin", "0123456789");
  auto file = own(global_file_space->open_write("C:\\data.bin"));
  ASSERT_NE(file, nullptr);
  file->truncate(4);
  EXPECT_EQ(file->error, file_ok);
  EXPECT_EQ(file->size(), 4);
  file.reset();
  EXPECT_EQ(host_text("data.bin"), "0123");
}

TEST_F(file_classes, create_replaces_an_existing_file) {
  put("data.bin", "old contents");
  auto file = own(global_file_space->create("C:\\data.bin"));
  ASSERT_NE(file, nullptr);
  uint32_t count = 0;
  file->write("new", 3, &count);
  file.reset();
  EXPECT_EQ(host_text("data.bin"), "new");
}

struct failing_operation {
  const char* what;
  uint8_t (*run)();
  uint8_t expected;
};

uint8_t open_missing() {
  auto file = own(global_file_space->open_read("C:\\missing.txt"));
  return file ? 0xFF : global_file_space->error;
}
uint8_t create_in_missing_directory() {
  auto file = own(global_file_space->create("C:\\nodir\\new.txt"));
  return file ? 0xFF : global_file_space->error;
}
uint8_t create_on_write_protected_medium() {
  auto file = own(global_file_space->create("D:\\new.txt"));
  return file ? 0xFF : global_file_space->error;
}
uint8_t create_on_empty_drive() {
  auto file = own(global_file_space->create("A:\\new.txt"));
  return file ? 0xFF : global_file_space->error;
}
uint8_t list_directory() {
  auto listing = own(global_file_space->open_dir());
  return listing ? 0xFF : global_file_space->error;
}
uint8_t remove_missing() {
  global_file_space->remove("C:\\missing.txt");
  return global_file_space->error;
}
uint8_t rename_missing() {
  global_file_space->rename("C:\\missing.txt", "C:\\other.txt");
  return global_file_space->error;
}
uint8_t make_existing_dir() {
  global_file_space->make_dir("C:\\twice");
  global_file_space->make_dir("C:\\twice");
  return global_file_space->error;
}
uint8_t remove_missing_dir() {
  global_file_space->remove_dir("C:\\nodir");
  return global_file_space->error;
}

TEST_F(file_classes, failures_leave_their_codes) {
  const failing_operation cases[] = {
      {"open_read of a missing file", open_missing, open_failed},
      {"create in a missing directory", create_in_missing_directory, create_failed},
      {"create on a write-protected medium", create_on_write_protected_medium, write_protected},
      {"create on a drive without medium", create_on_empty_drive, not_ready},
      {"open_dir", list_directory, not_supported},
      {"remove of a missing file", remove_missing, delete_failed},
      {"rename of a missing file", rename_missing, move_failed},
      {"make_dir of an existing directory", make_existing_dir, create_failed},
      {"remove_dir of a missing directory", remove_missing_dir, delete_failed},
  };
  for (const auto& c : cases) {
    global_file_space->error = file_ok;
    EXPECT_EQ(c.run(), c.expected) << c.what;
  }
}

TEST_F(file_classes, every_file_space_operation_reports_its_own_outcome) {
  global_file_space->remove("C:\\missing.txt");
  ASSERT_EQ(global_file_space->error, delete_failed);
  global_file_space->make_dir("C:\\made");
  EXPECT_EQ(global_file_space->error, file_ok);
  EXPECT_TRUE(fs::is_directory(in_prefix("c/made")));
  global_file_space->remove_dir("C:\\made");
  EXPECT_EQ(global_file_space->error, file_ok);
  EXPECT_FALSE(fs::exists(in_prefix("c/made")));
}

TEST_F(file_classes, rename_and_remove_reach_the_host_file) {
  put("first.txt", "payload");
  global_file_space->rename("C:\\first.txt", "C:\\second.txt");
  EXPECT_EQ(global_file_space->error, file_ok);
  EXPECT_EQ(host_text("second.txt"), "payload");
  global_file_space->remove("C:\\SECOND.TXT");
  EXPECT_EQ(global_file_space->error, file_ok);
  EXPECT_FALSE(fs::exists(in_prefix("c/second.txt")));
}

TEST_F(file_classes, readers_share_and_writers_do_not) {
  put("shared.txt", "text");
  auto first = own(global_file_space->open_read("C:\\shared.txt"));
  ASSERT_NE(first, nullptr);
  auto second = own(global_file_space->open_read("C:\\shared.txt"));
  EXPECT_NE(second, nullptr) << "read sharing";
  auto writer = own(global_file_space->open_write("C:\\shared.txt"));
  EXPECT_EQ(writer, nullptr) << "a reader refuses writers";
  EXPECT_EQ(global_file_space->error, open_failed);
  first.reset();
  second.reset();

  auto exclusive = own(global_file_space->open_write("C:\\shared.txt"));
  ASSERT_NE(exclusive, nullptr);
  EXPECT_EQ(own(global_file_space->open_read("C:\\shared.txt")), nullptr);
  EXPECT_EQ(own(global_file_space->create("C:\\shared.txt")), nullptr);
  global_file_space->remove("C:\\shared.txt");
  EXPECT_EQ(global_file_space->error, delete_failed);
  exclusive.reset();
  EXPECT_NE(own(global_file_space->open_read("C:\\shared.txt")), nullptr) << "closed again";
}

TEST_F(file_classes, an_input_stream_is_destroyed_through_its_interface) {
  put("data.bin", "abc");
  input_file* file = global_file_space->open_read("C:\\data.bin");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->size(), 3);
  EXPECT_EQ(file->rewind(), 0);
  delete file; // through the interface's virtual destructor
}

} // namespace
