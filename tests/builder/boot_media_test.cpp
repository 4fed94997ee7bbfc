// The diskette the program builds, booted from each medium it can go on in
// each emulator that can boot that medium, to the stand-in loader's text:
// QEMU (SeaBIOS) from its CD drive and from a USB stick behind each kind of
// USB controller; Bochs (its own BIOS) from its diskette and CD drives;
// DOSBox from the diskette image (its BOOT command).
#include "bochs_machine.h"
#include "boot_media.h"
#include "dosbox_machine.h"
#include "qemu_machine.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <functional>

using boot_media::medium;

namespace {

struct boot_case {
  const char* name;
  medium kind;
  uint32_t kilobytes;
  // The emulator's arguments for the medium; empty for its default.
  std::function<std::vector<std::string>(const std::string& medium)> arguments;
};

void PrintTo(const boot_case& c, std::ostream* out) {
  *out << c.name;
}

std::string case_name(const ::testing::TestParamInfo<boot_case>& info) {
  return info.param.name;
}

class boot_media_test : public ::testing::TestWithParam<boot_case> {
protected:
  std::string make_medium() {
    const boot_case& c = GetParam();
    return boot_media::make(c.kind, c.kilobytes, empty_test_folder());
  }
};

// ---------------------------------------------------------------- QEMU

std::vector<std::string> usb_behind(const std::string& controller, const std::string& stick) {
  return qemu_machine::usb_stick(stick, controller);
}

const boot_case qemu_cases[] = {
    {"cd_1440", medium::cd, 1440, qemu_machine::cd},
    {"cd_2880", medium::cd, 2880, qemu_machine::cd},
    {"usb_stick_xhci", medium::usb_stick, 1440,
     [](const std::string& stick) { return usb_behind("qemu-xhci", stick); }},
    {"usb_stick_ehci", medium::usb_stick, 1440,
     [](const std::string& stick) { return usb_behind("usb-ehci", stick); }},
    {"usb_stick_uhci", medium::usb_stick, 1440,
     [](const std::string& stick) { return usb_behind("", stick); }},
    {"usb_stick_2880_xhci", medium::usb_stick, 2880,
     [](const std::string& stick) { return usb_behind("qemu-xhci", stick); }},
};

class qemu_boot : public boot_media_test {};

TEST_P(qemu_boot, qemu_shows_the_loader_text) {
  std::string medium = make_medium();
  ASSERT_FALSE(medium.empty());
  qemu_machine pc(GetParam().arguments(medium), std::filesystem::path(medium).parent_path());
  EXPECT_TRUE(pc.wait_for_screen(boot_media::loader_text)) << pc.screen_text() << pc.diagnostics();
}

INSTANTIATE_TEST_SUITE_P(media, qemu_boot, ::testing::ValuesIn(qemu_cases), case_name);

} // namespace

// ---------------------------------------------------------------- Bochs

struct bochs_case {
  const char* name;
  medium kind;
  uint32_t kilobytes;
};

void PrintTo(const bochs_case& c, std::ostream* out) {
  *out << c.name;
}

const bochs_case bochs_cases[] = {
    {"diskette_1440", medium::diskette, 1440},
    {"diskette_2880", medium::diskette, 2880},
    {"cd_1440", medium::cd, 1440},
    {"cd_2880", medium::cd, 2880},
};

class bochs_boot : public ::testing::TestWithParam<bochs_case> {};

TEST_P(bochs_boot, bochs_shows_the_loader_text) {
  const bochs_case& c = GetParam();
  std::string medium = boot_media::make(c.kind, c.kilobytes, empty_test_folder());
  ASSERT_FALSE(medium.empty());
  bochs_machine pc(c.kind == medium::cd ? bochs_machine::cd(medium)
                                        : bochs_machine::floppy(medium, c.kilobytes),
                   std::filesystem::path(medium).parent_path());
  EXPECT_TRUE(pc.wait_for_screen(boot_media::loader_text)) << pc.screen_text() << pc.diagnostics();
}

INSTANTIATE_TEST_SUITE_P(media, bochs_boot, ::testing::ValuesIn(bochs_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- DOSBox

const uint32_t dosbox_diskettes[] = {1440, 2880};

class dosbox_boot : public ::testing::TestWithParam<uint32_t> {};

TEST_P(dosbox_boot, dosbox_shows_the_loader_text) {
  std::string diskette = boot_media::make(medium::diskette, GetParam(), empty_test_folder());
  ASSERT_FALSE(diskette.empty());
  dosbox_machine pc(dosbox_machine::boot(diskette), std::filesystem::path(diskette).parent_path());
  EXPECT_TRUE(pc.wait_for_screen(boot_media::loader_text)) << pc.screen_text() << "\n"
                                                           << pc.screenshot() << "\n"
                                                           << pc.diagnostics();
}

INSTANTIATE_TEST_SUITE_P(media, dosbox_boot, ::testing::ValuesIn(dosbox_diskettes),
                         [](const auto& info) { return "diskette_" + std::to_string(info.param); });
