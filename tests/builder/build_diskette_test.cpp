// build_diskette on real images through its real dialogs: every box the
// user sees, answered from inside its modal loop, and the diskette it leaves.
#include "build_test_support.h"

#include "builder/boot_sector_image.h"
#include "builder/build_diskette.h"
#include "builder/build_face.h"
#include "builder/windows/build_progress_window.h"
#include "builder/build_texts.h"
#include "language/own_text.h"
#include "builder/windows/fx_builder_app.h"
#include "platform/host/disk_test_hook.h"
#include "platform/machine/machine.h"
#include "wizard/fx_dialog.h"

#include <fxkeys.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <regex>

using namespace FX;
using namespace floppy_tools;
using strings = std::vector<std::string>;

namespace {

// What the disk hook saw and does.
int boot_sector_writes = 0;
std::function<DWORD(const std::string&, uint64_t, const void*, size_t)> on_write;

DWORD watch_write(const std::string& path, uint64_t offset, const void* data, size_t length) {
  if (offset == 0 && length == 512)
    ++boot_sector_writes;
  return on_write ? on_write(path, offset, data, length) : 0;
}

bool starts_with_member(const void* data, size_t length, const std::string& name) {
  std::string head = member(name).substr(0, 16);
  return length >= head.size() && memcmp(data, head.data(), head.size()) == 0;
}

// Changes one byte on the disk behind the writer's back.
void flip_byte(const std::string& path, uint64_t offset) {
  std::fstream disk(path, std::ios::in | std::ios::out | std::ios::binary);
  disk.seekg(static_cast<std::streamoff>(offset));
  char byte = 0;
  disk.get(byte);
  disk.seekp(static_cast<std::streamoff>(offset));
  disk.put(static_cast<char>(byte ^ 0x5A));
}

uint64_t free_bytes(const std::string& image) {
  command_result listing = run("mdir -i " + shell_quoted(image) + " ::");
  std::smatch found;
  std::regex free_line("([0-9 ]+) bytes free");
  if (!std::regex_search(listing.output, found, free_line))
    return 0;
  std::string digits = found[1];
  digits.erase(std::remove(digits.begin(), digits.end(), ' '), digits.end());
  return std::stoull(digits);
}

const char drive[] = "A:\\";

const std::string try_another = own_text(
    "Insert another diskette and click OK to try again, or click Cancel to end the build.");

std::string unformatted(const std::string& drive_name) {
  return own_format("The diskette in drive %s is not formatted: it holds no FAT file system "
                    "(FAT12 or FAT16). Nothing has been written to it.",
                    drive_name.c_str()) +
         "\n\n" + try_another;
}

class build_test : public diskette_test {
protected:
  void SetUp() override {
    diskette_test::SetUp();
    boot_sector_writes = 0;
    on_write = nullptr;
    platform::set_disk_write_hook(watch_write);
  }
  void TearDown() override {
    on_write = nullptr;
    diskette_test::TearDown();
  }

  bool build() {
    bool made = build_diskette(drive);
    EXPECT_TRUE(boxes.all_answered()) << "a box went unanswered or one was missing";
    return made;
  }

  box_answers boxes;
};

TEST_F(build_test, missing_diskette_is_asked_for_and_the_build_goes_on) {
  boxes.ok([&] { format(); });
  EXPECT_TRUE(build());
  EXPECT_EQ(boxes.seen, strings{expected_text(build_text::insert_diskette, "A:")});
  expect_sound_diskette(image());
}

TEST_F(build_test, cancel_at_the_missing_diskette_writes_nothing) {
  boxes.cancel();
  EXPECT_FALSE(build());
  EXPECT_EQ(boxes.seen, strings{expected_text(build_text::insert_diskette, "A:")});
  EXPECT_EQ(boot_sector_writes, 0);
  EXPECT_FALSE(std::ifstream(image()).good());
}

TEST_F(build_test, write_protection_is_asked_off) {
  format();
  protect(true);
  boxes.ok([&] { protect(false); });
  EXPECT_TRUE(build());
  EXPECT_EQ(boxes.seen, strings{expected_text(build_text::remove_protection, "A:")});
  expect_sound_diskette(image());
}

TEST_F(build_test, protected_diskette_kept_is_left_alone) {
  format();
  protect(true);
  std::string before = read_host_file(image());
  boxes.cancel();
  EXPECT_FALSE(build());
  EXPECT_EQ(boxes.seen, strings{expected_text(build_text::remove_protection, "A:")});
  EXPECT_EQ(read_host_file(image()), before);
}

// Another diskette may be in the drive after the prompt: its own
// parameters are read before its sector 0 is written.
TEST_F(build_test, diskette_changed_at_the_protection_prompt_keeps_its_own_format) {
  format("mformat", 1440);
  protect(true);
  std::string inserted;
  boxes.ok([&] {
    format("mkfs.fat", 720);
    inserted = read_host_file(image()).substr(0, 512);
  });
  EXPECT_TRUE(build());
  std::string after = read_host_file(image());
  EXPECT_EQ(after.substr(3, 59), inserted.substr(3, 59));
  expect_sound_diskette(image());
}

// Random bytes: said as the check says it; another diskette may be tried.
TEST_F(build_test, unformatted_diskette_is_named_and_another_one_is_taken) {
  write_host_file(image(), pattern(1440 * 1024, 7));
  boxes.cancel();
  EXPECT_FALSE(build());
  EXPECT_EQ(boxes.seen, strings{unformatted("A:")});
  EXPECT_EQ(boot_sector_writes, 0);
  EXPECT_TRUE(same_bytes(read_host_file(image()), pattern(1440 * 1024, 7)));

  box_answers retry;
  retry.ok([&] { format(); });
  EXPECT_TRUE(build_diskette(drive));
  EXPECT_TRUE(retry.all_answered());
  EXPECT_EQ(retry.seen, strings{unformatted("A:")});
  expect_sound_diskette(image());
}

// 2 KB free, less than the boot files take: refused before sector 0 is
// written, with the boxes of a copy that ran out of room.
TEST_F(build_test, full_diskette_is_reported_and_given_up_untouched) {
  format();
  write_with_mtools(image(), "FILLER.DAT", pattern(free_bytes(image()) - 2048, 3));
  const std::string before = read_host_file(image());
  boxes.ok();
  boxes.cancel();
  EXPECT_FALSE(build());
  EXPECT_EQ(boxes.seen, (strings{expected_text(build_text::not_enough_space),
                                 expected_text(build_text::repeat_build)}));
  EXPECT_EQ(boot_sector_writes, 0);
  EXPECT_TRUE(read_host_file(image()) == before) << "the diskette was written";
  EXPECT_EQ(list_with_mtools(image()), strings{"FILLER.DAT"});
  EXPECT_EQ(fsck_problems(image()), "");
}

TEST_F(build_test, full_diskette_is_reported_and_the_repeat_starts_at_the_boot_sector) {
  format();
  write_with_mtools(image(), "FILLER.DAT", pattern(free_bytes(image()) - 2048, 3));
  boxes.ok();
  boxes.ok([&] { run("mdel -i " + shell_quoted(image()) + " ::FILLER.DAT"); });
  EXPECT_TRUE(build());
  EXPECT_EQ(boxes.seen, (strings{expected_text(build_text::not_enough_space),
                                 expected_text(build_text::repeat_build)}));
  EXPECT_EQ(boot_sector_writes, 1);
  expect_sound_diskette(image());
}

// The clusters of 512 bytes the boot files take.
uint64_t boot_file_bytes() {
  uint64_t bytes = 0;
  for (const std::string& name : boot_file_names)
    bytes += (member(name).size() + 511) / 512 * 512;
  return bytes;
}

// A first diskette with room for the boot files and part of the program:
// volume 1 takes what fits, the rest goes onto diskette #2. From one
// cluster for volume 1 (its header and 484 bytes) to most of the program.
TEST_F(build_test, partly_used_first_diskette_spans_onto_a_second) {
  for (uint64_t volume_1_room : {uint64_t(512), uint64_t(100 * 1024)}) {
    SCOPED_TRACE(volume_1_room);
    format();
    write_with_mtools(image(), "FILLER.DAT",
                      pattern(free_bytes(image()) - boot_file_bytes() - volume_1_room, 4));
    const std::string second = prefix.host("a-2.img");
    std::remove(second.c_str());
    box_answers spanned;
    spanned.ok();
    EXPECT_TRUE(build_diskette(drive));
    EXPECT_TRUE(spanned.all_answered());
    EXPECT_EQ(spanned.seen,
              strings{expected_text(build_text::next_diskette, "2") + "\n\n" + second});
    strings first_files = list_with_mtools(image());
    std::sort(first_files.begin(), first_files.end());
    EXPECT_EQ(first_files, (strings{"FILLER.DAT", "kelvane.cfg", "kelvane.sys", "mouse.com",
                                    "ramdisk.exe", "splash.run", "volmo1.bin"}));
    EXPECT_EQ(list_with_mtools(second), strings{"volmo2.bin"});
    volume_info first = parse_volume(read_with_mtools(image(), "volmo1.bin"));
    volume_info next = parse_volume(read_with_mtools(second, "volmo2.bin"));
    EXPECT_EQ(first.data.size(), volume_1_room - 28);
    EXPECT_EQ(next.number, 2u);
    EXPECT_EQ(next.set_id, first.set_id);
    EXPECT_TRUE(same_bytes(first.data + next.data, member("volmo.exe")));
    run("mdel -i " + shell_quoted(image()) + " ::FILLER.DAT");
    expect_sound_diskette(image());
    expect_sound_diskette(second);
    platform::machine::current().set_drive('A', {platform::drive_kind::floppy, image()});
  }
}

// A diskette built before holds the same files: their room counts as free.
TEST_F(build_test, a_built_diskette_is_built_again_in_its_own_room) {
  format();
  ASSERT_TRUE(build());
  write_with_mtools(image(), "FILLER.DAT", pattern(free_bytes(image()), 3));
  EXPECT_TRUE(build());
  EXPECT_TRUE(boxes.seen.empty()) << ::testing::PrintToString(boxes.seen);
  run("mdel -i " + shell_quoted(image()) + " ::FILLER.DAT");
  expect_sound_diskette(image());
}

TEST_F(build_test, file_that_reads_back_wrong_is_not_left_behind) {
  format();
  on_write = [&](const std::string& path, uint64_t offset, const void* data,
                 size_t length) -> DWORD {
    if (starts_with_member(data, length, "splash.run"))
      flip_byte(path, offset + 1);
    return 0;
  };
  boxes.ok();
  boxes.cancel();
  EXPECT_FALSE(build());
  EXPECT_EQ(boxes.seen, (strings{expected_text(build_text::file_unwritten, "A:\\splash.run"),
                                 expected_text(build_text::repeat_build)}));
  EXPECT_EQ(list_with_mtools(image()), (strings{"kelvane.sys", "kelvane.cfg"}));
  expect_sound_diskette(image());
}

TEST_F(build_test, protection_during_the_copy_shows_two_boxes_then_the_repeat) {
  format();
  on_write = [&](const std::string&, uint64_t offset, const void*, size_t length) -> DWORD {
    if (offset == 0 && length == 512 && boot_sector_writes == 1)
      protect(true);
    return 0;
  };
  boxes.ok();
  boxes.ok();
  boxes.ok([&] { protect(false); });
  EXPECT_TRUE(build());
  EXPECT_EQ(boxes.seen, (strings{expected_text(build_text::diskette_protected, "A:"),
                                 expected_text(build_text::build_failed),
                                 expected_text(build_text::repeat_build)}));
  expect_sound_diskette(image());
}

TEST_F(build_test, file_that_reads_back_wrong_is_a_failed_write) {
  format();
  bool corrupted = false;
  on_write = [&](const std::string& path, uint64_t offset, const void* data,
                 size_t length) -> DWORD {
    if (!corrupted && starts_with_member(data, length, "kelvane.sys")) {
      corrupted = true;
      flip_byte(path, offset + 100);
    }
    return 0;
  };
  boxes.ok();
  boxes.ok();
  EXPECT_TRUE(build());
  EXPECT_EQ(boxes.seen, (strings{expected_text(build_text::file_unwritten, "A:\\kelvane.sys"),
                                 expected_text(build_text::repeat_build)}));
  expect_sound_diskette(image());
}

TEST_F(build_test, volume_that_reads_back_wrong_is_a_failed_write) {
  format();
  on_write = [&](const std::string& path, uint64_t offset, const void* data,
                 size_t length) -> DWORD {
    if (starts_with_member(data, length, "volmo.exe"))
      flip_byte(path, offset + 5);
    return 0;
  };
  boxes.ok();
  boxes.cancel();
  EXPECT_FALSE(build());
  EXPECT_EQ(boxes.seen, (strings{expected_text(build_text::file_unwritten, "A:\\volmo"),
                                 expected_text(build_text::repeat_build)}));
  strings files = list_with_mtools(image());
  EXPECT_EQ(std::count(files.begin(), files.end(), "volmo1.bin"), 0);
  expect_sound_diskette(image());
}

TEST_F(build_test, declining_the_next_diskette_ends_without_more_boxes) {
  format("mformat", 160);
  boxes.escape();
  EXPECT_FALSE(build());
  // The prompt names the image the next diskette would be.
  EXPECT_EQ(boxes.seen, strings{expected_text(build_text::next_diskette, "2") + "\n\n" +
                                prefix.host("a-2.img")});
  expect_sound_diskette(image());
}

// The progress dialog is the modal window whenever events run during the
// copy in setup mode, and never in the wizard's own mode. The probe looks at
// every chance FOX gives it: chores and a timer.
class modality_probe : public FXObject {
  FXDECLARE(modality_probe)
public:
  enum { ID_LOOK = 1 };
  modality_probe() {
    FXApp::instance()->addChore(this, ID_LOOK);
    FXApp::instance()->addTimeout(this, ID_LOOK, 1);
  }
  ~modality_probe() override {
    FXApp::instance()->removeChore(this, ID_LOOK);
    FXApp::instance()->removeTimeout(this, ID_LOOK);
  }
  long onChore(FXObject*, FXSelector, void*) {
    FXApp::instance()->addChore(this, ID_LOOK);
    return look();
  }
  long onTimeout(FXObject*, FXSelector, void*) {
    FXApp::instance()->addTimeout(this, ID_LOOK, 1);
    return look();
  }
  int modal_progress = 0;
  int other = 0;

private:
  long look() {
    FXWindow* modal = FXApp::instance()->getModalWindow();
    if (modal && modal->isMemberOf(FXMETACLASS(fx_dialog)))
      ++modal_progress;
    else if (dialog_shown())
      ++other;
    return 1;
  }
  static bool dialog_shown() {
    for (FXWindow* w = FXApp::instance()->getRootWindow()->getFirst(); w; w = w->getNext())
      if (w->isMemberOf(FXMETACLASS(fx_dialog)) && w->shown())
        return true;
    return false;
  }
};

FXDEFMAP(modality_probe)
modality_probe_map[] = {
    FXMAPFUNC(SEL_CHORE, modality_probe::ID_LOOK, modality_probe::onChore),
    FXMAPFUNC(SEL_TIMEOUT, modality_probe::ID_LOOK, modality_probe::onTimeout),
};
FXIMPLEMENT(modality_probe, FXObject, modality_probe_map, ARRAYNUMBER(modality_probe_map))

TEST_F(build_test, setup_mode_runs_the_copy_inside_the_progress_dialogs_modal_state) {
  format();
  builder_application->under_install_flag = true;
  {
    modality_probe probe;
    EXPECT_TRUE(build());
    EXPECT_GT(probe.modal_progress, 0);
  }
  builder_application->under_install_flag = false;
  modality_probe probe;
  EXPECT_TRUE(build());
  EXPECT_EQ(probe.modal_progress, 0);
  EXPECT_GT(probe.other, 0);
  expect_sound_diskette(image());
}

// Looks at the progress window at every chance FOX gives while the copy
// runs: the texts it shows, and once the copy has passed stop_at of its
// bytes, the user's way to stop it.
enum class stop_way { none, button, escape, close };

class progress_watcher : public FXObject {
  FXDECLARE(progress_watcher)
public:
  enum { ID_LOOK = 1 };
  progress_watcher(stop_way way = stop_way::none, double stop_at = 0) : way(way), stop_at(stop_at) {
    FXApp::instance()->addChore(this, ID_LOOK);
  }
  ~progress_watcher() override { FXApp::instance()->removeChore(this, ID_LOOK); }
  long onChore(FXObject*, FXSelector, void*) {
    FXApp::instance()->addChore(this, ID_LOOK);
    build_progress_window* window = shown_window();
    if (window)
      look_at(window);
    return 1;
  }
  std::set<std::string> states; // what the line below the bar said
  bool percentage_shown = false;
  bool stopped = false;

private:
  static build_progress_window* shown_window() {
    for (FXWindow* w = FXApp::instance()->getRootWindow()->getFirst(); w; w = w->getNext())
      if (w->isMemberOf(FXMETACLASS(build_progress_window)) && w->shown())
        return static_cast<build_progress_window*>(w);
    return nullptr;
  }
  void look_at(build_progress_window* window) {
    FXProgressBar* bar = window->getBar();
    percentage_shown |= (bar->getBarStyle() & PROGRESSBAR_PERCENTAGE) != 0;
    FXWindow* row = bar->getNext();
    states.insert(static_cast<FXLabel*>(row->getFirst())->getText().text());
    if (stopped || way == stop_way::none ||
        bar->getProgress() < stop_at * double(bar->getTotal()))
      return;
    stopped = true;
    FXEvent escape{};
    escape.type = SEL_KEYPRESS;
    escape.code = KEY_Escape;
    switch (way) {
    case stop_way::button:
      window->handle(row->getLast(), FXSEL(SEL_COMMAND, build_progress_window::ID_STOP), nullptr);
      break;
    case stop_way::escape:
      window->handle(window, FXSEL(SEL_KEYPRESS, 0), &escape);
      break;
    case stop_way::close:
      window->handle(window, FXSEL(SEL_CLOSE, 0), nullptr);
      break;
    case stop_way::none:
      break;
    }
  }
  stop_way way;
  double stop_at;
};

FXDEFMAP(progress_watcher)
progress_watcher_map[] = {
    FXMAPFUNC(SEL_CHORE, progress_watcher::ID_LOOK, progress_watcher::onChore),
};
FXIMPLEMENT(progress_watcher, FXObject, progress_watcher_map, ARRAYNUMBER(progress_watcher_map))

class stopped_build : public build_test, public ::testing::WithParamInterface<stop_way> {};

// Stopped in the program's volume, after the boot files: the volume begun
// is gone again, the rest is a sound file system, and the user is told.
TEST_P(stopped_build, ends_between_two_writes_and_says_what_is_on_the_diskette) {
  format();
  progress_watcher watcher(GetParam(), 0.5);
  boxes.ok();
  EXPECT_FALSE(build());
  EXPECT_TRUE(watcher.stopped);
  EXPECT_EQ(boxes.seen,
            strings{own_format("The build was stopped. The diskette in drive %s has the new boot "
                               "code and %u of the %u files of a boot diskette: it is not usable "
                               "and cannot start a computer. Build it again to use it.",
                               "A:", 5u, 6u)});
  EXPECT_EQ(list_with_mtools(image()), boot_file_names);
  expect_sound_diskette(image());
}

std::string name_of_way(const ::testing::TestParamInfo<stop_way>& info) {
  static const char* const names[] = {"none", "button", "escape", "close"};
  return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(ways, stopped_build,
                         ::testing::Values(stop_way::button, stop_way::escape, stop_way::close),
                         name_of_way);

// A set: the window says which diskette of how many; the per cent is in the bar.
TEST_F(build_test, a_set_shows_its_diskette_and_the_per_cent) {
  format("mformat", 160);
  progress_watcher watcher;
  boxes.ok();
  EXPECT_TRUE(build());
  EXPECT_TRUE(watcher.percentage_shown);
  EXPECT_EQ(watcher.states.count(own_format("diskette %u of %u", 1u, 2u)), 1u)
      << ::testing::PrintToString(watcher.states);
  EXPECT_EQ(watcher.states.count(own_format("diskette %u of %u", 2u, 2u)), 1u)
      << ::testing::PrintToString(watcher.states);
}

// Blank diskettes of several formatters and sizes: only the jump and the
// boot code change in sector 0, and every file lands whole.
struct blank_diskette {
  const char* tool;
  uint32_t kilobytes;
  const char* options;
};

void PrintTo(const blank_diskette& d, std::ostream* out) {
  *out << d.tool << " " << d.kilobytes << " KB";
}

class build_on_blank_diskette : public build_test,
                                public ::testing::WithParamInterface<blank_diskette> {};

TEST_P(build_on_blank_diskette, makes_the_boot_diskette) {
  format(GetParam().tool, GetParam().kilobytes, GetParam().options);
  std::string before = read_host_file(image()).substr(0, 512);
  EXPECT_TRUE(build());
  EXPECT_TRUE(boxes.seen.empty());
  std::string after = read_host_file(image()).substr(0, 512);
  std::string image_bytes(reinterpret_cast<const char*>(boot_sector_image), 512);
  EXPECT_EQ(after.substr(0, 3), image_bytes.substr(0, 3));
  EXPECT_EQ(after.substr(3, 59), before.substr(3, 59));
  EXPECT_EQ(after.substr(62, 448), image_bytes.substr(62, 448));
  EXPECT_EQ(after.substr(510), before.substr(510));
  strings files = list_with_mtools(image());
  for (const char* name :
       {"kelvane.sys", "kelvane.cfg", "splash.run", "mouse.com", "ramdisk.exe", "volmo1.bin"})
    EXPECT_EQ(std::count(files.begin(), files.end(), name), 1) << name;
  EXPECT_EQ(files.size(), 6u);
  expect_sound_diskette(image());
}

INSTANTIATE_TEST_SUITE_P(formatters, build_on_blank_diskette,
                         ::testing::Values(blank_diskette{"mformat", 1440, ""},
                                           blank_diskette{"mkfs.fat", 1440, ""},
                                           blank_diskette{"layer", 1440, ""},
                                           blank_diskette{"mformat", 720, ""},
                                           blank_diskette{"mkfs.fat", 2880, "-n OTHERLABEL"}),
                         [](const ::testing::TestParamInfo<blank_diskette>& info) {
                           std::string name = info.param.tool;
                           name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
                           return name + "_" + std::to_string(info.param.kilobytes);
                         });

} // namespace
