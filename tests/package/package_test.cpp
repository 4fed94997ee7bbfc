// The Debian package that scripts/package builds with dpkg-buildpackage:
// what it holds and declares, its programs unpacked into a root of the
// test's own, and its life on this machine from `apt-get install` to
// `apt-get purge`, judged by dpkg, apt, readelf, unzip, fsck.fat, mtools,
// desktop-file-validate and appstreamcli.
#include "desktop_session.h"
#include "recording_machine.h"
#include "shell_command.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string module_path = "usr/lib/" MULTIARCH "/volmobld/volmobld-window.so";

// Standard error with the output.
command_result run(const std::string& command) {
  return run_command(command + " 2>&1");
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// The package of that name in PACKAGE_DIR, or an empty path.
fs::path built_package(const std::string& name) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(PACKAGE_DIR, error)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind(name + "_", 0) == 0 && entry.path().extension() == ".deb")
      return entry.path();
  }
  return {};
}

std::string field(const fs::path& package, const std::string& name) {
  return output_of("dpkg-deb -f " + shell_quoted(package.string()) + " " + name);
}

// The paths the package holds, as dpkg-deb lists them: "./usr/bin/volmobld".
std::set<std::string> contents(const fs::path& package) {
  std::string listing =
      output_of("dpkg-deb -c " + shell_quoted(package.string()) + " | awk '{print $6}'");
  std::set<std::string> paths;
  for (const std::string& line : lines_of(listing))
    paths.insert(line);
  return paths;
}

// The ELF image of a file, without what lies behind it: the section header
// table is the last thing strip writes.
uintmax_t elf_image_size(const fs::path& file) {
  std::string header = output_of("readelf -h " + shell_quoted(file.string()));
  auto number_after = [&](const std::string& label) -> uintmax_t {
    size_t at = header.find(label);
    return at == std::string::npos ? 0 : std::stoull(header.substr(at + label.size()));
  };
  return number_after("Start of section headers:") +
         number_after("Size of section headers:") * number_after("Number of section headers:");
}

bool has_section(const fs::path& file, const std::string& section) {
  return run("readelf -S -W " + shell_quoted(file.string()) + " 2>/dev/null | grep -q -F ' " +
             section + " '")
             .status == 0;
}

std::string build_id(const fs::path& file) {
  return output_of("readelf -n " + shell_quoted(file.string()) +
                   " | sed -n 's/.*Build ID: *//p' | tr -d '\\n'");
}

class package : public ::testing::Test {
protected:
  void SetUp() override {
    deb = built_package("volmobld");
    if (deb.empty())
      GTEST_SKIP() << "no volmobld package in " PACKAGE_DIR ": scripts/package builds it";
  }

  fs::path deb;
};

TEST_F(package, holds_the_programs_and_what_the_desktop_reads) {
  const std::set<std::string> paths = contents(deb);
  std::vector<std::string> wanted = {
      "usr/bin/volmobld",
      "usr/bin/volmobld-format",
      "usr/bin/volmobld-restart",
      module_path,
      "usr/share/man/man1/volmobld.1.gz",
      "usr/share/man/man1/volmobld-format.1.gz",
      "usr/share/man/man1/volmobld-restart.1.gz",
      "usr/share/applications/volmobld.desktop",
      "usr/share/metainfo/volmobld.metainfo.xml",
      "usr/share/bash-completion/completions/volmobld",
      "usr/share/doc/volmobld/copyright",
  };
  for (const char* icon : {"volmobld", "volmobld-uninstall", "volmobld-reboot"})
    for (const char* size : {"16x16", "24x24", "32x32", "48x48"})
      wanted.push_back(std::string("usr/share/icons/hicolor/") + size + "/apps/" + icon + ".png");
  for (const std::string& path : wanted)
    EXPECT_EQ(paths.count("./" + path), 1u) << path;
  for (const std::string& path : paths)
    EXPECT_EQ(path.find("/include/"), std::string::npos) << "a developer's file: " << path;
}

TEST_F(package, declares_its_version_libraries_and_daemons) {
  EXPECT_EQ(field(deb, "Package"), "volmobld\n");
  EXPECT_EQ(field(deb, "Version"), PROGRAM_VERSION "\n");
  const std::string depends = field(deb, "Depends");
  // From shlibdeps, and the libraries the program loads itself.
  for (const char* library :
       {"libc6", "libfox-1.6-0", "libx11-6", "libsystemd0", "libudev1", "libxcb1"})
    EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
  EXPECT_EQ(depends.find("libicu"), std::string::npos) << "the program carries its ICU";
  // UDisks2 opens a device the user may not; the network and CD boot loaders
  // are read at run time.
  EXPECT_EQ(field(deb, "Recommends"), "udisks2, pxelinux, syslinux-common, isolinux\n");
}

// Stripped, with the payload still behind the program image, within the
// sizes the program is meant to have; the debug symbols in the automatic
// debug package, found by build ID.
TEST_F(package, ships_stripped_programs_with_their_debug_symbols_apart) {
  fs::path root = empty_test_folder() / "root";
  ASSERT_EQ(
      run("dpkg-deb -x " + shell_quoted(deb.string()) + " " + shell_quoted(root.string())).status,
      0);
  fs::path debug_root = root.parent_path() / "debug-root";
  fs::path debug_deb = built_package("volmobld-dbgsym");
  ASSERT_FALSE(debug_deb.empty()) << "no volmobld-dbgsym package beside " << deb;
  ASSERT_EQ(run("dpkg-deb -x " + shell_quoted(debug_deb.string()) + " " +
                shell_quoted(debug_root.string()))
                .status,
            0);

  const fs::path program = root / "usr/bin/volmobld";
  const fs::path module = root / module_path;
  const uintmax_t image = elf_image_size(program);
  const uintmax_t payload = fs::file_size(program) - image;
  const uintmax_t module_size = fs::file_size(module);
  std::printf("installed sizes: volmobld %ju bytes (image %ju, payload %ju), "
              "volmobld-window.so %ju bytes\n",
              static_cast<uintmax_t>(fs::file_size(program)), image, payload, module_size);
  RecordProperty("program_image_bytes", std::to_string(image));
  RecordProperty("window_module_bytes", std::to_string(module_size));
  EXPECT_LE(image, 2u * 1024 * 1024);
  EXPECT_LE(module_size, 1u * 1024 * 1024);

  // unzip warns (status 1) of the program image before the archive.
  command_result members = run("unzip -Z1 " + shell_quoted(program.string()));
  EXPECT_LE(members.status, 1) << members.output;
  EXPECT_NE(members.output.find("kelvane.sys\n"), std::string::npos) << members.output;
  EXPECT_NE(members.output.find("volmobld.msg\n"), std::string::npos) << members.output;

  for (const fs::path& file :
       {program, module, root / "usr/bin/volmobld-format", root / "usr/bin/volmobld-restart"}) {
    SCOPED_TRACE(file.string());
    EXPECT_FALSE(has_section(file, ".symtab"));
    EXPECT_FALSE(has_section(file, ".debug_info"));
    const std::string id = build_id(file);
    ASSERT_GT(id.size(), 2u);
    fs::path symbols =
        debug_root / "usr/lib/debug/.build-id" / id.substr(0, 2) / (id.substr(2) + ".debug");
    ASSERT_TRUE(fs::exists(symbols));
    EXPECT_TRUE(has_section(symbols, ".debug_info"));
  }
}

// Unpacked into a root of the test's own, as the files lie once installed:
// the program finds its payload and its window module from there.
TEST_F(package, unpacked_builds_and_checks_a_diskette_and_shows_its_wizard) {
  fs::path root = empty_test_folder() / "root";
  ASSERT_EQ(
      run("dpkg-deb -x " + shell_quoted(deb.string()) + " " + shell_quoted(root.string())).status,
      0);
  make_recording_default_machine();
  const std::string program = shell_quoted((root / "usr/bin/volmobld").string());
  const std::string image = shell_quoted((root.parent_path() / "a.img").string());

  command_result blank =
      run(shell_quoted((root / "usr/bin/volmobld-format").string()) + " " + image + " 1440");
  ASSERT_EQ(blank.status, 0) << blank.output;
  command_result built = run("env -u DISPLAY " + program + " --build --quiet --floppy " + image);
  EXPECT_EQ(built.status, 0) << built.output;
  command_result checked = run("env -u DISPLAY " + program + " --check --floppy " + image);
  EXPECT_EQ(checked.status, 0) << checked.output;
  command_result fsck = run("fsck.fat -n " + image);
  EXPECT_EQ(fsck.status, 0) << fsck.output;
  EXPECT_EQ(run("mdir -i " + image + " ::KELVANE.SYS").status, 0);
  command_result restart =
      run(shell_quoted((root / "usr/bin/volmobld-restart").string()) + " --version");
  EXPECT_EQ(restart.output, "volmobld-restart " PROGRAM_VERSION "\n");

  command_result entry =
      run("desktop-file-validate " +
          shell_quoted((root / "usr/share/applications/volmobld.desktop").string()));
  EXPECT_EQ(entry.status, 0) << entry.output;
  EXPECT_EQ(entry.output, "");
  command_result metainfo =
      run("appstreamcli validate --no-net " +
          shell_quoted((root / "usr/share/metainfo/volmobld.metainfo.xml").string()));
  EXPECT_EQ(metainfo.status, 0) << metainfo.output;

  desktop_session session;
  ASSERT_TRUE(session.start_x_server()) << "Xvfb did not start";
  pid_t wizard = session.start((root / "usr/bin/volmobld").string());
  EXPECT_NE(session.wait_for_new_window("Volumora Diskette Erstellen", {}), 0u)
      << "no wizard from the unpacked program";
  EXPECT_TRUE(session.is_running(wizard));
}

// The entries of each folder the package has, as the machine shows them.
std::map<std::string, std::set<std::string>> folder_entries(const std::set<std::string>& paths) {
  std::map<std::string, std::set<std::string>> folders;
  for (const std::string& path : paths) {
    if (path.empty() || path.back() != '/')
      continue;
    const std::string folder = path.substr(1); // "./usr/" -> "/usr/"
    std::error_code error;
    std::set<std::string>& entries = folders[folder];
    for (const auto& entry : fs::directory_iterator(folder, error))
      entries.insert(entry.path().filename().string());
  }
  return folders;
}

std::string differences(const std::map<std::string, std::set<std::string>>& before,
                        const std::map<std::string, std::set<std::string>>& after) {
  std::string report;
  for (const auto& [folder, entries] : after)
    for (const std::string& entry : entries)
      if (before.at(folder).count(entry) == 0)
        report += "left behind: " + folder + entry + "\n";
  for (const auto& [folder, entries] : before)
    for (const std::string& entry : entries)
      if (after.at(folder).count(entry) == 0)
        report += "gone: " + folder + entry + "\n";
  return report;
}

// dpkg knows no volmobld, or knows it as purged.
bool package_absent() {
  const std::string status =
      output_of("dpkg-query -W -f='${db:Status-Status}' volmobld 2>/dev/null");
  return status.empty() || status == "not-installed";
}

// apt installs the package file and its dependencies, the installed
// program runs from the PATH, and a purge leaves every folder the package
// had as it was before.
TEST_F(package, installs_with_apt_and_purges_without_a_trace) {
  if (geteuid() != 0)
    GTEST_SKIP() << "installing a package needs root (CI runs as root)";
  if (!package_absent())
    GTEST_SKIP() << "a volmobld package is on this machine already; this test would purge it";
  const std::string apt = "DEBIAN_FRONTEND=noninteractive apt-get -q -y "
                          "-o DPkg::Lock::Timeout=300 ";
  const std::string deb_argument = shell_quoted(deb.string());

  // Whatever else apt would bring along stays after the purge, as it should.
  command_result planned = run(apt + "--simulate install " + deb_argument);
  ASSERT_EQ(planned.status, 0) << planned.output;
  for (const std::string& line : lines_of(planned.output)) {
    if (line.rfind("Inst ", 0) == 0) {
      ASSERT_EQ(line.rfind("Inst volmobld ", 0), 0u)
          << "apt would install more than the package (scripts/install-deps): " << line;
    }
  }

  const std::set<std::string> paths = contents(deb);
  const auto before = folder_entries(paths);
  command_result installed = run(apt + "install " + deb_argument);
  ASSERT_EQ(installed.status, 0) << installed.output;

  make_recording_default_machine();
  command_result version = run("env -u DISPLAY volmobld --version");
  EXPECT_EQ(version.output, "volmobld " PROGRAM_VERSION "\n");
  EXPECT_EQ(output_of("command -v volmobld"), "/usr/bin/volmobld\n");
  const std::string image = shell_quoted((empty_test_folder() / "a.img").string());
  command_result built = run("env -u DISPLAY volmobld --build --quiet --floppy " + image);
  EXPECT_EQ(built.status, 0) << built.output;
  EXPECT_EQ(output_of("man -w volmobld"), "/usr/share/man/man1/volmobld.1.gz\n");
  for (const std::string& path : paths) {
    if (path.back() != '/') {
      EXPECT_TRUE(fs::exists(path.substr(1))) << path;
    }
  }

  command_result purged = run(apt + "purge volmobld");
  ASSERT_EQ(purged.status, 0) << purged.output;
  EXPECT_TRUE(package_absent());
  EXPECT_EQ(differences(before, folder_entries(paths)), "");
  EXPECT_EQ(output_of("ls /var/lib/dpkg/info/ | grep '^volmobld[.:]'"), "");
}

} // namespace
