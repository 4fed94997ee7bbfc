// What `cmake --install` puts where GNUInstallDirs says, judged by the
// tools a desktop and a user have: desktop-file-validate, man, unzip, and
// the installed programs themselves.
#include "desktop_session.h"
#include "recording_machine.h"
#include "shell_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Standard error with the output.
command_result run(const std::string& command) {
  return run_command(command + " 2>&1");
}

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// An installation of the test's own: ctest runs the tests side by side.
class installed : public ::testing::Test {
protected:
  void SetUp() override {
    prefix = fs::path(std::getenv("HOME")) /
             (std::string("installed ") +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(prefix);
    command_result install =
        run(std::string("cmake --install '") + BUILD_DIR + "' --prefix '" + prefix.string() + "'");
    ASSERT_EQ(install.status, 0) << install.output;
    // The installed programs run on the test's machine.
    make_recording_default_machine();
  }

  fs::path in_prefix(const std::string& relative) const { return prefix / relative; }
  fs::path bin(const std::string& name) const { return in_prefix(BINDIR) / name; }
  fs::path applications(const std::string& name) const {
    return in_prefix(DATADIR) / "applications" / name;
  }

  fs::path prefix;
};

TEST_F(installed, the_programs_land_in_bindir_and_run_from_there) {
  for (const char* program : {"volmobld", "volmobld-format"}) {
    SCOPED_TRACE(program);
    ASSERT_TRUE(fs::exists(bin(program)));
    EXPECT_NE(fs::status(bin(program)).permissions() & fs::perms::owner_exec, fs::perms::none);
    command_result version = run("env -u DISPLAY '" + bin(program).string() + "' --version");
    EXPECT_EQ(version.status, 0) << version.output;
    EXPECT_EQ(version.output.rfind(std::string(program) + " ", 0), 0u) << version.output;
  }
  EXPECT_NE(fs::status(bin("volmobld-restart")).permissions() & fs::perms::owner_exec,
            fs::perms::none);
  // The payload came along behind the program image, its twelve members.
  command_result members = run_command("unzip -Z1 '" + bin("volmobld").string() + "' 2>/dev/null");
  EXPECT_NE(members.output.find("volmobld.msg\n"), std::string::npos) << members.output;
  EXPECT_EQ(std::count(members.output.begin(), members.output.end(), '\n'), 12) << members.output;
}

// strip writes the program image anew without the payload behind it; the
// installation puts it back, and the stripped program still works.
TEST(stripped_installation, keeps_the_payload_behind_the_program) {
  fs::path prefix = fs::path(std::getenv("HOME")) / "installed stripped";
  fs::remove_all(prefix);
  command_result install = run(std::string("cmake --install '") + BUILD_DIR +
                               "' --strip --prefix '" + prefix.string() + "'");
  ASSERT_EQ(install.status, 0) << install.output;
  const fs::path program = prefix / BINDIR / "volmobld";
  command_result sections = run("readelf -S -W '" + program.string() + "'");
  ASSERT_EQ(sections.status, 0) << sections.output;
  EXPECT_EQ(sections.output.find(".symtab"), std::string::npos) << "not stripped";
  command_result members = run("unzip -Z1 '" + program.string() + "'");
  EXPECT_NE(members.output.find("volmobld.msg\n"), std::string::npos) << members.output;
  // Installing again over it leaves one payload, not two.
  const uintmax_t size = fs::file_size(program);
  ASSERT_EQ(run(std::string("cmake --install '") + BUILD_DIR + "' --strip --prefix '" +
                prefix.string() + "'")
                .status,
            0);
  EXPECT_EQ(fs::file_size(program), size);

  make_recording_default_machine();
  const std::string image = "'" + (prefix / "a.img").string() + "'";
  command_result built =
      run("env -u DISPLAY '" + program.string() + "' --build --quiet --floppy " + image);
  EXPECT_EQ(built.status, 0) << built.output;
}

// The program finds its window module in the installation's library
// directory: a build and its check run without a display, and the wizard
// comes up on one.
TEST_F(installed, the_installed_program_builds_and_shows_its_wizard) {
  EXPECT_TRUE(fs::exists(in_prefix(LIBDIR) / "volmobld" / "volmobld-window.so"));
  const std::string program = "'" + bin("volmobld").string() + "'";
  const std::string image = "'" + in_prefix("a.img").string() + "'";
  command_result built =
      run_command("env -u DISPLAY " + program + " --build --quiet --floppy " + image);
  EXPECT_EQ(built.status, 0);
  EXPECT_EQ(built.output, in_prefix("a.img").string() + "\n");
  command_result checked = run("env -u DISPLAY " + program + " --check --floppy " + image);
  EXPECT_EQ(checked.status, 0) << checked.output;

  desktop_session session;
  ASSERT_TRUE(session.start_x_server()) << "Xvfb did not start";
  pid_t wizard_program = session.start(bin("volmobld").string());
  EXPECT_NE(session.wait_for_new_window("Volumora Diskette Erstellen", {}), 0u)
      << "no wizard from the installed program";
  EXPECT_TRUE(session.is_running(wizard_program));
}

// The German texts are built into the programs: no catalogue is installed
// for them, and they speak German in a German locale, an English one and
// under C alike.
TEST_F(installed, the_programs_speak_german_from_the_installation) {
  EXPECT_FALSE(fs::exists(in_prefix("share/locale")));
  const struct {
    const char* program;
    const char* help_start;
  } programs[] = {
      {"volmobld", "Aufruf: volmobld [--floppy PFAD]"},
      {"volmobld-restart", "Aufruf: volmobld-restart [--help | --version]"},
  };
  for (const char* locale : {"LANG=C", "LANG=de_DE.UTF-8", "LANG=en_US.UTF-8"})
    for (const auto& p : programs) {
      SCOPED_TRACE(std::string(locale) + " " + p.program);
      command_result help = run("env -u LC_ALL -u LC_MESSAGES -u LANGUAGE -u DISPLAY "
                                "-u VOLMOBLD_LANGUAGE " +
                                std::string(locale) + " '" + bin(p.program).string() + "' --help");
      EXPECT_EQ(help.status, 0);
      EXPECT_EQ(help.output.rfind(p.help_start, 0), 0u) << help.output;
    }
}

// Completed by bash as bash-completion loads it, from the installation's
// own share directory.
TEST_F(installed, bash_completes_the_options) {
  fs::path script = in_prefix(COMPLETIONS_DIR) / "volmobld";
  ASSERT_TRUE(fs::exists(script)) << script;
  const struct {
    const char* words;
    const char* completions;
  } cases[] = {
      {"volmobld --bu", "--build"},
      {"volmobld --ch", "--check"},
      {"volmobld --un", "--under-install --uninstall"},
      {"volmobld -me", "-media"},
      {"volmobld --build --q", "--quiet"},
      {"volmobld under", "under_install"},
      {"volmobld --lang", "--language"},
      {"volmobld --language e", "en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    command_result completed =
        run("bash -c 'source \"$0\"; COMP_WORDS=(" + std::string(c.words) +
            "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _volmobld; "
            "printf \"%s\\n\" \"${COMPREPLY[@]}\" | sort | paste -sd \" \"' '" +
            script.string() + "'");
    EXPECT_EQ(completed.output, std::string(c.completions) + "\n");
  }
}

TEST_F(installed, the_manual_pages_render_without_warnings) {
  const struct {
    const char* page;
    const char* name_line;
  } pages[] = {
      {"volmobld.1", "volmobld - make the Volumora boot diskette"},
      {"volmobld-format.1", "volmobld-format - make a blank FAT12 diskette image"},
      {"volmobld-restart.1", "volmobld-restart - carry out the file operations a restart"},
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(p.page);
    fs::path page = in_prefix(MANDIR) / "man1" / p.page;
    ASSERT_TRUE(fs::exists(page));
    command_result shown = run("MANWIDTH=200 man -l -P cat '" + page.string() + "'");
    EXPECT_EQ(shown.status, 0) << shown.output;
    EXPECT_NE(shown.output.find(p.name_line), std::string::npos) << shown.output;
    EXPECT_EQ(shown.output.find("@"), std::string::npos) << "a placeholder left";
    command_result checked =
        run("MANWIDTH=80 man --warnings -l -P cat '" + page.string() + "' >/dev/null");
    EXPECT_EQ(checked.output, "");
  }
}

// One entry for the wizard; the wizard of every boot medium, the removal and
// the restart into the boot medium are its actions, each with the icon the
// entry names.
TEST_F(installed, the_menu_entry_offers_the_removal_and_the_restart_as_actions) {
  fs::path entry = applications("volmobld.desktop");
  ASSERT_TRUE(fs::exists(entry));
  command_result valid = run("desktop-file-validate '" + entry.string() + "'");
  EXPECT_EQ(valid.status, 0) << valid.output;
  EXPECT_EQ(valid.output, "");
  std::string text = file_text(entry);
  const struct {
    const char* lines;
    const char* icon;
  } groups[] = {
      {"[Desktop Entry]\nType=Application\nVersion=1.0\n"
       "Name=Bootdiskette erstellen\nName[en]=Create boot diskette\n"
       "Comment=Ermöglicht die Erstellung von Bootdisketten mit der DOS-Version von Volumora\n"
       "Comment[en]=Lets you create boot diskettes with the DOS version of Volumora\n"
       "Exec=volmobld\n",
       "volmobld"},
      {"\nStartupWMClass=volmobld\nActions=media;reboot;uninstall;\n", nullptr},
      {"[Desktop Action media]\nName=Startmedium erstellen (Diskette, CD, USB-Stick)\n"
       "Name[en]=Create a boot medium (diskette, CD, USB stick)\nExec=volmobld --media\n",
       "volmobld"},
      {"[Desktop Action reboot]\nName=Volumora starten\nName[en]=Start Volumora\n"
       "Exec=volmobld -reboot\n",
       "volmobld-reboot"},
      {"[Desktop Action uninstall]\nName=Volumora Deinstallieren\nName[en]=Uninstall Volumora\n"
       "Exec=volmobld -uninstall\n",
       "volmobld-uninstall"},
  };
  for (const auto& g : groups) {
    SCOPED_TRACE(g.lines);
    size_t at = text.find(g.lines);
    ASSERT_NE(at, std::string::npos) << text;
    if (!g.icon)
      continue;
    size_t icon_line = text.find("\nIcon=", at);
    ASSERT_NE(icon_line, std::string::npos);
    EXPECT_EQ(text.substr(icon_line + 6, text.find('\n', icon_line + 1) - icon_line - 6), g.icon);
    for (const char* size : {"16x16", "24x24", "32x32", "48x48"}) {
      fs::path icon =
          in_prefix(DATADIR) / "icons/hicolor" / size / "apps" / (std::string(g.icon) + ".png");
      command_result picture = run("identify -format '%m %wx%h' '" + icon.string() + "'");
      EXPECT_EQ(picture.output, std::string("PNG ") + size) << icon;
    }
  }
  for (const char* gone : {"volmobld-uninstall.desktop", "volmobld-reboot.desktop"})
    EXPECT_FALSE(fs::exists(applications(gone))) << gone;
}

// What software centres read: valid AppStream that launches the menu entry.
TEST_F(installed, the_metainfo_presents_the_program_and_launches_its_entry) {
  fs::path metainfo = in_prefix(DATADIR) / "metainfo" / "volmobld.metainfo.xml";
  ASSERT_TRUE(fs::exists(metainfo));
  command_result valid = run("appstreamcli validate --no-net '" + metainfo.string() + "'");
  EXPECT_EQ(valid.status, 0) << valid.output;
  std::string text = file_text(metainfo);
  EXPECT_NE(text.find("<launchable type=\"desktop-id\">volmobld.desktop</launchable>"),
            std::string::npos);
  EXPECT_NE(text.find("<binary>volmobld</binary>"), std::string::npos);
  EXPECT_NE(text.find("<screenshot type=\"default\">"), std::string::npos);
  // Read back by the AppStream library itself, as software centres do.
  command_result read =
      run("appstreamcli convert --format=yaml '" + metainfo.string() + "' - 2>/dev/null");
  EXPECT_NE(read.output.find("Make the boot diskette of the Volumora partition tool"),
            std::string::npos)
      << read.output;
}

} // namespace
