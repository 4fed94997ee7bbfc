// The program's flows end to end, as a user runs them: the real program on a
// temporary machine (its own prefix, HOME and runtime directory) on an X
// server of the test's own, driven with xdotool; the diskettes it leaves are
// checked with fsck.fat, mtools and QEMU, the restart requests in restart.log.
#include "desktop_session.h"
#include "qemu_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

const std::string builder_title = "Volumora Diskette Erstellen"; // entry 781
const std::string setup_title = "Volumora Setup";                // entry 783
const std::string restart_box_title = "Volumora";                // entry 785
// What the stand-in boot loader shows once the diskette has booted.
const std::string loader_message = "Die Bootdiskette funktioniert.";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

int lines_in(const fs::path& path) {
  std::string text = read_file(path);
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// What the program wrote as the default machine asks logind for a restart.
bool restarts_the_computer(const fs::path& ini) {
  std::string text = read_file(ini);
  return text.find("\nrestart = system ") != std::string::npos &&
         text.find("restart = record") == std::string::npos;
}

int status_of(const std::string& command) {
  int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A drive line of machine.ini for each letter; floppies get a blank 1.44 MB
// image made by mkfs.fat, fixed drives a directory.
struct drive_line {
  char letter;
  std::string kind; // floppy, fixed or cdrom
  std::string host; // relative to the prefix, or absolute
};

class builder_flows : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(session.start_x_server()) << "Xvfb did not start";
    root = session.start_desktop({.recording_machine = false});
  }

  fs::path prefix() const { return root / "prefix"; }

  void make_machine(const std::vector<drive_line>& drives,
                    const std::string& shutdown = "allowed") {
    fs::create_directories(prefix());
    std::string ini = "[system]\nfamily = nt\ncodepage = utf-8\nwindows = C:\\WINDOWS\n"
                      "desktop = C:\\Desktop\nshutdown = " +
                      shutdown + "\nrestart = record\n\n[drives]\n";
    for (const drive_line& d : drives) {
      ini += std::string(1, d.letter) + " = " + d.kind + ":" + d.host + "\n";
      if (d.kind == "floppy")
        ASSERT_EQ(
            status_of("mkfs.fat -C -F 12 " + shell_quoted((prefix() / d.host).string()) + " 1440"),
            0);
      else if (d.host[0] != '/')
        fs::create_directories(prefix() / d.host);
    }
    std::ofstream(prefix() / "machine.ini") << ini;
  }

  pid_t run_program(std::vector<std::string> arguments = {}) {
    return session.start(VOLMOBLD_PATH, std::move(arguments));
  }

  // The program's first window of that title.
  unsigned long wait_for(const std::string& title, const std::set<unsigned long>& known = {}) {
    return session.wait_for_new_window(title, known);
  }

  // The box the build ends with: a window of the program other than the
  // wizard and taller than the build's progress strip, which has the same title.
  unsigned long wait_for_box_beside(unsigned long wizard) {
    const int progress_strip_height = 100;
    unsigned long found = 0;
    poll_until([&] {
      for (unsigned long window : session.visible_program_windows())
        if (window != wizard && session.window_height(window) > progress_strip_height)
          found = window;
      return found != 0;
    });
    return found;
  }

  bool fsck_clean(const fs::path& image) {
    return status_of("fsck.fat -n " + shell_quoted(image.string())) == 0;
  }

  // mtools shows short names in lower case.
  bool has_boot_files(const fs::path& image) {
    std::string listing = output_of("mdir -b -i " + shell_quoted(image.string()) + " ::");
    for (const char* name :
         {"kelvane.sys", "kelvane.cfg", "splash.run", "mouse.com", "ramdisk.exe", "volmo1.bin"})
      if (listing.find(name) == std::string::npos)
        return false;
    return true;
  }

  // Boots the image in QEMU until the loader's message is on the screen.
  bool boots_to_the_loader(const fs::path& image) {
    qemu_machine pc(qemu_machine::floppy(image.string()), root.string());
    return pc.wait_for_screen(loader_message);
  }

  // Declared first: ends the programs and the server after the rest.
  desktop_session session;
  fs::path root;
};

TEST_F(builder_flows, default_machine_builds_a_boot_diskette_on_a) {
  pid_t program = session.start_making_default_machine(VOLMOBLD_PATH);
  unsigned long wizard = wait_for(builder_title);
  ASSERT_NE(wizard, 0u);
  session.press(wizard, "Return"); // welcome -> diskette page
  session.press(wizard, "Return"); // "&Fortsetzen": the build
  unsigned long box = wait_for_box_beside(wizard);
  ASSERT_NE(box, 0u) << "no success message";
  EXPECT_EQ(session.window_name(box), builder_title);
  EXPECT_TRUE(session.visible_windows_named(builder_title).count(wizard) == 0)
      << "the wizard stays hidden after the build";
  session.press(box, "Return");
  EXPECT_EQ(session.exit_code_of(program), 0);

  EXPECT_TRUE(restarts_the_computer(prefix() / "machine.ini"));
  fs::path image = prefix() / "floppy-a.img";
  EXPECT_TRUE(fsck_clean(image));
  EXPECT_TRUE(has_boot_files(image));
  EXPECT_TRUE(boots_to_the_loader(image));
}

// --floppy makes the image; after the build stdout names it, as the success
// box does below its text.
TEST_F(builder_flows, a_build_onto_a_floppy_of_ones_own_names_the_image) {
  fs::path image = root / "Bootdiskette für Anna.img";
  fs::path out = root / "stdout.txt";
  pid_t program = session.start_making_default_machine(
      "/bin/sh",
      {"-c", "exec \"$0\" --floppy \"$1\" >\"$2\"", VOLMOBLD_PATH, image.string(), out.string()});
  unsigned long wizard = wait_for(builder_title);
  ASSERT_NE(wizard, 0u);
  session.press(wizard, "Return");
  session.press(wizard, "Return");
  unsigned long box = wait_for_box_beside(wizard);
  ASSERT_NE(box, 0u) << "no success message";
  session.press(box, "Return");
  EXPECT_EQ(session.exit_code_of(program), 0);
  std::ifstream printed(out);
  std::string line;
  std::getline(printed, line);
  EXPECT_EQ(line, image.string());
  EXPECT_TRUE(fsck_clean(image));
  EXPECT_TRUE(has_boot_files(image));
  EXPECT_FALSE(has_boot_files(prefix() / "floppy-a.img"));
  EXPECT_TRUE(restarts_the_computer(prefix() / "machine.ini"));
}

// A payload whose volmo.exe needs two 1.44 MB diskettes: OK at the prompt
// goes on to the next image beside the first, made blank; the success box
// and stdout name both, and the set reads back whole.
TEST_F(builder_flows, a_set_on_an_image_drive_goes_on_to_the_next_image) {
  fs::path image = root / "Satz für Anna.img";
  fs::path second = root / "Satz für Anna-2.img";
  fs::path out = root / "stdout.txt";
  make_recording_default_machine();
  pid_t program = session.start("/bin/sh", {"-c", "exec \"$0\" --floppy \"$1\" >\"$2\"",
                                            SET_PROGRAM, image.string(), out.string()});
  unsigned long wizard = wait_for(builder_title);
  ASSERT_NE(wizard, 0u);
  session.press(wizard, "Return");
  session.press(wizard, "Return");
  unsigned long prompt = wait_for_box_beside(wizard);
  ASSERT_NE(prompt, 0u) << "no prompt for the next diskette";
  EXPECT_FALSE(fs::exists(second));
  session.press(prompt, "Return");
  unsigned long box = 0;
  poll_until([&] {
    for (unsigned long window : session.visible_program_windows())
      if (window != wizard && window != prompt && session.window_height(window) > 100)
        box = window;
    return box != 0;
  });
  ASSERT_NE(box, 0u) << "no success message";
  session.press(box, "Return");
  EXPECT_EQ(session.exit_code_of(program), 0);
  EXPECT_EQ(read_file(out), image.string() + "\n" + second.string() + "\n");
  EXPECT_EQ(fs::file_size(second), 1474560u);
  EXPECT_TRUE(fsck_clean(image));
  EXPECT_TRUE(fsck_clean(second));
  EXPECT_EQ(status_of("env -u DISPLAY " + shell_quoted(SET_PROGRAM) + " --check --floppy " +
                      shell_quoted(image.string()) + " --floppy " + shell_quoted(second.string())),
            0);
}

TEST_F(builder_flows, three_floppies_build_on_the_chosen_drive_only) {
  make_machine({{'A', "floppy", "a.img"},
                {'B', "floppy", "b.img"},
                {'C', "fixed", "drive_c"},
                {'E', "floppy", "e.img"},
                {'Z', "fixed", "/"}});
  const std::string a_before = read_file(prefix() / "a.img");
  const std::string b_before = read_file(prefix() / "b.img");
  pid_t program = run_program();
  unsigned long wizard = wait_for(builder_title);
  ASSERT_NE(wizard, 0u);
  session.press(wizard, "Return"); // welcome -> drive page, "A:" checked
  // From Next, Tab reaches Cancel and then "A:"; Down twice chooses "E:".
  session.press(wizard, "Tab Tab Down Down");
  session.press(wizard, "alt+w"); // -> diskette page
  session.press(wizard, "alt+f"); // "&Fortsetzen"
  unsigned long box = wait_for_box_beside(wizard);
  ASSERT_NE(box, 0u) << "no success message";
  session.press(box, "Return");
  EXPECT_EQ(session.exit_code_of(program), 0);

  EXPECT_TRUE(has_boot_files(prefix() / "e.img"));
  EXPECT_TRUE(fsck_clean(prefix() / "e.img"));
  EXPECT_TRUE(read_file(prefix() / "a.img") == a_before) << "A: was written";
  EXPECT_TRUE(read_file(prefix() / "b.img") == b_before) << "B: was written";
}

// The program file lies below a cdrom drive: it runs from the CD.
class cd_flows : public builder_flows {
protected:
  void SetUp() override {
    builder_flows::SetUp();
    make_machine({{'A', "floppy", "a.img"}, {'C', "fixed", "drive_c"}, {'Z', "cdrom", "/"}});
  }
};

TEST_F(cd_flows, restart_from_the_cd_is_requested_once) {
  pid_t program = run_program();
  unsigned long wizard = wait_for(builder_title);
  ASSERT_NE(wizard, 0u);
  session.press(wizard, "Return"); // welcome -> boot device page, the CD preselected
  session.press(wizard, "Return"); // -> CD restart page
  session.press(wizard, "alt+n");  // "&Neustart"
  EXPECT_EQ(session.exit_code_of(program), 0);
  std::string log = read_file(prefix() / "restart.log");
  EXPECT_EQ(lines_in(prefix() / "restart.log"), 1);
  EXPECT_NE(log.find(" nt 0x00000006"), std::string::npos) << log; // EWX_REBOOT | EWX_FORCE
}

TEST_F(cd_flows, back_from_the_restart_page_and_the_diskette_instead) {
  const std::string a_before = read_file(prefix() / "a.img");
  pid_t program = run_program();
  unsigned long wizard = wait_for(builder_title);
  ASSERT_NE(wizard, 0u);
  session.press(wizard, "Return"); // -> boot device page
  session.press(wizard, "Return"); // -> CD restart page
  session.press(wizard, "alt+z");  // "< &Zurück"
  session.press(wizard, "alt+b");  // "&Bootfähige Volumora-Diskette erstellen"
  session.press(wizard, "alt+w");  // one floppy: the diskette page
  session.press(wizard, "alt+f");  // "&Fortsetzen"
  unsigned long box = wait_for_box_beside(wizard);
  ASSERT_NE(box, 0u) << "no success message";
  session.press(box, "Return");
  EXPECT_EQ(session.exit_code_of(program), 0);
  EXPECT_FALSE(fs::exists(prefix() / "restart.log"));
  EXPECT_TRUE(read_file(prefix() / "a.img") != a_before);
  EXPECT_TRUE(has_boot_files(prefix() / "a.img"));
}

TEST_F(builder_flows, setup_mode_builds_without_a_success_box) {
  pid_t program = session.start_making_default_machine(VOLMOBLD_PATH, {"under_install"});
  unsigned long wizard = wait_for(setup_title);
  ASSERT_NE(wizard, 0u);
  EXPECT_TRUE(session.visible_windows_named(builder_title).empty());
  session.press(wizard, "alt+f"); // the first page is the diskette page: "&Fortsetzen"
  EXPECT_EQ(session.exit_code_of(program), 0);
  EXPECT_TRUE(restarts_the_computer(prefix() / "machine.ini"));
  fs::path image = prefix() / "floppy-a.img";
  EXPECT_TRUE(fsck_clean(image));
  EXPECT_TRUE(has_boot_files(image));
}

struct no_drive_case {
  const char* name;
  std::vector<std::string> arguments;
  const char* title;
  const char* keys; // to the no-drive page, then its Next
};

void PrintTo(const no_drive_case& c, std::ostream* out) {
  *out << c.name;
}

class no_floppy : public builder_flows, public ::testing::WithParamInterface<no_drive_case> {};

// The Next button's hot key tells its caption: "&Fertig" in builder mode,
// "&Weiter >" in setup mode. The media switch has no say in setup mode.
TEST_P(no_floppy, the_no_drive_page_ends_the_program) {
  const no_drive_case& c = GetParam();
  make_machine({{'C', "fixed", "drive_c"}, {'Z', "fixed", "/"}});
  pid_t program = run_program(c.arguments);
  unsigned long wizard = wait_for(c.title);
  ASSERT_NE(wizard, 0u);
  session.press(wizard, c.keys);
  EXPECT_EQ(session.exit_code_of(program, 5s), 0) << "the hot key did not finish the wizard";
}

INSTANTIATE_TEST_SUITE_P(
    modes, no_floppy,
    ::testing::Values(no_drive_case{"builder", {}, "Volumora Diskette Erstellen", "Return alt+f"},
                      no_drive_case{"setup", {"under_install"}, "Volumora Setup", "alt+w"},
                      no_drive_case{
                          "setup_gnu_form", {"--under-install"}, "Volumora Setup", "alt+w"},
                      no_drive_case{"setup_with_the_media_switch",
                                    {"under_install", "--media"},
                                    "Volumora Setup",
                                    "alt+w"}),
    [](const ::testing::TestParamInfo<no_drive_case>& info) { return info.param.name; });

// What the window shows now, as a picture file.
void picture(unsigned long window, const fs::path& file) {
  output_of("import -window " + std::to_string(window) + " " + shell_quoted(file.string()));
}

// The media wizard's page offers the CD image beside the floppy drive; the
// file chooser proposes volumora.iso in the home folder; the image is made
// there, boots from its diskette image and reads back; the floppy stays
// as it was.
TEST_F(builder_flows, the_media_wizard_makes_the_cd_image) {
  make_machine({{'A', "floppy", "a.img"}, {'C', "fixed", "drive_c"}, {'Z', "fixed", "/"}});
  const std::string a_before = read_file(prefix() / "a.img");
  pid_t program = run_program({"--media"});
  unsigned long wizard = wait_for(builder_title);
  ASSERT_NE(wizard, 0u);
  const fs::path welcome = root / "welcome.png";
  const fs::path media = fs::path(SCREENSHOT_DIR) / "media-page-cd-image.png";
  picture(wizard, welcome);
  session.press(wizard, "Return"); // -> media page, "A:" checked
  ASSERT_TRUE(poll_until([&] {
    picture(wizard, media);
    return read_file(media) != read_file(welcome);
  })) << "the media page did not come";
  session.press(wizard, "Tab Tab Down"); // from Next past Cancel to "A:", then the CD image
  picture(wizard, media);
  session.press(wizard, "alt+w");
  unsigned long chooser = wait_for("CD-Abbild speichern unter");
  ASSERT_NE(chooser, 0u) << "no file chooser";
  picture(chooser, fs::path(SCREENSHOT_DIR) / "media-cd-image-file-chooser.png");
  session.press(chooser, "alt+o"); // "&OK"
  unsigned long box = wait_for_box_beside(wizard);
  ASSERT_NE(box, 0u) << "no success message";
  picture(box, fs::path(SCREENSHOT_DIR) / "media-cd-image-made.png");
  session.press(box, "Return");
  EXPECT_EQ(session.exit_code_of(program), 0);
  const fs::path iso = root / "home" / "volumora.iso";
  EXPECT_NE(output_of("xorriso -indev " + shell_quoted(iso.string()) +
                      " -report_el_torito plain 2>&1")
                .find(" fd1.4 "),
            std::string::npos);
  EXPECT_EQ(status_of("env -u DISPLAY " + shell_quoted(VOLMOBLD_PATH) + " --check --iso " +
                      shell_quoted(iso.string())),
            0);
  EXPECT_TRUE(read_file(prefix() / "a.img") == a_before) << "A: was written";
}

// The folder chooser takes an existing folder (it can make a new one too):
// its path typed over what "&File Name:" holds, then Enter.
void choose_folder(desktop_session& session, unsigned long chooser, const fs::path& folder) {
  session.press(chooser, "alt+f Home shift+End");
  session.type(chooser, folder.string());
  session.press(chooser, "Return");
}

// The network boot choice asks for a folder with the folder chooser; the
// folder gets what a TFTP server serves, and the box says so and that the
// computer must start in BIOS mode; the floppy stays as it was.
TEST_F(builder_flows, the_media_wizard_makes_the_network_boot_folder) {
  make_machine({{'A', "floppy", "a.img"}, {'C', "fixed", "drive_c"}, {'Z', "fixed", "/"}});
  const std::string a_before = read_file(prefix() / "a.img");
  const fs::path folder = root / "home" / "Netzwerkstart für Anna";
  fs::create_directories(folder);
  pid_t program = run_program({"--media"});
  unsigned long wizard = wait_for(builder_title);
  ASSERT_NE(wizard, 0u);
  session.press(wizard, "Return");       // -> media page, "A:" checked
  session.press(wizard, "Tab Tab Down Down"); // past Cancel to "A:", the CD image, the network boot
  picture(wizard, fs::path(SCREENSHOT_DIR) / "media-page-network-boot.png");
  session.press(wizard, "alt+w");
  unsigned long chooser = wait_for("Netzwerkstart-Ordner wählen");
  ASSERT_NE(chooser, 0u) << "no folder chooser";
  picture(chooser, fs::path(SCREENSHOT_DIR) / "media-network-boot-folder-chooser.png");
  choose_folder(session, chooser, folder);
  unsigned long box = wait_for_box_beside(wizard);
  ASSERT_NE(box, 0u) << "no success message";
  picture(box, fs::path(SCREENSHOT_DIR) / "media-network-boot-made.png");
  session.press(box, "Return");
  EXPECT_EQ(session.exit_code_of(program), 0);
  for (const char* name : {"pxelinux.0", "ldlinux.c32", "memdisk", "volumora.img",
                           "pxelinux.cfg/default", "boot.ipxe"})
    EXPECT_TRUE(fs::exists(folder / name)) << name;
  EXPECT_EQ(status_of("env -u DISPLAY " + shell_quoted(VOLMOBLD_PATH) + " --check --pxe " +
                      shell_quoted(folder.string())),
            0);
  EXPECT_TRUE(read_file(prefix() / "a.img") == a_before) << "A: was written";
}

// On a computer started through UEFI the media wizard says first that such a
// computer may not boot the medium; No stays on the media page, nothing made.
TEST_F(builder_flows, under_uefi_the_media_wizard_asks_before_it_builds) {
  make_machine({{'A', "floppy", "a.img"}, {'C', "fixed", "drive_c"}, {'Z', "fixed", "/"}});
  const fs::path system = root / "system";
  fs::create_directories(system / "sys/firmware/efi");
  const fs::path folder = root / "home" / "pxe";
  fs::create_directories(folder);
  setenv("VOLMOBLD_SYSTEM_ROOT", system.c_str(), 1);
  pid_t program = run_program({"--media"});
  unsetenv("VOLMOBLD_SYSTEM_ROOT");
  unsigned long wizard = wait_for(builder_title);
  ASSERT_NE(wizard, 0u);
  session.press(wizard, "Return Tab Tab Down Down alt+w");
  unsigned long chooser = wait_for("Netzwerkstart-Ordner wählen");
  ASSERT_NE(chooser, 0u) << "no folder chooser";
  choose_folder(session, chooser, folder);
  unsigned long question = wait_for_box_beside(wizard);
  ASSERT_NE(question, 0u) << "no word about UEFI";
  picture(question, fs::path(SCREENSHOT_DIR) / "media-uefi-question.png");
  session.press(question, "alt+n"); // "&Nein"
  EXPECT_TRUE(poll_until([&] { return session.visible_program_windows().size() == 1; }));
  EXPECT_TRUE(session.is_running(program)) << "No ended the wizard";
  session.press(wizard, "Escape");
  EXPECT_EQ(session.exit_code_of(program), 0);
  EXPECT_TRUE(fs::is_empty(folder));
}

// The media wizard's page chooses a floppy drive as the drive page
// would: the diskette page follows, the build goes to that drive.
TEST_F(builder_flows, the_media_wizard_builds_on_the_floppy_drive_chosen) {
  make_machine({{'A', "floppy", "a.img"}, {'C', "fixed", "drive_c"}, {'Z', "fixed", "/"}});
  pid_t program = run_program({"-media"});
  unsigned long wizard = wait_for(builder_title);
  ASSERT_NE(wizard, 0u);
  session.press(wizard, "Return"); // -> media page, "A:" checked
  session.press(wizard, "alt+w");  // -> diskette page
  session.press(wizard, "alt+f");  // "&Fortsetzen"
  unsigned long box = wait_for_box_beside(wizard);
  ASSERT_NE(box, 0u) << "no success message";
  session.press(box, "Return");
  EXPECT_EQ(session.exit_code_of(program), 0);
  EXPECT_TRUE(has_boot_files(prefix() / "a.img"));
  EXPECT_TRUE(fsck_clean(prefix() / "a.img"));
}

// Without a floppy drive the media page offers the CD image alone, chosen;
// the file chooser cancelled leaves the wizard on that page.
TEST_F(builder_flows, without_a_floppy_drive_the_media_wizard_offers_the_cd_image) {
  make_machine({{'C', "fixed", "drive_c"}, {'Z', "fixed", "/"}});
  pid_t program = run_program({"--media"});
  unsigned long wizard = wait_for(builder_title);
  ASSERT_NE(wizard, 0u);
  session.press(wizard, "Return alt+w"); // -> media page; "&Weiter >": the file chooser
  unsigned long chooser = wait_for("CD-Abbild speichern unter");
  ASSERT_NE(chooser, 0u) << "no file chooser";
  session.press(chooser, "Escape");
  EXPECT_TRUE(poll_until([&] { return session.visible_program_windows().size() == 1; }));
  EXPECT_TRUE(session.is_running(program));
  session.press(wizard, "Escape");
  EXPECT_EQ(session.exit_code_of(program), 0);
  EXPECT_FALSE(fs::exists(root / "home" / "volumora.iso"));
}

struct reboot_case {
  const char* name;
  const char* shutdown;
  const char* answer;
  int requests;
  const char* option = "-reboot";
};

void PrintTo(const reboot_case& c, std::ostream* out) {
  *out << c.name;
}

class reboot_switch : public builder_flows, public ::testing::WithParamInterface<reboot_case> {};

TEST_P(reboot_switch, asks_and_requests_a_restart_on_yes_only) {
  const reboot_case& c = GetParam();
  make_machine({{'A', "floppy", "a.img"}, {'C', "fixed", "drive_c"}, {'Z', "fixed", "/"}},
               c.shutdown);
  pid_t program = run_program({c.option});
  unsigned long box = wait_for(restart_box_title);
  ASSERT_NE(box, 0u);
  EXPECT_TRUE(session.visible_windows_named(builder_title).empty());
  session.press(box, c.answer);
  EXPECT_EQ(session.exit_code_of(program), 0);
  EXPECT_EQ(lines_in(prefix() / "restart.log"), c.requests);
}

INSTANTIATE_TEST_SUITE_P(
    answers, reboot_switch,
    ::testing::Values(reboot_case{"yes", "allowed", "alt+j", 1},
                      reboot_case{"no", "allowed", "alt+n", 0},
                      reboot_case{"escape", "allowed", "Escape", 0},
                      reboot_case{"yes_without_the_privilege", "denied", "alt+j", 0},
                      reboot_case{"yes_gnu_form", "allowed", "alt+j", 1, "--reboot"}),
    [](const ::testing::TestParamInfo<reboot_case>& info) { return info.param.name; });

// The removal runs instead of the wizard; whatever it asks is declined.
class uninstall_switch : public builder_flows, public ::testing::WithParamInterface<const char*> {};

TEST_P(uninstall_switch, never_shows_the_wizard) {
  make_recording_default_machine();
  pid_t program = run_program({GetParam()});
  bool ended = poll_until([&] {
    for (unsigned long window : session.visible_program_windows()) {
      EXPECT_NE(session.window_name(window), builder_title);
      session.press(window, "Escape");
    }
    return !session.is_running(program);
  });
  EXPECT_TRUE(ended);
  EXPECT_EQ(session.exit_code_of(program), 0);
}

INSTANTIATE_TEST_SUITE_P(forms, uninstall_switch, ::testing::Values("-uninstall", "--uninstall"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return info.param[1] == '-' ? std::string("gnu_form")
                                                       : std::string("own_switch");
                         });

} // namespace
