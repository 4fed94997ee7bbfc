// The real program on machines whose code page is a Windows page with
// letters beyond ASCII: it starts, builds a diskette from a folder named in
// that page's script, and its removal finds, lists and deletes names in that
// script through the 8-bit calls and leaves its own file to the restart,
// which volmobld-restart carries out.
#include "desktop_session.h"
#include "temporary_machine.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

struct code_page_machine {
  const char* code_page; // as machine.ini says it
  const char* folder;    // names in the page's script
  const char* file;
};

const code_page_machine machines[] = {
    {"cp1251", "Программы", "Дискета"},
    {"cp1253", "Προγράμματα", "Δισκέτα"},
    {"windows-874", "โปรแกรม", "แผ่นดิสก์"},
    {"cp932", "プログラム", "ディスク"},
};

void PrintTo(const code_page_machine& m, std::ostream* out) {
  *out << m.code_page;
}

std::string machine_of(const code_page_machine& m, const std::string& family) {
  std::string ini = machine_ini("C = fixed:c\nZ = fixed:/\n", family);
  return ini.replace(ini.find("codepage = utf-8"), 16, std::string("codepage = ") + m.code_page);
}

class code_page_machines : public ::testing::TestWithParam<code_page_machine> {
protected:
  void SetUp() override { setenv("VOLMOBLD_PREFIX", prefix.path().c_str(), 1); }

  temporary_prefix prefix;
};

TEST_P(code_page_machines, build_a_diskette_from_a_folder_named_in_the_page) {
  const code_page_machine& m = GetParam();
  prefix.put("machine.ini", machine_of(m, "nt"));
  prefix.make_directory("c/WINDOWS");
  const std::string program = prefix.host(std::string("c/") + m.folder + "/volmobld");
  fs::create_directories(fs::path(program).parent_path());
  fs::copy_file(VOLMOBLD_PATH, program);
  const std::string image = prefix.host(std::string(m.folder) + "/" + m.file + ".img");
  fs::create_directories(fs::path(image).parent_path());

  require_recording_machine();
  command_result build =
      run_command("cd " + shell_quoted(prefix.path()) + " && env -u DISPLAY " +
                  "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + shell_quoted(prefix.host("no-bus")) + " " +
                  shell_quoted(program) + " --build --floppy " +
                  shell_quoted(std::string(m.folder) + "/" + m.file + ".img") + " 2>&1");
  EXPECT_EQ(build.status, 0) << build.output;
  EXPECT_NE(build.output.find(image), std::string::npos) << build.output;
  EXPECT_EQ(run_command("fsck.fat -n " + shell_quoted(image)).status, 0);
  std::string listed = output_of("mdir -b -i " + shell_quoted(image) + " ::");
  for (const char* name : {"::/kelvane.sys", "::/kelvane.cfg", "::/volmo1.bin"})
    EXPECT_NE(listed.find(name), std::string::npos) << name << " missing from\n" << listed;
}

class code_page_removal : public code_page_machines {
protected:
  void SetUp() override {
    code_page_machines::SetUp();
    ASSERT_TRUE(session.start_x_server()) << "Xvfb did not start";
  }

  std::set<unsigned long> visible_boxes() {
    std::istringstream ids(xdotool("search --onlyvisible --name '^Volumora$'"));
    std::set<unsigned long> boxes;
    for (unsigned long id; ids >> id;)
      boxes.insert(id);
    return boxes;
  }

  // Answers each box that turns up with the next key; the boxes answered.
  int answer(pid_t program, const std::vector<std::string>& keys) {
    int answered = 0;
    std::set<unsigned long> seen;
    for (const std::string& key : keys) {
      unsigned long box = 0;
      poll_until([&] {
        for (unsigned long window : visible_boxes())
          if (!seen.count(window))
            box = window;
        return box != 0 || kill(program, 0) != 0;
      });
      if (box == 0)
        break;
      seen.insert(box);
      xdotool("windowfocus --sync " + std::to_string(box) + " key " + key);
      ++answered;
    }
    return answered;
  }

  desktop_session session;
};

TEST_P(code_page_removal, removes_names_in_the_page_and_defers_its_own_file) {
  const code_page_machine& m = GetParam();
  prefix.put("machine.ini", machine_of(m, "nt"));
  prefix.put("c/WINDOWS/win.ini", "[windows]\r\n");
  const std::string folder = std::string("c/") + m.folder + "/Volumora/";
  const std::string data = std::string("c/") + m.file + "/";
  prefix.put(folder + m.file + ".txt", "ours");
  prefix.put(data + m.file + ".txt", "data");
  const std::string program = prefix.host(folder + "volmobld.exe");
  fs::copy_file(VOLMOBLD_PATH, program);
  fs::copy_file(WINDOW_MODULE_PATH, prefix.host(folder + "volmobld-window.so"));
  const std::string program_dir = std::string("C:\\\\") + m.folder + "\\\\Volumora";
  prefix.put("registry.reg",
             "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\"
             "Uninstall\\Volumora]\n\"ProgramDir\"=\"" +
                 program_dir + "\"\n\"WorkingDir\"=\"C:\\\\" + m.file + "\"\n\n");

  pid_t removal = session.start(program, {"-uninstall"});
  // 1016 yes, 1018 OK, 712 (restart now?) no.
  EXPECT_EQ(answer(removal, {"alt+j", "alt+k", "alt+n"}), 3);
  EXPECT_EQ(session.exit_code_of(removal), 0);
  EXPECT_FALSE(fs::exists(prefix.host(folder + m.file + ".txt")));
  EXPECT_FALSE(fs::exists(prefix.host(data)));
  EXPECT_TRUE(fs::exists(program));

  std::string own_file = std::string("C:\\") + m.folder + "\\Volumora\\volmobld.exe";
  std::string said = output_of(std::string(RESTART_PATH) + " 2>&1");
  EXPECT_NE(said.find(own_file), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(prefix.host(std::string("c/") + m.folder)));
}

// The converters travel in the payload, not in the executable's image.
TEST(program_image, stays_within_two_megabytes_stripped) {
#ifdef VOLMOBLD_SANITIZED
  GTEST_SKIP() << "the sanitizers' program is no measure of the shipped one";
#endif
  temporary_prefix folder;
  const std::string stripped = folder.host("volmobld");
  ASSERT_EQ(
      run_command("strip -o " + shell_quoted(stripped) + " " + shell_quoted(VOLMOBLD_PATH)).status,
      0);
  EXPECT_LE(fs::file_size(stripped), 2u * 1024 * 1024);
  EXPECT_NE(
      output_of("unzip -l " + shell_quoted(VOLMOBLD_PATH) + " 2>/dev/null").find("icudt18l.dat"),
      std::string::npos);
}

std::string name_of(const ::testing::TestParamInfo<code_page_machine>& info) {
  std::string name = info.param.code_page;
  for (char& c : name)
    c = c == '-' ? '_' : c;
  return name;
}

INSTANTIATE_TEST_SUITE_P(pages, code_page_machines, ::testing::ValuesIn(machines), name_of);
INSTANTIATE_TEST_SUITE_P(pages, code_page_removal, ::testing::ValuesIn(machines), name_of);

} // namespace
