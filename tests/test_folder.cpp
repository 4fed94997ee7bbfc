#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

std::filesystem::path empty_test_folder() {
  std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) /
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}
