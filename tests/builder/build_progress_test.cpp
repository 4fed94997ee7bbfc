// The build's progress: per cent, the diskette of a set, and the time left
// from the pace so far, with the time the user spends at prompts left out.
#include "builder/build_progress.h"
#include "language/own_text.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using clock_type = build_progress::clock;

const clock_type::time_point t0{};

TEST(build_progress, tells_the_time_left_once_the_pace_is_measured) {
  build_progress progress;
  progress.start(1000, t0);
  progress.advance(10, t0 + 1s);
  EXPECT_EQ(progress.percent(), 1u);
  EXPECT_EQ(progress.time_left_text(t0 + 1s), "") << "too early to tell";
  progress.advance(90, t0 + 4s);
  EXPECT_EQ(progress.seconds_left(t0 + 4s), 36);
  EXPECT_EQ(progress.time_left_text(t0 + 4s), own_format("about %ld s left", 40L));
  // A prompt answered after 100 s leaves the pace as it was.
  progress.pause(t0 + 4s);
  progress.resume(t0 + 104s);
  progress.advance(100, t0 + 108s);
  EXPECT_EQ(progress.percent(), 20u);
  EXPECT_EQ(progress.seconds_left(t0 + 108s), 32);
  // Slow going: minutes.
  EXPECT_EQ(progress.time_left_text(t0 + 160s), own_format("about %ld min left", 4L));
  progress.advance(2000, t0 + 170s);
  EXPECT_EQ(progress.percent(), 100u);
  EXPECT_EQ(progress.seconds_left(t0 + 170s), 0);
}

TEST(build_progress, names_the_diskette_of_a_set_only) {
  const struct {
    uint32_t expected, in_drive;
    std::string text;
  } cases[] = {
      {1, 1, ""},
      {3, 1, own_format("diskette %u of %u", 1u, 3u)},
      {3, 2, own_format("diskette %u of %u", 2u, 3u)},
      // More diskettes than foreseen: never "4 of 3".
      {3, 4, own_format("diskette %u of %u", 4u, 4u)},
  };
  for (const auto& c : cases) {
    build_progress progress;
    progress.start(100, t0);
    progress.expect_diskettes(c.expected);
    progress.on_diskette(c.in_drive);
    EXPECT_EQ(progress.diskette_text(), c.text) << c.expected << " " << c.in_drive;
  }
}

TEST(build_progress, an_empty_build_is_complete) {
  build_progress progress;
  progress.start(0, t0);
  EXPECT_EQ(progress.percent(), 100u);
}

} // namespace
