// What the program makes, booted from each medium it can go on in each
// emulator that can boot that medium, to the stand-in loader's text: QEMU
// (SeaBIOS) from its CD drive, from the CD image written raw to a USB disk
// and from a USB stick behind each kind of USB controller; Bochs (its own
// BIOS) from its diskette and CD drives; DOSBox from the diskette image (its
// BOOT command). The CD image boots through ISOLINUX and memdisk.
#include "bochs_machine.h"
#include "boot_media.h"
#include "dosbox_machine.h"
#include "qemu_machine.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <functional>

using boot_media::medium;

namespace {

using qemu_arguments = std::function<std::vector<std::string>(const std::string& medium)>;

struct boot_case {
  const char* name;
  medium kind;
  uint32_t kilobytes;
  qemu_arguments qemu = nullptr; // how QEMU attaches the medium
  // What the screen also shows: memdisk's banner where ISOLINUX started it.
  const char* also_shown = "";
};

void PrintTo(const boot_case& c, std::ostream* out) {
  *out << c.name;
}

std::string case_name(const ::testing::TestParamInfo<boot_case>& info) {
  return info.param.name;
}

// The case's medium is made in SetUp; a medium this computer cannot make
// skips the case, saying why.
class boot_media_test : public ::testing::TestWithParam<boot_case> {
protected:
  void SetUp() override {
    const boot_case& c = GetParam();
    std::string why_not;
    medium_path = boot_media::make(c.kind, c.kilobytes, empty_test_folder(), &why_not);
    if (!why_not.empty())
      GTEST_SKIP() << why_not;
    ASSERT_FALSE(medium_path.empty());
  }

  std::string folder() const { return std::filesystem::path(medium_path).parent_path(); }

  std::string medium_path;
};

// ---------------------------------------------------------------- QEMU

qemu_arguments usb_behind(const char* controller) {
  return
      [controller](const std::string& stick) { return qemu_machine::usb_stick(stick, controller); };
}

const boot_case qemu_cases[] = {
    {"cd_1440", medium::cd, 1440, qemu_machine::cd, "MEMDISK"},
    {"cd_2880", medium::cd, 2880, qemu_machine::cd, "MEMDISK"},
    {"cd_image_on_usb_disk_xhci", medium::cd_image_on_usb_disk, 1440, usb_behind("qemu-xhci"),
     "MEMDISK"},
    {"cd_image_on_usb_disk_ehci", medium::cd_image_on_usb_disk, 1440, usb_behind("usb-ehci"),
     "MEMDISK"},
    {"cd_image_2880_on_usb_disk_xhci", medium::cd_image_on_usb_disk, 2880, usb_behind("qemu-xhci"),
     "MEMDISK"},
    {"usb_stick_xhci", medium::usb_stick, 1440, usb_behind("qemu-xhci")},
    {"usb_stick_ehci", medium::usb_stick, 1440, usb_behind("usb-ehci")},
    {"usb_stick_uhci", medium::usb_stick, 1440, usb_behind("")},
    {"usb_stick_2880_xhci", medium::usb_stick, 2880, usb_behind("qemu-xhci")},
};

class qemu_boot : public boot_media_test {};

TEST_P(qemu_boot, qemu_shows_the_loader_text) {
  qemu_machine pc(GetParam().qemu(medium_path), folder());
  EXPECT_TRUE(pc.wait_for_screen(boot_media::loader_text)) << pc.screen_text() << pc.diagnostics();
  EXPECT_NE(pc.screen_text().find(GetParam().also_shown), std::string::npos) << pc.screen_text();
}

INSTANTIATE_TEST_SUITE_P(media, qemu_boot, ::testing::ValuesIn(qemu_cases), case_name);

// ---------------------------------------------------------------- Bochs

const boot_case bochs_cases[] = {
    {"diskette_1440", medium::diskette, 1440},
    {"diskette_2880", medium::diskette, 2880},
    {"cd_1440", medium::cd, 1440, nullptr, "MEMDISK"},
    {"cd_2880", medium::cd, 2880, nullptr, "MEMDISK"},
};

class bochs_boot : public boot_media_test {};

TEST_P(bochs_boot, bochs_shows_the_loader_text) {
  const boot_case& c = GetParam();
  bochs_machine pc(c.kind == medium::cd ? bochs_machine::cd(medium_path)
                                        : bochs_machine::floppy(medium_path, c.kilobytes),
                   folder());
  EXPECT_TRUE(pc.wait_for_screen(boot_media::loader_text)) << pc.screen_text() << pc.diagnostics();
  EXPECT_NE(pc.screen_text().find(c.also_shown), std::string::npos) << pc.screen_text();
}

INSTANTIATE_TEST_SUITE_P(media, bochs_boot, ::testing::ValuesIn(bochs_cases), case_name);

// ---------------------------------------------------------------- DOSBox

const boot_case dosbox_cases[] = {
    {"diskette_1440", medium::diskette, 1440},
    {"diskette_2880", medium::diskette, 2880},
};

class dosbox_boot : public boot_media_test {};

TEST_P(dosbox_boot, dosbox_shows_the_loader_text) {
  dosbox_machine pc(dosbox_machine::boot(medium_path), folder());
  EXPECT_TRUE(pc.wait_for_screen(boot_media::loader_text)) << pc.screen_text() << "\n"
                                                           << pc.screenshot() << "\n"
                                                           << pc.diagnostics();
}

INSTANTIATE_TEST_SUITE_P(media, dosbox_boot, ::testing::ValuesIn(dosbox_cases), case_name);

} // namespace
