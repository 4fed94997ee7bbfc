// --build and --check as a script runs them: no display, messages on stderr,
// the diskettes written on stdout, exit statuses; the diskettes judged by
// fsck.fat, mtools and QEMU.
#include "floppy_tools.h"
#include "qemu_machine.h"
#include "recording_machine.h"
#include "shell_command.h"
#include "test_folder.h"
#include "test_loop_device.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using floppy_tools::fsck_problems;
using floppy_tools::read_host_file;
using floppy_tools::read_with_mtools;
using floppy_tools::write_host_file;

// What the stand-in boot loader shows once the diskette has booted.
const std::string loader_message = "Die Bootdiskette funktioniert.";
const std::string made_message = "volmobld: Die Volumora-Diskette wurde erfolgreich erstellt.";
const char* const boot_files[] = {"kelvane.sys", "kelvane.cfg", "splash.run", "mouse.com",
                                  "ramdisk.exe"};
constexpr size_t first_header = 28;
constexpr size_t later_header = 20;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class terminal_build : public ::testing::Test {
protected:
  void SetUp() override {
    dir = empty_test_folder();
    make_recording_default_machine();
  }

  std::string path(const std::string& name) const { return (dir / name).string(); }

  // Runs a program without a display in the test's directory, on the
  // test's machine, or where environment names a prefix, on the default
  // machine it makes there; its system bus is none either way.
  int run(const std::string& program, const std::string& arguments,
          const std::string& environment = "") {
    if (environment.find("VOLMOBLD_PREFIX=") == std::string::npos)
      require_recording_machine();
    std::string command = "cd " + shell_quoted(dir.string()) +
                          " && env -u DISPLAY DBUS_SYSTEM_BUS_ADDRESS=unix:path=" +
                          shell_quoted(path("no-system-bus")) + " " + environment + " " +
                          shell_quoted(program) + " " + arguments + " >out.txt 2>err.txt";
    int status = std::system(command.c_str());
    out = read_host_file(path("out.txt"));
    err = read_host_file(path("err.txt"));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // "--floppy 'a'" for each name.
  std::string floppies(const std::vector<std::string>& names) const {
    std::string arguments;
    for (const std::string& name : names)
      arguments += " --floppy " + shell_quoted(name);
    return arguments;
  }

  std::string listed(const std::vector<std::string>& names) const {
    std::string lines;
    for (const std::string& name : names)
      lines += path(name) + "\n";
    return lines;
  }

  // A member of the payload behind a program, as unzip reads it.
  static std::string member(const std::string& program, const std::string& name) {
    return output_of("unzip -p " + shell_quoted(program) + " " + name);
  }

  // The joined data of a set's volumes, headers taken off.
  std::string joined_volumes(const std::vector<std::string>& images) {
    std::string data;
    for (size_t i = 0; i < images.size(); ++i) {
      std::string volume =
          read_with_mtools(path(images[i]), "volmo" + std::to_string(i + 1) + ".bin");
      data += volume.substr(std::min(volume.size(), i == 0 ? first_header : later_header));
    }
    return data;
  }

  // Every file on the diskettes equal to its payload member.
  void expect_payload_on(const std::string& program, const std::vector<std::string>& images) {
    for (const char* name : boot_files)
      EXPECT_TRUE(
          floppy_tools::same_bytes(read_with_mtools(path(images[0]), name), member(program, name)))
          << name;
    EXPECT_TRUE(floppy_tools::same_bytes(joined_volumes(images), member(program, "volmo.exe")));
    for (const std::string& image : images)
      EXPECT_EQ(fsck_problems(path(image)), "") << image;
  }

  fs::path dir;
  std::string out, err;
};

TEST_F(terminal_build, builds_a_sound_boot_diskette_without_a_display) {
  const std::string image = "Diskette für Anna.img";
  ASSERT_EQ(run(VOLMOBLD_PATH, "--build" + floppies({image})), 0) << err;
  EXPECT_EQ(out, listed({image}));
  // Not a terminal: no progress line, only the message of the success box.
  EXPECT_EQ(err.rfind(made_message, 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  expect_payload_on(VOLMOBLD_PATH, {image});

  qemu_machine pc(qemu_machine::floppy(path(image)), dir.string());
  EXPECT_TRUE(pc.wait_for_screen(loader_message)) << pc.screen_text();

  EXPECT_EQ(run(VOLMOBLD_PATH, "--check" + floppies({image})), 0) << out;
  EXPECT_TRUE(contains(out, path(image) + ": Bootdiskette in Ordnung\n")) << out;
  EXPECT_EQ(err, "");
}

TEST_F(terminal_build, speaks_english_when_asked_for_and_quiet_says_nothing) {
  ASSERT_EQ(run(VOLMOBLD_PATH, "--build --floppy a.img --language=en", "LANG=en_US.UTF-8"), 0);
  EXPECT_EQ(err.rfind("volmobld: The Volumora diskette has been created successfully.", 0), 0u)
      << err;
  ASSERT_EQ(run(VOLMOBLD_PATH, "--build --floppy c.img", "LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8"), 0);
  EXPECT_EQ(err.rfind("volmobld: Die Volumora-Diskette wurde erfolgreich erstellt.", 0), 0u) << err;
  ASSERT_EQ(run(VOLMOBLD_PATH, "--build --quiet --floppy b.img"), 0);
  EXPECT_EQ(err, "");
  EXPECT_EQ(out, listed({"b.img"}));
}

// On a terminal the progress line is drawn in place and cleared again.
TEST_F(terminal_build, draws_a_progress_line_only_on_a_terminal) {
  std::string command = "cd " + shell_quoted(dir.string()) + " && env -u DISPLAY script -qec " +
                        shell_quoted(shell_quoted(VOLMOBLD_PATH) + " --build --floppy a.img") +
                        " /dev/null";
  command_result result = run_command(command);
  ASSERT_EQ(result.status, 0) << result.output;
  // Before the first file only the per cent: no empty file name.
  EXPECT_TRUE(contains(result.output, "\rvolmobld: 0%\033[K")) << result.output;
  EXPECT_FALSE(contains(result.output, "volmobld:  ")) << result.output;
  EXPECT_TRUE(contains(result.output, "\rvolmobld: volmo.exe ")) << result.output;
  EXPECT_TRUE(contains(result.output, "volmo.exe 100%")) << result.output;
  EXPECT_TRUE(contains(result.output, "\r\033[K" + made_message)) << result.output;
}

TEST_F(terminal_build, the_machines_first_floppy_drive_without_floppy) {
  std::string prefix = path("prefix");
  ASSERT_EQ(run(VOLMOBLD_PATH, "--build --quiet", "VOLMOBLD_PREFIX=" + shell_quoted(prefix)), 0)
      << err;
  EXPECT_EQ(out, prefix + "/floppy-a.img\n");
  EXPECT_EQ(run(VOLMOBLD_PATH, "--check", "VOLMOBLD_PREFIX=" + shell_quoted(prefix)), 0) << out;
  EXPECT_EQ(why_restarts_are_not_recorded(prefix), prefix + "/machine.ini says restart = system")
      << "the default machine the program made";
}

// A payload whose volmo.exe needs three 720 KB diskettes.
class volume_set : public terminal_build {
protected:
  void SetUp() override {
    terminal_build::SetUp();
    floppy_tools::make_image("mkfs.fat", path("a.img"), 720);
  }
  int build(const std::vector<std::string>& images) {
    return run(SET_PROGRAM, "--build" + floppies(images));
  }
  int check(const std::vector<std::string>& images) {
    return run(SET_PROGRAM, "--check" + floppies(images));
  }
};

TEST_F(volume_set, spans_three_images_made_blank_at_the_first_ones_size) {
  ASSERT_EQ(build({"a.img", "b.img", "c.img"}), 0) << err;
  EXPECT_EQ(out, listed({"a.img", "b.img", "c.img"}));
  EXPECT_EQ(fs::file_size(path("b.img")), 720u * 1024);
  EXPECT_EQ(fs::file_size(path("c.img")), 720u * 1024);
  expect_payload_on(SET_PROGRAM, {"a.img", "b.img", "c.img"});
  EXPECT_EQ(check({"a.img", "b.img", "c.img"}), 0) << out;
  EXPECT_TRUE(contains(out, "Satz: Bootdiskette in Ordnung")) << out;
}

// A first image with 349 KB free: the boot files and what fits of the
// program go there, the rest onto the second image, made blank.
TEST_F(volume_set, a_partly_used_first_image_spans_onto_the_second) {
  floppy_tools::make_image("mkfs.fat", path("a.img"), 1440);
  const std::string filler((2847 - 698) * 512, 'F');
  write_host_file(path("filler"), filler);
  ASSERT_EQ(floppy_tools::run("mcopy -i " + shell_quoted(path("a.img")) + " " +
                              shell_quoted(path("filler")) + " ::FILLER")
                .status,
            0);
  ASSERT_EQ(build({"a.img", "b.img"}), 0) << err;
  EXPECT_EQ(out, listed({"a.img", "b.img"}));
  EXPECT_EQ(floppy_tools::list_with_mtools(path("b.img")), std::vector<std::string>{"volmo2.bin"});
  expect_payload_on(SET_PROGRAM, {"a.img", "b.img"});
  EXPECT_TRUE(read_with_mtools(path("a.img"), "FILLER") == filler);
  EXPECT_EQ(check({"a.img", "b.img"}), 0) << out;
  EXPECT_TRUE(contains(out, "Satz: Bootdiskette in Ordnung")) << out;
}

// The progress line names the diskette of the set, as far as it is known.
TEST_F(volume_set, the_progress_line_names_the_diskette_of_the_set) {
  command_result result = run_command(
      "cd " + shell_quoted(dir.string()) + " && env -u DISPLAY script -qec " +
      shell_quoted(shell_quoted(SET_PROGRAM) + " --build" + floppies({"a.img", "b.img", "c.img"})) +
      " /dev/null");
  ASSERT_EQ(result.status, 0) << result.output;
  for (int diskette = 1; diskette <= 3; ++diskette)
    EXPECT_TRUE(contains(result.output, "%, Diskette " + std::to_string(diskette) + " von 3"))
        << diskette << ": " << result.output;
}

TEST_F(volume_set, check_names_wrong_order_missing_and_foreign_volumes) {
  ASSERT_EQ(build({"a.img", "b.img", "c.img"}), 0) << err;
  floppy_tools::make_image("mkfs.fat", path("x.img"), 720);
  ASSERT_EQ(build({"x.img", "y.img", "z.img"}), 0) << err;
  const struct {
    std::vector<std::string> images;
    std::string finding;
  } cases[] = {
      {{"a.img", "c.img", "b.img"},
       "Bände in falscher Reihenfolge: Band 1 auf Diskette 1, Band 3 auf Diskette 2, Band 2 "
       "auf Diskette 3"},
      {{"a.img", "c.img"}, "Band 2 fehlt\n"},
      {{"a.img", "b.img"}, "Band 3 fehlt"},
      {{"a.img", "y.img", "c.img"}, path("y.img") + ": volmo2.bin: ein Band eines anderen Satzes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.finding);
    EXPECT_EQ(check(c.images), 1) << out;
    EXPECT_TRUE(contains(out, c.finding)) << out;
    EXPECT_FALSE(contains(out, "Bootdiskette in Ordnung")) << out;
  }
}

TEST_F(volume_set, too_few_floppies_end_the_build_with_how_to_give_one) {
  EXPECT_EQ(build({"a.img", "b.img"}), 1);
  EXPECT_EQ(out, "");
  EXPECT_TRUE(contains(err, "volmobld: der Satz braucht Diskette #3: geben Sie sie mit einem "
                            "weiteren --floppy PFAD an\n"))
      << err;
  for (const char* image : {"a.img", "b.img"})
    EXPECT_EQ(fsck_problems(path(image)), "") << image;
}

// Volume 2 of another set, and a changed byte in volume 3's data.
TEST_F(volume_set, check_finds_changed_bytes_in_later_volumes) {
  ASSERT_EQ(build({"a.img", "b.img", "c.img"}), 0) << err;
  const struct {
    std::string image;
    size_t offset; // in the volume file
    std::string finding;
  } cases[] = {
      {"b.img", 4, path("b.img") + ": volmo2.bin: ein Band eines anderen Satzes"},
      {"c.img", 25, path("c.img") + ": volmo3.bin: weicht ab Offset 25 (Sektor "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.finding);
    std::string sound = read_host_file(path(c.image));
    size_t at = sound.find(std::string("\x3C\x20\xA6\xE5", 4));
    ASSERT_NE(at, std::string::npos);
    std::string damaged = sound;
    damaged[at + c.offset] = static_cast<char>(damaged[at + c.offset] ^ 0x5A);
    write_host_file(path(c.image), damaged);
    EXPECT_EQ(check({"a.img", "b.img", "c.img"}), 1) << out;
    EXPECT_TRUE(contains(out, c.finding)) << out;
    write_host_file(path(c.image), sound);
  }
}

// A loop device over an image stands in for a floppy drive.
class on_a_device : public terminal_build {
protected:
  // The device over image, in device; false when the machine gives none.
  bool attach(const std::string& image) {
    if (!loop.attach(path(image)))
      return false;
    device = loop.node();
    return true;
  }
  test_loop_device loop;
  std::string device;
};

// What the host cached of the device is not what the check reads: the
// device is held open (so its cached pages outlive each reader), read
// through, then a byte is changed in the image behind it; the check finds it.
TEST_F(on_a_device, check_reads_the_medium_not_the_cache) {
  ASSERT_EQ(run(VOLMOBLD_PATH, "--build --quiet --floppy a.img"), 0) << err;
  if (!attach("a.img"))
    GTEST_SKIP() << loop.why_not();
  EXPECT_EQ(run(VOLMOBLD_PATH, "--check --floppy " + device), 0) << out;
  std::string image = read_host_file(path("a.img"));
  std::string loader = read_with_mtools(path("a.img"), "kelvane.sys");
  size_t at = image.find(loader.substr(0, 64));
  ASSERT_NE(at, std::string::npos);
  char flipped[8];
  snprintf(flipped, sizeof flipped, "\\%03o", static_cast<uint8_t>(image[at + 5] ^ 0x5A));
  std::string held = "exec 3<" + device + " && dd if=" + device +
                     " of=/dev/null bs=512 2>/dev/null && printf '" + flipped +
                     "' | dd of=" + shell_quoted(path("a.img")) +
                     " bs=1 seek=" + std::to_string(at + 5) + " conv=notrunc 2>/dev/null && ";
  EXPECT_EQ(run("/bin/sh", "-c " + shell_quoted(held + shell_quoted(VOLMOBLD_PATH) +
                                                " --check --floppy " + device)),
            1)
      << out << err;
  EXPECT_TRUE(contains(out, device + ": kelvane.sys: weicht ab Offset 5 (Sektor " +
                                std::to_string((at + 5) / 512) + ")"))
      << out;
}

// A device larger than a diskette given as a later diskette of a set is
// refused before anything is written.
TEST_F(on_a_device, a_set_refuses_a_device_larger_than_a_diskette) {
  ASSERT_EQ(floppy_tools::run("mkfs.fat -C " + shell_quoted(path("stick.img")) + " 5120").status,
            0);
  floppy_tools::make_image("mkfs.fat", path("a.img"), 1440);
  std::string before = read_host_file(path("a.img"));
  if (!attach("stick.img"))
    GTEST_SKIP() << loop.why_not();
  EXPECT_EQ(run(VOLMOBLD_PATH, "--build --floppy a.img --floppy " + device), 1);
  EXPECT_EQ(err.rfind("volmobld: " + device + ": ", 0), 0u) << err;
  EXPECT_EQ(out, "");
  EXPECT_EQ(read_host_file(path("a.img")), before);
}

// Each failure ends the build with the catalogue's message and status 1;
// what is there stays a sound file system.
TEST_F(terminal_build, each_failure_says_its_message_and_leaves_the_image_clean) {
  floppy_tools::make_image("mkfs.fat", path("protected.img"), 1440);
  chmod(path("protected.img").c_str(), 0444);
  floppy_tools::make_image("mkfs.fat", path("full.img"), 1440);
  // One cluster is left: the first boot file fits, the second does not.
  floppy_tools::write_host_file(path("filler"), std::string((2847 - 1) * 512, 'F'));
  ASSERT_EQ(floppy_tools::run("mcopy -i " + shell_quoted(path("full.img")) + " " +
                              shell_quoted(path("filler")) + " ::FILLER")
                .status,
            0);
  const struct {
    const char* program;
    std::string image;
    std::string message;
  } cases[] = {
      {VOLMOBLD_PATH, "missing/a.img",
       "volmobld: missing/a.img: leeres Diskettenabbild kann nicht angelegt werden: der Ordner "
       "existiert nicht\n"},
      {VOLMOBLD_PATH, "protected.img",
       "volmobld: Die Diskette in Laufwerk " + path("protected.img") +
           " ist schreibgeschützt.\nvolmobld: Fehler bei Erstellung der Bootdiskette\n"},
      // Found before sector 0 is written: the image stays as it was.
      {VOLMOBLD_PATH, "full.img",
       "volmobld: Auf dem Datenträger steht nicht genügend Speicherplatz zur Verfügung.\n"},
      {SHORT_PROGRAM, "short.img",
       "volmobld: Datei mouse.com nicht gefunden.\nvolmobld: Fehler bei Erstellung der "
       "Bootdiskette\n"},
  };
  const std::string full_before = read_host_file(path("full.img"));
  // --quiet keeps the failures.
  for (const char* quiet : {"", " --quiet"})
    for (const auto& c : cases) {
      SCOPED_TRACE(c.image + quiet);
      EXPECT_EQ(run(c.program, "--build" + std::string(quiet) + floppies({c.image})), 1);
      EXPECT_EQ(err, c.message);
      EXPECT_EQ(out, "");
      if (fs::exists(path(c.image))) {
        EXPECT_EQ(fsck_problems(path(c.image)), "");
      }
    }
  EXPECT_FALSE(fs::exists(path("missing")));
  EXPECT_TRUE(read_host_file(path("full.img")) == full_before) << "the full diskette was written";
}

TEST_F(terminal_build, wrong_command_lines_exit_with_2) {
  for (const char* arguments : {"--build --check", "--build --uninstall", "--check -reboot",
                                "--build=yes", "--floppy a.img --floppy b.img", "--bild --check"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(run(VOLMOBLD_PATH, arguments), 2);
    EXPECT_TRUE(contains(err, "„volmobld --help“ gibt weitere Informationen.")) << err;
  }
  EXPECT_FALSE(fs::exists(path("a.img")));
  EXPECT_EQ(run(VOLMOBLD_PATH, "--check --floppy none.img"), 1);
  EXPECT_EQ(err, "volmobld: none.img: Datei nicht gefunden\n");
  EXPECT_FALSE(fs::exists(path("none.img")));
}

// Bytes changed on the diskette: where the file lies is found through
// mtools' own view of the image (the file's content found in the image).
class flipped_byte : public terminal_build {
protected:
  void SetUp() override {
    terminal_build::SetUp();
    ASSERT_EQ(run(VOLMOBLD_PATH, "--build --quiet --floppy a.img"), 0) << err;
    sound = read_host_file(path("a.img"));
  }
  // Where a file's first bytes lie in the image.
  size_t start_of(const std::string& name) {
    std::string content = read_with_mtools(path("a.img"), name);
    size_t at = sound.find(content.substr(0, std::min<size_t>(content.size(), 64)));
    EXPECT_NE(at, std::string::npos) << name;
    return at;
  }
  // Flips byte offset of file (or of the disk for ""), checks, restores.
  std::string check_flipped(const std::string& file, size_t offset) {
    size_t at = (file.empty() ? 0 : start_of(file)) + offset;
    std::string damaged = sound;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
    write_host_file(path("a.img"), damaged);
    int status = run(VOLMOBLD_PATH, "--check --floppy a.img");
    write_host_file(path("a.img"), sound);
    EXPECT_EQ(status, 1) << out;
    EXPECT_EQ(read_host_file(path("a.img")), sound);
    return out;
  }
  std::string sector_of(const std::string& file, size_t offset) {
    return std::to_string((start_of(file) + offset) / 512);
  }
  std::string sound;
};

TEST_F(flipped_byte, in_each_boot_file_is_named_with_file_and_offset) {
  for (const char* name : boot_files) {
    SCOPED_TRACE(name);
    std::string report = check_flipped(name, 5);
    EXPECT_TRUE(contains(report, path("a.img") + ": " + name + ": weicht ab Offset 5 (Sektor " +
                                     sector_of(name, 5) + ") von den Nutzdaten ab"))
        << report;
  }
}

TEST_F(flipped_byte, in_the_volume_header_and_data_and_the_boot_code) {
  const struct {
    std::string file;
    size_t offset;
    std::string finding;
  } cases[] = {
      {"volmo1.bin", 0, "volmo1.bin: kein Bandkopf an Offset 0"},
      {"volmo1.bin", 8, "volmo1.bin: Bandnummer"},
      {"volmo1.bin", 12, "volmo1.bin: Länge"},
      {"volmo1.bin", 16, "volmo1.bin: Adler-32"},
      {"volmo1.bin", 20, "Summe"},
      {"volmo1.bin", 30, "volmo1.bin: weicht ab Offset 30 (Sektor "},
      {"", 100, "Bootsektor: nicht der Startcode des Programms ab Offset 100 (Sektor 0)"},
      {"", 1, "Bootsektor: nicht der Startcode des Programms ab Offset 1 (Sektor 0)"},
      {"", 510, "Bootsektor: kein 55 AA an Offset 510 (Sektor 0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.finding);
    std::string report = check_flipped(c.file, c.offset);
    EXPECT_TRUE(contains(report, c.finding)) << report;
    if (!c.file.empty() && c.offset != 20) {
      EXPECT_TRUE(contains(report, "Offset " + std::to_string(c.offset) + " (Sektor " +
                                       sector_of(c.file, c.offset) + ")"))
          << report;
    }
  }
}

TEST_F(flipped_byte, another_programs_file_is_no_fault) {
  write_host_file(path("notes.txt"), "Notizen\n");
  ASSERT_EQ(floppy_tools::run("mcopy -i " + shell_quoted(path("a.img")) + " " +
                              shell_quoted(path("notes.txt")) + " ::NOTES.TXT")
                .status,
            0);
  EXPECT_EQ(run(VOLMOBLD_PATH, "--check --floppy a.img"), 0) << out;
}

// A check says its verdict last, sound or not; a file that is no diskette
// is its finding, not a refusal to look.
TEST_F(terminal_build, check_ends_with_a_verdict_either_way) {
  write_host_file(path("notes.txt"), "Notizen, keine Diskette.\n");
  EXPECT_EQ(run(VOLMOBLD_PATH, "--check --floppy notes.txt"), 1);
  EXPECT_EQ(out, path("notes.txt") + ": Diskette: kein FAT-Dateisystem\n" + path("notes.txt") +
                     ": Bootdiskette nicht in Ordnung\n");
  EXPECT_EQ(err, "");
  EXPECT_EQ(read_host_file(path("notes.txt")), "Notizen, keine Diskette.\n");
  ASSERT_EQ(run(VOLMOBLD_PATH, "--build --quiet --floppy a.img"), 0) << err;
  EXPECT_EQ(run(VOLMOBLD_PATH, "--check --floppy a.img"), 0) << out;
  EXPECT_TRUE(contains(out, "\n" + path("a.img") + ": Bootdiskette in Ordnung\n")) << out;
}

// A machine.ini that cannot be read fails the job (1); only a wrong command
// line is 2, also on a broken machine.
TEST_F(terminal_build, a_broken_machine_fails_the_job_with_1) {
  const std::string broken = path("broken");
  fs::create_directories(broken);
  write_host_file(broken + "/machine.ini", "[drives]\nA = floppy\n");
  for (const char* arguments : {"--build --floppy a.img", "--check --floppy a.img", ""}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(run(VOLMOBLD_PATH, arguments, "VOLMOBLD_PREFIX=" + shell_quoted(broken)), 1);
    EXPECT_TRUE(contains(err, "machine.ini")) << err;
  }
  EXPECT_FALSE(fs::exists(path("a.img")));
}

// Volume files as a hostile diskette may carry them beside a sound set: the
// check ends, in a report of a few lines, whatever names and headers say.
class hostile_diskette : public terminal_build {
protected:
  void SetUp() override {
    terminal_build::SetUp();
    ASSERT_EQ(run(VOLMOBLD_PATH, "--build --quiet --floppy a.img"), 0) << err;
    sound = read_host_file(path("a.img"));
    identifier = read_with_mtools(path("a.img"), "volmo1.bin").substr(4, 4);
    program_size = static_cast<uint32_t>(member(VOLMOBLD_PATH, "volmo.exe").size());
  }

  // A later volume of the diskette's set, consistent in itself.
  std::string volume(uint32_t number, const std::string& data) const {
    std::string header = "\x3C\x20\xA6\xE5" + identifier;
    for (uint32_t field :
         {number, static_cast<uint32_t>(data.size()),
          static_cast<uint32_t>(adler32(1, reinterpret_cast<const Bytef*>(data.data()),
                                        static_cast<uInt>(data.size())))})
      for (int shift = 0; shift < 32; shift += 8)
        header += static_cast<char>(field >> shift & 0xFF);
    return header + data;
  }

  // The check's exit status, at most 100000 bytes of its report kept; 124
  // when it did not end within a minute.
  int check_bounded() {
    int status = std::system(
        ("cd " + shell_quoted(dir.string()) +
         " && exec bash -c 'timeout 60 env -u DISPLAY \"$0\" --check --floppy a.img "
         "2>err.txt | head -c 100000 >out.txt; exit ${PIPESTATUS[0]}' " +
         shell_quoted(VOLMOBLD_PATH))
            .c_str());
    out = read_host_file(path("out.txt"));
    err = read_host_file(path("err.txt"));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string sound, identifier;
  uint32_t program_size = 0;
};

TEST_F(hostile_diskette, ends_with_a_short_report_whatever_the_volumes_claim) {
  const std::string data(117, 'V');
  const std::string beyond = "eine Bandnummer außerhalb von 1 bis " + std::to_string(program_size);
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files; // in the order written
    std::vector<std::string> findings;
  } cases[] = {
      {"the highest number a name can carry",
       {{"volmo4294967295.bin", volume(4294967295u, data)}},
       {"volmo4294967295.bin: " + beyond}},
      {"a number beyond what the set can hold",
       {{"volmo" + std::to_string(program_size + 1) + ".bin", volume(program_size + 1, data)}},
       {beyond}},
      {"number 0", {{"volmo0.bin", volume(0, data)}}, {"volmo0.bin: " + beyond}},
      {"numbers that skip",
       {{"volmo3.bin", volume(3, data)}, {"volmo7.bin", volume(7, data)}},
       {"Band 2 fehlt\n", "Bände 4 bis 6 fehlen\n"}},
      {"the most a set can hold, far beyond the rest",
       {{"volmo" + std::to_string(program_size) + ".bin", volume(program_size, data)}},
       {"Bände 2 bis " + std::to_string(program_size - 1) + " fehlen\n"}},
      {"two files with one number",
       {{"volmo2.bin", volume(2, data)}, {"volmo02.bin", volume(2, data)}},
       {"volmo02.bin: Band 2 ein zweites Mal: volmo2.bin auf Diskette 1 ist Band 2"}},
      {"a header whose number is not the name's",
       {{"volmo5.bin", volume(6, data)}},
       {"volmo5.bin: Bandnummer 6 in der Datei von Band 5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_host_file(path("a.img"), sound);
    for (const auto& [name, bytes] : c.files)
      floppy_tools::write_with_mtools(path("a.img"), name, bytes);
    EXPECT_EQ(check_bounded(), 1) << out.substr(0, 2000);
    for (const std::string& finding : c.findings)
      EXPECT_TRUE(contains(out, finding)) << finding << "\n" << out.substr(0, 2000);
    EXPECT_LT(std::count(out.begin(), out.end(), '\n'), 20) << out.substr(0, 2000);
    EXPECT_TRUE(contains(out, path("a.img") + ": Bootdiskette nicht in Ordnung\n")) << out;
    EXPECT_EQ(err, "");
  }
}

} // namespace
