// What the media tests share: the program run as a script runs it, without
// a display, in the test's own folder on the test's recording machine, its
// standard output and error kept.
#ifndef TESTS_BUILDER_MEDIA_MEDIA_RUN_H
#define TESTS_BUILDER_MEDIA_MEDIA_RUN_H

#include "floppy_tools.h"
#include "recording_machine.h"
#include "shell_command.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class media_run : public ::testing::Test {
protected:
  void SetUp() override {
    dir = empty_test_folder();
    make_recording_default_machine();
  }

  std::string path(const std::string& name) const { return (dir / name).string(); }

  // The exit status; out and err get what the program said.
  int run(const std::string& program, const std::string& arguments,
          const std::string& environment = "") {
    require_recording_machine();
    std::string command = "cd " + shell_quoted(dir.string()) +
                          " && env -u DISPLAY TMPDIR=" + shell_quoted(dir.string()) + " " +
                          environment + " " + shell_quoted(program) + " " + arguments +
                          " >out.txt 2>err.txt";
    int status = std::system(command.c_str());
    out = floppy_tools::read_host_file(path("out.txt"));
    err = floppy_tools::read_host_file(path("err.txt"));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path dir;
  std::string out, err;
};

#endif
