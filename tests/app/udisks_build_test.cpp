// A desktop user without root builds a boot diskette on a block device
// through UDisks2, for real: a system bus, polkitd, systemd-udevd and udisksd
// of the test's own, a loop device over a 1.44 MB diskette, and the program
// run as an unprivileged user. polkitd and udevd run in mount namespaces of
// their own, where the test's rules folders lie over their rules folders, so
// nothing of the computer's own configuration changes. Every service ends by
// its id.
#include "desktop_session.h"
#include "platform/machine/host_floppies.h"
#include "platform/machine/usb_sticks.h"
#include "private_bus.h"
#include "test_folder.h"
#include "test_loop_device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string builder_title = "Volumora Diskette Erstellen";
const char* const user = "nobody";

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

int status_of(const std::string& command) {
  return run_command(command + " >/dev/null 2>&1").status;
}

// polkit's JavaScript rules: one that lets the user open devices through
// UDisks2, one that refuses it.
std::string open_device_rule(const char* result) {
  return std::string("polkit.addRule(function(action, subject) {\n"
                     "  if (action.id.indexOf(\"org.freedesktop.udisks2.open-device\") == 0 &&\n"
                     "      subject.user == \"") +
         user + "\")\n    return polkit.Result." + result + ";\n});\n";
}

class udisks_build : public ::testing::Test {
protected:
  void SetUp() override {
    if (geteuid() != 0)
      GTEST_SKIP() << "a system bus, polkitd, udevd, udisksd and loop devices need root";
    account = getpwnam(user);
    ASSERT_NE(account, nullptr) << "no user " << user;
    root = empty_test_folder();
    for (const char* folder : {"prefix", "home", "run", "rules", "no-rules", "udev-rules"})
      fs::create_directories(root / folder);
    image = root / "diskette.img";
    ASSERT_EQ(status_of("mkfs.fat -C -F 12 " + shell_quoted(image.string()) + " 1440"), 0);
    ATTACH_OR_SKIP(loop, image.string());
    device = loop.node();
    std::ofstream(root / "prefix" / "machine.ini")
        << "[system]\nfamily = nt\nrestart = record\n\n[drives]\nA = floppy:" << device
        << "\nZ = fixed:/\n";
    for (const char* folder : {"prefix", "home", "run"})
      ASSERT_EQ(chown((root / folder).c_str(), account->pw_uid, account->pw_gid), 0);
    fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
    for (fs::path at = root; at != at.root_path(); at = at.parent_path())
      fs::permissions(at, fs::perms::others_exec, fs::perm_options::add);
    ASSERT_TRUE(session.start_x_server()) << "Xvfb did not start";
  }

  void TearDown() override {
    bus.reset();
    if (!loop.node().empty())
      status_of("umount " + shell_quoted((root / "mounted").string()));
    loop.detach();
  }

  // The services with the given polkit rule; the node readable by the user
  // or not.
  void start_services(const std::string& rule, bool readable = true) {
    std::ofstream(root / "rules" / "50-open-device.rules") << rule;
    bus = std::make_unique<private_bus>(root.string());
    ASSERT_FALSE(bus->address().empty()) << "dbus-daemon did not start";
    const std::string mounts = "mount --bind " + shell_quoted((root / "rules").string()) +
                               " /etc/polkit-1/rules.d && mount --bind " +
                               shell_quoted((root / "no-rules").string()) +
                               " /usr/share/polkit-1/rules.d && exec /usr/lib/polkit-1/polkitd";
    ASSERT_GT(bus->start({"unshare", "--mount", "--propagation", "private", "sh", "-c", mounts}),
              0);
    // The drive as a USB floppy drive (or a USB stick) would show in udev,
    // seen by this udevd only.
    std::ofstream(root / "udev-rules" / "70-test-floppy.rules")
        << "KERNEL==\"" << device.substr(device.find_last_of('/') + 1) << "\", "
        << udev_properties << "\n";
    const std::string udev_mounts = "mount --bind " + shell_quoted((root / "udev-rules").string()) +
                                    " /etc/udev/rules.d && exec /lib/systemd/systemd-udevd";
    ASSERT_GT(
        bus->start({"unshare", "--mount", "--propagation", "private", "sh", "-c", udev_mounts}), 0);
    ASSERT_TRUE(poll_until([&] { return status_of("udevadm control --ping") == 0; }))
        << "udevd did not come up";
    status_of("udevadm trigger --action=add --settle " + shell_quoted(device));
    ASSERT_GT(bus->start({"/usr/libexec/udisks2/udisksd"}), 0);
    const std::string object =
        "/org/freedesktop/UDisks2/block_devices/" + device.substr(device.find_last_of('/') + 1);
    ASSERT_TRUE(poll_until([&] {
      return status_of("busctl --address=" + shell_quoted(bus->address()) +
                       " get-property org.freedesktop.UDisks2 " + object +
                       " org.freedesktop.UDisks2.Block DeviceNumber") == 0;
    })) << "udisksd does not show the loop device";
    // Readable by the user, as some seats make floppy drives: writing takes
    // UDisks2 still. udevd sets the node's mode on every event, so this
    // comes after the events of udisksd's start.
    status_of("udevadm settle");
    if (readable)
      fs::permissions(device, fs::perms::others_read, fs::perm_options::add);
  }

  // The program as the user, on the machine whose drive A: is the device;
  // with groups ("--groups=6"), a member of those groups; option is one
  // switch of the program's ("--" ends the switches: none).
  pid_t run_program_as_user(const std::string& groups = "--clear-groups",
                            const std::string& option = "--") {
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("VOLMOBLD_PREFIX", (root / "prefix").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", bus->address().c_str(), 1);
    const std::string user_id = std::to_string(account->pw_uid);
    const std::string group_id = std::to_string(account->pw_gid);
    return session.start("/usr/bin/setpriv",
                         {"--reuid=" + user_id, "--regid=" + group_id, groups, "/bin/sh",
                          "-c", "exec \"$0\" \"$2\" 2>\"$1\"", VOLMOBLD_PATH,
                          stderr_file().string(), option});
  }

  fs::path stderr_file() const { return root / "run" / "stderr.txt"; }

  // The loop device as a 64 MB USB stick with old data from 64 KB on (the
  // diskette's FAT before it stays, so it can be mounted), on a machine
  // whose only floppy drive is an image.
  void make_stick(const std::string& properties = stick_properties) {
    udev_properties = properties;
    fs::resize_file(image, 64 << 20);
    std::fstream old_data(image, std::ios::in | std::ios::out | std::ios::binary);
    old_data.seekp(64 * 1024);
    for (int i = 0; i < (2 << 20) / 16; ++i)
      old_data << "old stick data. ";
    old_data.close();
    ASSERT_TRUE(loop.take_new_size());
    ASSERT_EQ(status_of("mkfs.fat -C -F 12 " + shell_quoted((root / "prefix" / "a.img").string()) +
                        " 1440"),
              0);
    ASSERT_EQ(chown((root / "prefix" / "a.img").c_str(), account->pw_uid, account->pw_gid), 0);
    std::ofstream(root / "prefix" / "machine.ini")
        << "[system]\nfamily = nt\nrestart = record\n\n[drives]\nA = floppy:a.img\nZ = fixed:/\n";
  }

  // The program as the user on a terminal: its exit status, stdout in out.
  int run_as_user(const std::string& program, const std::string& arguments, std::string* out) {
    command_result result = run_command(
        "env HOME=" + shell_quoted((root / "home").string()) +
        " VOLMOBLD_PREFIX=" + shell_quoted((root / "prefix").string()) +
        " DBUS_SYSTEM_BUS_ADDRESS=" + shell_quoted(bus->address()) +
        " /usr/bin/setpriv --reuid=" + std::to_string(account->pw_uid) +
        " --regid=" + std::to_string(account->pw_gid) + " --clear-groups " +
        shell_quoted(program) + " " + arguments + " 2>" + shell_quoted(stderr_file().string()));
    *out = result.output;
    return result.status;
  }

  // The stick's first bytes, as far as a diskette and its old data reach.
  std::string stick_start() const {
    std::string bytes(3 << 20, '\0');
    std::ifstream(device, std::ios::binary).read(bytes.data(), bytes.size());
    return bytes;
  }

  static constexpr const char* floppy_properties =
      "ENV{ID_VENDOR}=\"Kestrel_Drives\", ENV{ID_MODEL}=\"FD-144_USB\", "
      "ENV{ID_MODEL_ENC}=\"FD-144\\x20USB\\x20\\x20\"";
  static constexpr const char* stick_properties =
      "ENV{ID_BUS}=\"usb\", ENV{ID_VENDOR}=\"Kestrel\", ENV{ID_MODEL}=\"Flash_Disk\"";
  std::string udev_properties = floppy_properties;

  // A box of the program beside the wizard, as the build shows them.
  unsigned long wait_for_box_beside(unsigned long wizard) {
    unsigned long found = 0;
    poll_until([&] {
      for (unsigned long window : session.visible_program_windows())
        if (window != wizard && session.window_height(window) > 100)
          found = window;
      return found != 0;
    });
    return found;
  }

  void picture_to(unsigned long window, const fs::path& file) {
    output_of("import -window " + std::to_string(window) + " " + shell_quoted(file.string()));
  }

  void picture(unsigned long window, const std::string& name) {
    picture_to(window, fs::path(SCREENSHOT_DIR) / (name + ".png"));
  }

  // Welcome page, diskette page, the build: the box it ends with or asks in.
  unsigned long start_the_build(pid_t program, unsigned long* wizard) {
    if (program <= 0)
      return 0;
    *wizard = session.wait_for_new_window(builder_title);
    if (*wizard == 0)
      return 0;
    session.press(*wizard, "Return");
    session.press(*wizard, "Return");
    return wait_for_box_beside(*wizard);
  }

  desktop_session session;
  std::unique_ptr<private_bus> bus;
  struct passwd* account = nullptr;
  fs::path root, image;
  test_loop_device loop;
  std::string device;
};

TEST_F(udisks_build, an_allowed_user_builds_the_diskette_through_udisks) {
  start_services(open_device_rule("YES"));
  ASSERT_NE(status_of("/usr/bin/setpriv --reuid=" + std::to_string(account->pw_uid) +
                      " --clear-groups --regid=" + std::to_string(account->pw_gid) +
                      " sh -c 'echo >>\"$0\"' " + shell_quoted(device)),
            0)
      << "the user can write the device without UDisks2";
  unsigned long wizard = 0;
  pid_t program = run_program_as_user();
  unsigned long box = start_the_build(program, &wizard);
  ASSERT_NE(box, 0u) << read_file(stderr_file());
  EXPECT_EQ(session.window_name(box), builder_title) << "the success message";
  session.press(box, "Return");
  EXPECT_EQ(session.exit_code_of(program, std::chrono::seconds(60)), 0);
  EXPECT_EQ(status_of("fsck.fat -n " + shell_quoted(device)), 0);
  std::string listing = output_of("mdir -b -i " + shell_quoted(device) + " ::");
  for (const char* name : {"kelvane.sys", "kelvane.cfg", "mouse.com", "volmo1.bin"})
    EXPECT_NE(listing.find(name), std::string::npos) << name << " missing: " << listing;
  EXPECT_EQ(read_file(stderr_file()), "");
}

// A write-protected diskette (a read-only loop device) in a drive the user
// may write as a member of its group: the kernel's EROFS is the write
// protection, which no password lifts, so the prompt to remove it comes and
// UDisks2, and through it polkit, is never asked.
TEST_F(udisks_build, a_write_protected_diskette_gets_the_prompt_without_asking_polkit) {
  ASSERT_TRUE(loop.attach(image.string(), true)) << loop.why_not();
  device = loop.node();
  std::ofstream(root / "prefix" / "machine.ini")
      << "[system]\nfamily = nt\nrestart = record\n\n[drives]\nA = floppy:" << device
      << "\nZ = fixed:/\n";
  // polkit notes every question about UDisks2 in a file.
  const fs::path asked = root / "asked";
  fs::create_directories(asked);
  fs::permissions(asked, fs::perms::all, fs::perm_options::replace);
  start_services("polkit.addRule(function(action, subject) {\n"
                 "  if (action.id.indexOf(\"org.freedesktop.udisks2.\") == 0) {\n"
                 "    polkit.spawn([\"/bin/touch\", \"" +
                     (asked / "polkit").string() +
                     "\"]);\n"
                     "    return polkit.Result.YES;\n  }\n});\n",
                 false);
  struct stat node;
  ASSERT_EQ(stat(device.c_str(), &node), 0);
  const std::string group = "--groups=" + std::to_string(node.st_gid);
  ASSERT_EQ(status_of("/usr/bin/setpriv --reuid=" + std::to_string(account->pw_uid) +
                      " --regid=" + std::to_string(account->pw_gid) + " " + group +
                      " head -c 1 " + shell_quoted(device)),
            0)
      << "the user reads the device as a member of its group";
  const std::string before = read_file(device);
  unsigned long wizard = 0;
  pid_t program = run_program_as_user(group);
  unsigned long box = start_the_build(program, &wizard);
  ASSERT_NE(box, 0u) << read_file(stderr_file());
  // The open that polkit would have been asked about came before the box.
  EXPECT_FALSE(fs::exists(asked / "polkit")) << "polkit was asked";
  EXPECT_EQ(session.window_name(box), "Fehler");
  picture(box, "udisks-write-protected");
  session.press(box, "Escape");
  EXPECT_EQ(session.exit_code_of(program, std::chrono::seconds(60)), 0);
  EXPECT_EQ(read_file(stderr_file()), "") << "UDisks2 was asked";
  EXPECT_FALSE(fs::exists(asked / "polkit")) << "polkit was asked";
  EXPECT_TRUE(read_file(device) == before) << "the device changed";
}

// Refused by polkit: a device the user may read, and one the user may not
// even read (whose sector 0 cannot be read first), answer as write-protected.
struct refused_case {
  const char* name;
  bool readable;
};

void PrintTo(const refused_case& c, std::ostream* out) {
  *out << c.name;
}

class refused_device : public udisks_build, public ::testing::WithParamInterface<refused_case> {};

TEST_P(refused_device, gets_the_write_protected_prompt_and_the_reason) {
  start_services(open_device_rule("NO"), GetParam().readable);
  ASSERT_EQ(status_of("/usr/bin/setpriv --reuid=" + std::to_string(account->pw_uid) +
                      " --clear-groups --regid=" + std::to_string(account->pw_gid) + " head -c 1 " +
                      shell_quoted(device)) == 0,
            GetParam().readable);
  const std::string before = read_file(device);
  unsigned long wizard = 0;
  pid_t program = run_program_as_user();
  unsigned long box = start_the_build(program, &wizard);
  ASSERT_NE(box, 0u) << read_file(stderr_file());
  EXPECT_EQ(session.window_name(box), "Fehler");
  picture(box, std::string("udisks-refused-") + GetParam().name);
  EXPECT_EQ(session.visible_program_windows().size(), 2u) << "the wizard and the prompt";
  session.press(box, "Escape");
  EXPECT_EQ(session.exit_code_of(program, std::chrono::seconds(60)), 0);
  EXPECT_NE(read_file(stderr_file())
                .find(device + ": nicht beschrieben: UDisks2 hat es nicht geöffnet: Not "
                               "authorized"),
            std::string::npos)
      << read_file(stderr_file());
  EXPECT_TRUE(read_file(device) == before) << "the device changed";
}

INSTANTIATE_TEST_SUITE_P(users, refused_device,
                         ::testing::Values(refused_case{"readable", true},
                                           refused_case{"unreadable", false}),
                         [](const ::testing::TestParamInfo<refused_case>& info) {
                           return info.param.name;
                         });

// The drive page names the device by what udev knows of it (here from the
// test's own rule), after the letter; the image beside it by its file name.
TEST_F(udisks_build, the_drive_page_names_the_device_as_udev_knows_it) {
  start_services(open_device_rule("YES"));
  const std::string label = "Kestrel Drives FD-144 USB (" + device + ")";
  EXPECT_EQ(platform::host_floppy_description(device), label);
  ASSERT_EQ(status_of("mkfs.fat -C -F 12 " + shell_quoted((root / "prefix" / "b.img").string()) +
                      " 1440"),
            0);
  ASSERT_EQ(chown((root / "prefix" / "b.img").c_str(), account->pw_uid, account->pw_gid), 0);
  std::ofstream(root / "prefix" / "machine.ini")
      << "[system]\nfamily = nt\nrestart = record\n\n[drives]\nA = floppy:" << device
      << "\nB = floppy:b.img\nZ = fixed:/\n";
  pid_t program = run_program_as_user();
  ASSERT_GT(program, 0);
  unsigned long wizard = session.wait_for_new_window(builder_title);
  ASSERT_NE(wizard, 0u) << read_file(stderr_file());
  const fs::path welcome = root / "welcome.png";
  const fs::path drives = fs::path(SCREENSHOT_DIR) / "udisks-drive-page.png";
  picture_to(wizard, welcome);
  session.press(wizard, "Return");
  // The page has turned when the window's picture changes.
  EXPECT_TRUE(poll_until([&] {
    picture_to(wizard, drives);
    return read_file(drives) != read_file(welcome);
  })) << "the drive page did not come";
  session.press(wizard, "Escape");
  EXPECT_EQ(session.exit_code_of(program, std::chrono::seconds(30)), 0);
  EXPECT_EQ(read_file(stderr_file()), "");
}

// A mounted device, or one larger than any diskette, is refused by the guard
// before UDisks2 is asked for writing: where UDisks2 would say yes, the
// device stays unchanged.
struct busy_case {
  const char* name;
  const char* why; // what stderr says after the device's name ("mounted": where)
};

void PrintTo(const busy_case& c, std::ostream* out) {
  *out << c.name;
}

class busy_device : public udisks_build, public ::testing::WithParamInterface<busy_case> {};

TEST_P(busy_device, is_refused_before_udisks_is_asked) {
  start_services(open_device_rule("YES"));
  std::string why = GetParam().why;
  if (why == "mounted") {
    fs::create_directories(root / "mounted");
    command_result mounted = run_command("mount -t vfat -o ro " + shell_quoted(device) + " " +
                                         shell_quoted((root / "mounted").string()) + " 2>&1");
    if (mounted.status != 0)
      GTEST_SKIP() << "this computer cannot mount a FAT file system: " << mounted.output;
    why = "es ist unter " + (root / "mounted").string() + " eingehängt";
  } else {
    fs::resize_file(image, 5 << 20);
    ASSERT_TRUE(loop.take_new_size());
  }
  const std::string before = read_file(device);
  unsigned long wizard = 0;
  pid_t program = run_program_as_user();
  unsigned long box = start_the_build(program, &wizard);
  ASSERT_NE(box, 0u) << read_file(stderr_file());
  EXPECT_EQ(session.window_name(box), "Fehler");
  session.press(box, "Escape");
  EXPECT_EQ(session.exit_code_of(program, std::chrono::seconds(60)), 0);
  const std::string said = read_file(stderr_file());
  EXPECT_EQ(said, "volmobld: " + device + ": nicht beschrieben: " + why + "\n");
  EXPECT_TRUE(read_file(device) == before) << "the device changed";
}

INSTANTIATE_TEST_SUITE_P(
    devices, busy_device,
    ::testing::Values(busy_case{"mounted", "mounted"},
                      busy_case{"larger_than_a_diskette",
                                "sein Medium ist größer als 2,88 MB, also keine Diskette"}),
    [](const ::testing::TestParamInfo<busy_case>& info) { return info.param.name; });

// A USB stick: listed with maker, model and size, written by a user
// without rights to it through UDisks2, the diskette image at its start and
// its old data behind that left alone, and read back.
TEST_F(udisks_build, a_usb_stick_is_listed_and_made_by_the_user_through_udisks) {
  make_stick();
  start_services(open_device_rule("YES"));
  std::vector<platform::usb_stick> sticks = platform::host_usb_sticks();
  ASSERT_EQ(sticks.size(), 1u);
  EXPECT_EQ(platform::usb_stick_description(sticks[0]), "Kestrel Flash Disk, 67 MB (" + device + ")");
  const std::string before = stick_start();
  std::string out;
  ASSERT_EQ(run_as_user(VOLMOBLD_PATH, "--build --usb " + shell_quoted(device), &out), 0)
      << read_file(stderr_file());
  EXPECT_EQ(out, device + "\n");
  EXPECT_NE(read_file(stderr_file()).find("Kestrel Flash Disk, 67 MB (" + device + ")"),
            std::string::npos)
      << read_file(stderr_file());
  // The disk order a computer started from the stick has, and its firmware's mode.
  for (const char* said : {"sieht ihn als seine erste Festplatte (BIOS-Laufwerk 80h)",
                           "BIOS-Modus (Legacy oder CSM)"})
    EXPECT_NE(read_file(stderr_file()).find(said), std::string::npos) << read_file(stderr_file());
  const std::string after = stick_start();
  EXPECT_TRUE(after.substr(1440 * 1024) == before.substr(1440 * 1024)) << "written past the diskette";
  const fs::path start = root / "stick-start.img";
  std::ofstream(start, std::ios::binary) << after.substr(0, 1440 * 1024);
  EXPECT_EQ(status_of("fsck.fat -n " + shell_quoted(start.string())), 0);
  std::string listing = output_of("mdir -b -i " + shell_quoted(start.string()) + " ::");
  for (const char* name : {"kelvane.sys", "kelvane.cfg", "mouse.com", "volmo1.bin"})
    EXPECT_NE(listing.find(name), std::string::npos) << name << " missing: " << listing;
  ASSERT_EQ(run_as_user(VOLMOBLD_PATH, "--check --usb " + shell_quoted(device), &out), 0) << out;
  EXPECT_NE(out.find(device + ": Bootdiskette in Ordnung"), std::string::npos) << out;
}

// The media wizard lists the stick after the drives, the CD image and the
// network boot; Next asks first, naming the stick and saying it becomes the
// first hard disk; Yes makes it through UDisks2.
TEST_F(udisks_build, the_media_wizard_offers_the_stick_and_asks_before_writing_it) {
  make_stick();
  start_services(open_device_rule("YES"));
  pid_t program = run_program_as_user("--clear-groups", "--media");
  ASSERT_GT(program, 0);
  unsigned long wizard = session.wait_for_new_window(builder_title);
  ASSERT_NE(wizard, 0u) << read_file(stderr_file());
  const fs::path welcome = root / "welcome.png";
  const fs::path drives = fs::path(SCREENSHOT_DIR) / "media-page-usb-stick.png";
  picture_to(wizard, welcome);
  session.press(wizard, "Return");
  ASSERT_TRUE(poll_until([&] {
    picture_to(wizard, drives);
    return read_file(drives) != read_file(welcome);
  })) << "the media page did not come";
  // From Next past Cancel to "A:", then past the CD image and the network boot to the stick.
  session.press(wizard, "Tab Tab Down Down Down");
  picture_to(wizard, drives);
  session.press(wizard, "alt+w");
  unsigned long question = wait_for_box_beside(wizard);
  ASSERT_NE(question, 0u) << read_file(stderr_file());
  picture(question, "media-usb-stick-question");
  session.press(question, "alt+j"); // "&Ja"
  unsigned long box = 0;
  poll_until([&] {
    for (unsigned long window : session.visible_program_windows())
      if (window != question && window != wizard && session.window_height(window) > 100)
        box = window;
    return box != 0;
  }, std::chrono::seconds(60));
  ASSERT_NE(box, 0u) << read_file(stderr_file());
  picture(box, "media-usb-stick-made");
  session.press(box, "Return");
  EXPECT_EQ(session.exit_code_of(program, std::chrono::seconds(60)), 0);
  std::string out;
  EXPECT_EQ(run_as_user(VOLMOBLD_PATH, "--check --usb " + shell_quoted(device), &out), 0) << out;
}

// What may not take the image is not offered and is refused unchanged,
// said why: a disk not on the USB bus, a mounted stick, one larger than
// 256 GB, and a set that needs more than one 2.88 MB diskette.
struct stick_refusal {
  const char* name;
  const char* program;
  const char* why; // on stderr after "volmobld: DEVICE: "
  bool listed;
};

void PrintTo(const stick_refusal& c, std::ostream* out) {
  *out << c.name;
}

class refused_stick : public udisks_build, public ::testing::WithParamInterface<stick_refusal> {};

TEST_P(refused_stick, is_not_written) {
  const stick_refusal& c = GetParam();
  const std::string name = c.name;
  make_stick(name == "not_on_the_usb_bus" ? "ENV{ID_VENDOR}=\"Kestrel\"" : stick_properties);
  if (name == "larger_than_256_gb") {
    fs::resize_file(image, (uint64_t(256) << 30) + (1 << 20));
    ASSERT_TRUE(loop.take_new_size());
  }
  start_services(open_device_rule("YES"));
  if (name == "mounted") {
    fs::create_directories(root / "mounted");
    command_result mounted = run_command("mount -t vfat -o ro " + shell_quoted(device) + " " +
                                         shell_quoted((root / "mounted").string()) + " 2>&1");
    if (mounted.status != 0)
      GTEST_SKIP() << "this computer cannot mount a FAT file system: " << mounted.output;
  }
  EXPECT_EQ(platform::host_usb_sticks().size(), c.listed ? 1u : 0u);
  const std::string before = stick_start();
  std::string out;
  EXPECT_EQ(run_as_user(c.program, "--build --usb " + shell_quoted(device), &out), 1);
  EXPECT_EQ(out, "");
  const std::string said = read_file(stderr_file());
  EXPECT_NE(said.find("volmobld: " + device + ": "), std::string::npos) << said;
  EXPECT_NE(said.find(c.why), std::string::npos) << said;
  EXPECT_TRUE(stick_start() == before) << "the stick changed";
}

INSTANTIATE_TEST_SUITE_P(
    sticks, refused_stick,
    ::testing::Values(
        stick_refusal{"not_on_the_usb_bus", VOLMOBLD_PATH, "es ist kein USB-Stick", false},
        stick_refusal{"mounted", VOLMOBLD_PATH, "es ist unter ", false},
        stick_refusal{"larger_than_256_gb", VOLMOBLD_PATH,
                      "sein Medium ist größer als 256 GB, also kein USB-Stick", false},
        stick_refusal{"set_larger_than_a_diskette", LARGE_PROGRAM,
                      "mehr als eine 2,88-MB-Diskette", true}),
    [](const ::testing::TestParamInfo<stick_refusal>& info) { return info.param.name; });

} // namespace
