#include "build_test_support.h"

#include "builder/windows/fx_builder_app.h"
#include "platform/host/disk_test_hook.h"
#include "wizard/FXMessageBox.h"
#include "wizard/FXQCatalogue.h"
#include "wizard/FXQWrapLabel.h"

#include <zlib.h>

#include <sys/stat.h>

using namespace FX;
using namespace floppy_tools;

namespace {

fx_builder_app* application = nullptr;

class builder_environment : public ::testing::Environment {
public:
  void SetUp() override {
    application = new fx_builder_app("builder_test", FXString::null, nullptr);
    static char name[] = "builder_test";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    application->init(argc, argv, false);
    ASSERT_TRUE(application->openDisplay()) << "these tests need an X display";
    application->create();
    builder_application = application;
  }
  void TearDown() override {
    builder_application = nullptr;
    delete application;
    application = nullptr;
  }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new builder_environment);

FXQWrapLabel* text_label(FXWindow* window) {
  for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
    if (child->isMemberOf(FXMETACLASS(FXQWrapLabel)))
      return static_cast<FXQWrapLabel*>(child);
    if (FXQWrapLabel* found = text_label(child))
      return found;
  }
  return nullptr;
}

uint32_t le32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

} // namespace

std::string expected_text(int entry, const std::string& argument) {
  std::string text = fxqCatalogueText(entry).text();
  size_t at = text.find("%s");
  if (at == std::string::npos)
    at = text.find("%d");
  if (at != std::string::npos)
    text.replace(at, 2, argument);
  return text;
}

std::string text_of(FXTopWindow* box) {
  FXQWrapLabel* label = text_label(box);
  return label ? label->getWrapText().text() : std::string("(no text)");
}

void box_answers::add(FXSelector id, std::function<void()> before) {
  responder.add([this, id, before](FXTopWindow* box) {
    seen.push_back(text_of(box));
    if (before)
      before();
    box->handle(box, FXSEL(SEL_COMMAND, id), nullptr);
  });
}

void box_answers::ok(std::function<void()> before) {
  add(volmobld::FXMessageBox::ID_CLICKED_OK, std::move(before));
}

void box_answers::cancel(std::function<void()> before) {
  add(volmobld::FXMessageBox::ID_CLICKED_CANCEL, std::move(before));
}

void box_answers::escape() {
  add(FXDialogBox::ID_CANCEL, {});
}

void diskette_test::SetUp() {
  prefix.make_directory("drive_c");
  platform::machine::make_current(
      prefix.load(machine_ini("A = floppy:a.img\nC = fixed:drive_c\nZ = fixed:/\n")));
  builder_application->under_install_flag = false;
}

void diskette_test::TearDown() {
  platform::set_disk_write_hook(nullptr);
}

void diskette_test::format(const std::string& tool, uint32_t kilobytes,
                           const std::string& options) {
  make_image(tool, image(), kilobytes, options);
}

void diskette_test::protect(bool on) {
  chmod(image().c_str(), on ? 0444 : 0644);
}

std::string member(const std::string& name) {
  return read_host_file(std::string(MEMBERS_DIR) + "/" + name);
}

const std::vector<std::string> boot_file_names = {"kelvane.sys", "kelvane.cfg", "splash.run",
                                                  "mouse.com", "ramdisk.exe"};

volume_info parse_volume(const std::string& file) {
  volume_info v{};
  if (file.size() < 20)
    return v;
  v.magic = le32(file, 0);
  v.set_id = le32(file, 4);
  v.number = le32(file, 8);
  v.length = le32(file, 12);
  v.checksum = le32(file, 16);
  size_t header = 20;
  if (v.number == 1 && file.size() >= 28) {
    v.total = le32(file, 20) | uint64_t(le32(file, 24)) << 32;
    header = 28;
  }
  v.data = file.substr(header);
  return v;
}

void expect_sound_diskette(const std::string& image) {
  EXPECT_EQ(fsck_problems(image), "");
  for (const std::string& name : list_with_mtools(image)) {
    std::string content = read_with_mtools(image, name);
    std::string lower = name;
    for (char& c : lower)
      c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (lower.rfind("volmo", 0) == 0 && lower.size() > 9 &&
        lower.compare(lower.size() - 4, 4, ".bin") == 0) {
      volume_info v = parse_volume(content);
      EXPECT_EQ(v.magic, 0xE5A6203Cu) << name;
      EXPECT_EQ(v.length, v.data.size()) << name;
      EXPECT_EQ(v.checksum, adler32(1, reinterpret_cast<const Bytef*>(v.data.data()),
                                    static_cast<uInt>(v.data.size())))
          << name;
      if (v.number == 1 && v.total == v.length) {
        EXPECT_TRUE(same_bytes(v.data, member("volmo.exe"))) << name;
      }
      continue;
    }
    EXPECT_TRUE(same_bytes(content, member(lower))) << name;
  }
}
