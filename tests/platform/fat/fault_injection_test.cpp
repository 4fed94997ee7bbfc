// A set of files written onto a diskette while one host call after the other
// fails, writes short or stops the process: the call fails with the right
// code, fsck.fat finds at most what a stop in flight may leave, and every
// other file reads back intact.
#include "floppy_tools.h"
#include "host_faults.h"
#include "temporary_machine.h"

#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace floppy_tools;
using host_faults::fault;
using host_faults::injection;

namespace {

struct kept_file {
  const char* name;
  size_t size;
};

// On the diskette before the run; the run never touches them.
const kept_file kept[] = {{"KEEP1.TXT", 700}, {"KEEP2.BIN", 5000}, {"SUB/KEEP3.TXT", 1300}};

struct new_file {
  const char* name; // as the program names it
  const char* mtools_name;
  size_t size;
};

const new_file written[] = {
    {"A:\\NEWDIR\\FIRST.BIN", "NEWDIR/FIRST.BIN", 9000},
    {"A:\\SECOND.TXT", "SECOND.TXT", 1500},
    {"A:\\SUB\\THIRD.BIN", "SUB/THIRD.BIN", 20000},
};

// What the run did: everything, or up to the first call that failed.
struct run_result {
  bool completed = false;
  DWORD error = ERROR_SUCCESS;
};

// Writes the file in pieces of at most 4096 bytes, so the 9000-byte FIRST.BIN takes three
// WriteFile calls (4096, 4096, 808). A piece counts as failed if WriteFile returns false or
// reports fewer bytes than asked. The content is pattern(size, seed), so a reader can rebuild it
// from the seed alone.
bool write_whole(const new_file& file, uint32_t seed) {
  HANDLE h = CreateFileA(file.name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE)
    return false;
  std::string content = pattern(file.size, seed);
  bool ok = true;
  for (size_t at = 0; ok && at < content.size(); at += 4096) {
    // For THIRD.BIN's 20000 bytes the pieces are four of 4096 and a last one of 20000 - 16384 =
    // 3616.
    DWORD piece = static_cast<DWORD>(std::min<size_t>(4096, content.size() - at)), done = 0;
    ok = WriteFile(h, content.data() + at, piece, &done, nullptr) && done == piece;
  }
  // The error of the failing write is saved before CloseHandle and restored after it, so the
  // caller's GetLastError reports that write and not the close.
  DWORD error = GetLastError();
  CloseHandle(h);
  SetLastError(error);
  return ok;
}

// Makes NEWDIR, writes the three files in order (FIRST.BIN needs NEWDIR, THIRD.BIN needs the SUB
// made in SetUp), then deletes OLD.TXT. The first step that fails stops every later one through
// ok, and its error is read at once with GetLastError.
run_result write_the_set() {
  run_result result;
  bool ok = CreateDirectoryA("A:\\NEWDIR", nullptr);
  for (size_t i = 0; ok && i < std::size(written); ++i)
    ok = write_whole(written[i], static_cast<uint32_t>(100 + i));
  ok = ok && DeleteFileA("A:\\OLD.TXT");
  result.completed = ok;
  result.error = ok ? ERROR_SUCCESS : GetLastError();
  return result;
}

class fault_injection_test : public ::testing::Test {
protected:
  // Builds a 1440 KB image with SUB, the kept files and OLD.TXT, then saves its bytes in pristine,
  // so each run can start again from exactly this disk.
  void SetUp() override {
    make_image("mkfs.fat", image(), 1440);
    ASSERT_EQ(run("mmd -i " + shell_quoted(image()) + " ::SUB").status, 0);
    for (size_t i = 0; i < std::size(kept); ++i)
      write_with_mtools(image(), kept[i].name, pattern(kept[i].size, static_cast<uint32_t>(i)));
    write_with_mtools(image(), "OLD.TXT", pattern(2500, 50));
    pristine = read_host_file(image());
    // The image is mounted as drive A only after pristine is taken, so pristine holds only what
    // mkfs.fat and mtools wrote.
    platform::machine::make_current(prefix.load(machine_ini("A = floppy:a.img\n")));
    // The share table looks at the program's own file once; not part of a run.
    CloseHandle(CreateFileA("A:\\KEEP1.TXT", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  }

  std::string image() const { return prefix.host("a.img"); }

  // Restores the pristine image and runs the whole set with nth 0 to count the host calls; the run
  // has to complete. The tests then strike each call from 1 up to this count.
  int calls_of_a_run(fault kind) {
    write_host_file(image(), pristine);
    injection counting(kind, 0);
    EXPECT_TRUE(write_the_set().completed);
    return counting.counted();
  }

  // Each kept file was written with its index as seed, so the same pattern is rebuilt here to
  // compare byte for byte.
  void expect_kept_files_intact() const {
    for (size_t i = 0; i < std::size(kept); ++i)
      EXPECT_TRUE(same_bytes(read_with_mtools(image(), kept[i].name),
                             pattern(kept[i].size, static_cast<uint32_t>(i))))
          << kept[i].name;
  }

  // Reads through mtools_name with seed 100 + index, the same seeds write_the_set uses.
  void expect_written_files_intact() const {
    for (size_t i = 0; i < std::size(written); ++i)
      EXPECT_TRUE(same_bytes(read_with_mtools(image(), written[i].mtools_name),
                             pattern(written[i].size, static_cast<uint32_t>(100 + i))))
          << written[i].name;
  }

  temporary_prefix prefix;
  std::string pristine;
};

// For EIO and then ENOSPC, each counted call fails in its own run on a fresh copy of the pristine
// image.
TEST_F(fault_injection_test, every_failing_call_fails_cleanly) {
  for (fault kind : {fault::fail_eio, fault::fail_enospc}) {
    int calls = calls_of_a_run(kind);
    // A count of 20 or fewer stops the test before any call is struck.
    ASSERT_GT(calls, 20);
    for (int nth = 1; nth <= calls; ++nth) {
      SCOPED_TRACE((kind == fault::fail_eio ? "EIO at call " : "ENOSPC at call ") +
                   std::to_string(nth));
      write_host_file(image(), pristine);
      run_result result;
      std::string struck;
      {
        // The injection lives only inside this block, so fsck and the mtools reads below run with
        // no fault.
        injection failing(kind, nth);
        result = write_the_set();
        // struck names the host call that failed; it selects the Win32 error expected below.
        struck = failing.struck();
      }
      ASSERT_FALSE(struck.empty());
      // A failure the layer can do without (a second look at a file it has
      // just made) may pass unnoticed; the files then are all there.
      if (result.completed)
        expect_written_files_intact();
      else
        EXPECT_EQ(result.error,
                  host_faults::expected_win32_error(struck, kind == fault::fail_eio ? EIO : ENOSPC))
            << struck;
      EXPECT_EQ(fsck_problems(image()), "") << struck;
      expect_kept_files_intact();
      // Stops at the first call that fails a check, so the output holds one trace instead of one
      // for each later call.
      if (HasFailure())
        return;
    }
  }
}

// Every run must complete with all files intact, so a short host write has to be carried on by the
// layer and not reported as a failure.
TEST_F(fault_injection_test, short_writes_are_carried_on) {
  int calls = calls_of_a_run(fault::short_write);
  for (int nth = 1; nth <= calls; ++nth) {
    SCOPED_TRACE("short write at call " + std::to_string(nth));
    write_host_file(image(), pristine);
    {
      injection shortening(fault::short_write, nth);
      EXPECT_TRUE(write_the_set().completed);
    }
    EXPECT_EQ(fsck_problems(image()), "");
    expect_kept_files_intact();
    expect_written_files_intact();
    if (HasFailure())
      return;
  }
}

// Each run goes in a forked child, so the stop ends only the child. The parent checks that the
// child died by SIGKILL, then accepts only those fsck findings that a stop may leave on the three
// new files.
TEST_F(fault_injection_test, a_stop_at_any_write_leaves_no_damage) {
  int calls = calls_of_a_run(fault::stop_process);
  for (int nth = 1; nth <= calls; ++nth) {
    SCOPED_TRACE("stopped before write " + std::to_string(nth));
    write_host_file(image(), pristine);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      injection stopping(fault::stop_process, nth);
      write_the_set();
      // Reached only if the stop never fired; the parent's SIGKILL check then fails.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    std::istringstream findings(fsck_findings(image()));
    for (std::string line; std::getline(findings, line);)
      EXPECT_TRUE(benign_after_a_stop(line, {"/NEWDIR/FIRST.BIN", "/SECOND.TXT", "/SUB/THIRD.BIN"}))
          << line;
    expect_kept_files_intact();
    if (HasFailure())
      return;
  }
}

// A host directory as a drive: the host's own errors, a full disk above all.
TEST_F(fault_injection_test, host_drive_writes_report_the_host_errors) {
  // written means WriteFile succeeds and all 10000 bytes land in the host file. error is checked
  // only when written is false.
  struct write_case {
    fault kind;
    bool written;
    DWORD error;
  };
  const write_case cases[] = {
      {fault::fail_enospc, false, ERROR_DISK_FULL},
      {fault::fail_eio, false, ERROR_GEN_FAILURE},
      {fault::short_write, true, ERROR_SUCCESS},
  };
  prefix.make_directory("drive_c");
  platform::machine::make_current(prefix.load(machine_ini("C = fixed:drive_c\n")));
  const std::string content = pattern(10000, 7);
  for (const write_case& c : cases) {
    // CREATE_ALWAYS truncates OUT.BIN, so each case starts from an empty file whatever the case
    // before it left.
    HANDLE h = CreateFileA("C:\\OUT.BIN", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    BOOL ok = FALSE;
    {
      // With nth 1 the first host call under the injection is struck, and it has to be pwrite.
      injection failing(c.kind, 1);
      ok = WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &done, nullptr);
      EXPECT_EQ(failing.struck(), "pwrite");
    }
    // Read before CloseHandle, which could set a different last error.
    DWORD error = GetLastError();
    CloseHandle(h);
    EXPECT_EQ(ok, c.written ? TRUE : FALSE);
    if (!c.written) {
      EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(done, c.written ? content.size() : 0u);
    // A failed write has to leave the host file empty; a short one has to leave the whole content.
    EXPECT_TRUE(same_bytes(prefix.content("drive_c/OUT.BIN"), c.written ? content : ""));
  }
}

} // namespace
