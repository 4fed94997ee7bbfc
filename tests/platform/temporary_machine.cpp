#include "temporary_machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// Below the prefix the test runner gives this test program, one directory
// per test process, so tests may run side by side.
temporary_prefix::temporary_prefix() {
  const char* base = std::getenv("VOLMOBLD_PREFIX");
  std::string parent = base != nullptr && *base != '\0' ? base : fs::temp_directory_path().string();
  fs::create_directories(parent);
  std::string pattern = parent + "/t-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("no temporary prefix below " + parent);
  path_ = pattern;
}

temporary_prefix::~temporary_prefix() {
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void temporary_prefix::put(const std::string& relative, const std::string& content) const {
  fs::create_directories(fs::path(host(relative)).parent_path());
  std::ofstream(host(relative), std::ios::binary) << content;
}

std::string temporary_prefix::content(const std::string& relative) const {
  std::ifstream in(host(relative), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void temporary_prefix::make_directory(const std::string& relative) const {
  fs::create_directories(host(relative));
}

platform::machine temporary_prefix::load(const std::string& ini_text) const {
  put("machine.ini", ini_text);
  platform::machine m;
  platform::machine_error error;
  bool loaded = platform::machine::load(path_, &m, &error);
  EXPECT_TRUE(loaded) << error.file << ":" << error.line << ": " << error.message;
  return m;
}

std::string machine_ini(const std::string& drive_lines, const std::string& family) {
  return "[system]\nfamily = " + family +
         "\ncodepage = utf-8\nwindows = C:\\WINDOWS\ndesktop = C:\\Desktop\n"
         "shutdown = allowed\nrestart = record\n\n[drives]\n" +
         drive_lines;
}
