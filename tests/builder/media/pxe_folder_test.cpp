// --build --pxe and --check --pxe as a script runs them: the folder's
// loaders as Debian's packages have them, its configurations, its diskette
// image judged by fsck.fat and mtools; which folders it may go into; a
// missing loader named with its package; and a failed run that leaves no
// folder behind that looks complete.
#include "media_run.h"
#include "floppy_tools.h"
#include "recording_machine.h"
#include "shell_command.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using floppy_tools::read_host_file;
using floppy_tools::read_with_mtools;

const char* const diskette_files[] = {"kelvane.sys", "kelvane.cfg", "splash.run",
                                      "mouse.com",   "ramdisk.exe", "volmo1.bin"};

struct loader {
  const char* name;
  const char* path;
  const char* package;
};

const loader loaders[] = {
    {"pxelinux.0", "/usr/lib/PXELINUX/pxelinux.0", "pxelinux"},
    {"ldlinux.c32", "/usr/lib/syslinux/modules/bios/ldlinux.c32", "syslinux-common"},
    {"memdisk", "/usr/lib/syslinux/memdisk", "syslinux-common"},
};

class pxe_folder : public media_run {
protected:
  // Nothing of the program's own is left: no scratch folder for the
  // image, no folder beside the target.
  bool no_scratch_left() const {
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("volmobld-", 0) == 0 || contains(name, ".part-"))
        return false;
    }
    return true;
  }

};

struct size_case {
  const char* name;
  const char* program;
  uintmax_t image_bytes;
};

void PrintTo(const size_case& c, std::ostream* out) {
  *out << c.name;
}

class pxe_folder_sizes : public pxe_folder, public ::testing::WithParamInterface<size_case> {};

// The shipped set fits 1.44 MB; a volmo.exe of 1.6 MB asks for 2.88 MB,
// which memdisk takes by its size.
TEST_P(pxe_folder_sizes, holds_the_loaders_the_configurations_and_a_sound_image) {
  const size_case& c = GetParam();
  ASSERT_EQ(run(c.program, "--build --pxe net"), 0) << err;
  EXPECT_EQ(out, path("net") + "\n");
  EXPECT_TRUE(contains(err, "net: der Netzwerkstart-Ordner ist erstellt")) << err;
  EXPECT_TRUE(contains(err, "BIOS-Modus (Legacy oder CSM)")) << err;
  EXPECT_TRUE(no_scratch_left());
  for (const loader& l : loaders) {
    SCOPED_TRACE(l.name);
    EXPECT_TRUE(
        floppy_tools::same_bytes(read_host_file(path("net/") + l.name), read_host_file(l.path)));
  }
  const std::string config = read_host_file(path("net/pxelinux.cfg/default"));
  for (const char* line :
       {"DEFAULT volumora\n", "KERNEL memdisk\n", "INITRD volumora.img\n", "APPEND floppy\n"})
    EXPECT_TRUE(contains(config, line)) << config;
  const std::string script = read_host_file(path("net/boot.ipxe"));
  EXPECT_EQ(script.rfind("#!ipxe\n", 0), 0u) << script;
  EXPECT_TRUE(contains(script, "\nkernel memdisk floppy\ninitrd volumora.img\nboot\n")) << script;
  const std::string image = path("net/volumora.img");
  ASSERT_EQ(fs::file_size(image), c.image_bytes);
  EXPECT_EQ(floppy_tools::fsck_problems(image), "");
  for (const char* name : diskette_files) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(read_with_mtools(image, name).empty());
  }
  EXPECT_EQ(run(c.program, "--check --pxe net"), 0) << out << err;
  EXPECT_TRUE(contains(out, path("net") + "/volumora.img: ")) << out;
  EXPECT_TRUE(
      contains(out, path("net") + "/pxelinux.cfg/default: bootet volumora.img über memdisk"))
      << out;
  EXPECT_EQ(err, "");
}

INSTANTIATE_TEST_SUITE_P(
    sets, pxe_folder_sizes,
    ::testing::Values(size_case{"shipped", VOLMOBLD_PATH, 1440 * 1024},
                      size_case{"one_and_a_half_megabytes", SET_PROGRAM, 2880 * 1024}),
    [](const ::testing::TestParamInfo<size_case>& info) { return info.param.name; });

// A new folder, an empty one (as a folder chooser makes) and one made
// before are taken; a folder with anything else in it and a file are refused
// before anything is built, and left as they were.
TEST_F(pxe_folder, takes_only_a_new_an_empty_or_its_own_folder) {
  ASSERT_EQ(run(VOLMOBLD_PATH, "--build --quiet --pxe earlier"), 0) << err;
  floppy_tools::write_host_file(path("earlier/volumora.img"), "stale");
  fs::create_directory(path("empty"));
  fs::create_directory(path("foreign"));
  floppy_tools::write_host_file(path("foreign/pxelinux.0"), "someone else's");
  floppy_tools::write_host_file(path("foreign/menu.c32"), "someone else's");
  floppy_tools::write_host_file(path("plain-file"), "x");
  fs::create_directory(path("altered"));
  fs::copy(path("earlier"), path("altered"), fs::copy_options::recursive);
  floppy_tools::write_host_file(path("altered/pxelinux.cfg/other"), "x");
  const struct {
    const char* folder;
    int status;
    const char* said;
  } cases[] = {
      {"new", 0, "der Netzwerkstart-Ordner ist erstellt"},
      {"empty", 0, "der Netzwerkstart-Ordner ist erstellt"},
      {"earlier", 0, "der Netzwerkstart-Ordner ist erstellt"},
      {"foreign", 1, "enthält Dateien, die nicht von diesem Programm stammen"},
      {"altered", 1, "enthält Dateien, die nicht von diesem Programm stammen"},
      {"plain-file", 1, "ist kein Ordner"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string before =
        output_of("cd " + shell_quoted(dir.string()) + " && ls -lR " + c.folder + " 2>&1 | md5sum");
    EXPECT_EQ(run(VOLMOBLD_PATH, std::string("--build --pxe ") + c.folder + "/"), c.status) << err;
    EXPECT_TRUE(contains(err, c.said)) << err;
    EXPECT_TRUE(no_scratch_left());
    if (c.status == 0)
      EXPECT_EQ(run(VOLMOBLD_PATH, std::string("--check --pxe ") + c.folder), 0) << out;
    else
      EXPECT_EQ(output_of("cd " + shell_quoted(dir.string()) + " && ls -lR " + c.folder +
                          " 2>&1 | md5sum"),
                before);
  }
}

// Where this computer was started through UEFI, the build says first that
// such a computer may not boot the medium at all.
TEST_F(pxe_folder, warns_when_this_computer_runs_under_uefi) {
  const fs::path root = dir / "root";
  for (const loader& l : loaders) {
    fs::create_directories((root / (l.path + 1)).parent_path());
    fs::copy_file(l.path, root / (l.path + 1));
  }
  const std::string warning = "Dieser Computer wurde über UEFI gestartet.";
  const std::string environment = "VOLMOBLD_SYSTEM_ROOT=" + shell_quoted(root.string());
  ASSERT_EQ(run(VOLMOBLD_PATH, "--build --pxe bios", environment), 0) << err;
  EXPECT_FALSE(contains(err, warning)) << err;
  fs::create_directories(root / "sys/firmware/efi");
  ASSERT_EQ(run(VOLMOBLD_PATH, "--build --pxe uefi", environment), 0) << err;
  EXPECT_EQ(err.find("volmobld: " + warning), 0u) << err;
  EXPECT_TRUE(contains(err, "BIOS-Modus")) << err;
  ASSERT_EQ(run(VOLMOBLD_PATH, "--build --quiet --pxe quiet", environment), 0) << err;
  EXPECT_EQ(err, "");
}

// Each loader missing or empty in turn (a system root of the test's own
// holds the others): named with its package, exit status 1, no folder made.
TEST_F(pxe_folder, a_missing_loader_is_named_with_its_package) {
  for (const bool empty : {false, true})
    for (const loader& missing : loaders) {
      SCOPED_TRACE(std::string(missing.name) + (empty ? " empty" : " missing"));
      const fs::path root = dir / "root";
      fs::remove_all(root);
      for (const loader& l : loaders) {
        fs::create_directories((root / (l.path + 1)).parent_path());
        if (&l != &missing)
          fs::copy_file(l.path, root / (l.path + 1));
        else if (empty)
          floppy_tools::write_host_file((root / (l.path + 1)).string(), "");
      }
      EXPECT_EQ(run(VOLMOBLD_PATH, "--build --pxe net",
                    "VOLMOBLD_SYSTEM_ROOT=" + shell_quoted(root.string())),
                1);
      EXPECT_TRUE(contains(err, std::string("apt install ") + missing.package)) << err;
      EXPECT_TRUE(contains(err, missing.path)) << err;
      EXPECT_EQ(out, "");
      EXPECT_FALSE(fs::exists(path("net")));
      EXPECT_TRUE(no_scratch_left());
    }
}

// --pxe goes with --build or --check, alone and with a folder; anything else
// is a wrong command line, and nothing is made.
TEST_F(pxe_folder, wrong_command_lines_exit_2) {
  const struct {
    const char* arguments;
    const char* said;
  } cases[] = {
      {"--pxe net", "die Optionen '--iso', '--usb' und '--pxe' gelten nur mit"},
      {"--build --pxe ''", "die Option '--pxe' braucht einen nicht leeren PFAD"},
      {"--build --pxe net --iso net.iso", "nur ein Medium auf einmal"},
      {"--build --pxe net --floppy a.img", "nur ein Medium auf einmal"},
      {"--check --pxe", "braucht ein Argument"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(run(VOLMOBLD_PATH, c.arguments), 2);
    EXPECT_TRUE(contains(err, c.said)) << err;
    EXPECT_FALSE(fs::exists(path("net")));
  }
}

// A byte of the image, the configuration and a loader gone: each is found.
TEST_F(pxe_folder, check_finds_what_is_wrong) {
  ASSERT_EQ(run(VOLMOBLD_PATH, "--build --quiet --pxe good"), 0) << err;
  const struct {
    const char* name;
    const char* file;
    const char* finding;
  } cases[] = {
      {"image", "volumora.img", "/volumora.img: "},
      {"config", "pxelinux.cfg/default",
       "/pxelinux.cfg/default: weicht von dem ab, was das Programm schreibt"},
      {"script", "boot.ipxe", "/boot.ipxe: weicht von dem ab, was das Programm schreibt"},
      {"loader", "ldlinux.c32",
       "/ldlinux.c32: fehlt; die Datei kommt mit dem Debian-Paket "
       "syslinux-common"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string copy = path(c.name);
    fs::copy(path("good"), copy, fs::copy_options::recursive);
    const std::string file = copy + "/" + c.file;
    std::string bytes = read_host_file(file);
    if (std::string(c.name) == "loader") {
      fs::remove(file);
    } else {
      bytes[100] ^= 0x55; // the boot code, a line of the configuration
      floppy_tools::write_host_file(file, bytes);
    }
    EXPECT_EQ(run(VOLMOBLD_PATH, std::string("--check --pxe ") + c.name), 1) << out;
    EXPECT_TRUE(contains(out, copy + c.finding)) << out;
  }
}

// A place whose folder does not exist, and a disk that runs full while the
// folder is written: said, and nothing is left that looks like a folder.
TEST_F(pxe_folder, a_failed_run_leaves_no_folder) {
  EXPECT_EQ(run(VOLMOBLD_PATH, "--build --pxe missing/net"), 1);
  EXPECT_TRUE(contains(err, "volmobld: missing/net: ")) << err;
  EXPECT_EQ(out, "");
  EXPECT_TRUE(no_scratch_left());

  // 1.5 MB of a file system of its own: the loaders fit, the image does not.
  const std::string small = path("small");
  fs::create_directory(small);
  if (std::system(
          ("mount -t tmpfs -o size=1536k tmpfs " + shell_quoted(small) + " 2>/dev/null").c_str()) !=
      0)
    GTEST_SKIP() << "no file system of a set size can be mounted here (mount needs root)";
  EXPECT_EQ(run(VOLMOBLD_PATH, "--build --pxe small/net"), 1);
  EXPECT_TRUE(contains(err, "volmobld: small/net: ")) << err;
  EXPECT_TRUE(contains(err, "No space left on device")) << err;
  EXPECT_EQ(output_of("ls -A " + shell_quoted(small)), "");
  EXPECT_EQ(std::system(("umount " + shell_quoted(small)).c_str()), 0);
  EXPECT_TRUE(no_scratch_left());
}

} // namespace
