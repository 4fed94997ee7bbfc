// A folder of the running test's own, under the test program's HOME.
#ifndef TESTS_TEST_FOLDER_H
#define TESTS_TEST_FOLDER_H

#include <filesystem>

// HOME/<the running test's name>, emptied and made again: what a test left
// there in an earlier run is gone, and no two tests of a program share it.
std::filesystem::path empty_test_folder();

#endif
