#include "builder/build_progress.h"

#include "language/own_text.h"

#include <algorithm>

namespace {

// The pace of the first seconds and per cent is mostly opening the disk.
constexpr std::chrono::seconds pace_settled{3};
constexpr unsigned percent_settled = 2;
constexpr long seconds_shown_as_minutes = 90;
constexpr long second_steps = 5;

} // namespace

void build_progress::start(uint64_t total, clock::time_point now) {
  *this = build_progress();
  total_ = total;
  started_ = now;
}

void build_progress::advance(uint64_t bytes, clock::time_point) {
  done_ = std::min(total_, done_ + bytes);
}

void build_progress::pause(clock::time_point now) {
  if (pausing_)
    return;
  pausing_ = true;
  paused_at_ = now;
}

void build_progress::resume(clock::time_point now) {
  if (!pausing_)
    return;
  pausing_ = false;
  paused_ += now - paused_at_;
}

void build_progress::on_diskette(uint32_t number) {
  diskette_ = number;
}

void build_progress::expect_diskettes(uint32_t count) {
  expected_ = count;
}

unsigned build_progress::percent() const {
  return total_ == 0 ? 100u : static_cast<unsigned>(done_ * 100 / total_);
}

uint32_t build_progress::diskettes() const {
  return std::max(diskette_, expected_);
}

build_progress::clock::duration build_progress::working(clock::time_point now) const {
  return (pausing_ ? paused_at_ : now) - started_ - paused_;
}

long build_progress::seconds_left(clock::time_point now) const {
  const clock::duration spent = working(now);
  if (spent < pace_settled || percent() < percent_settled || done_ == 0)
    return -1;
  const double seconds = std::chrono::duration<double>(spent).count();
  return static_cast<long>(seconds * double(total_ - done_) / double(done_) + 0.5);
}

std::string build_progress::diskette_text() const {
  if (diskettes() < 2)
    return std::string();
  return own_format("diskette %u of %u", diskette_, diskettes());
}

std::string build_progress::time_left_text(clock::time_point now) const {
  const long seconds = seconds_left(now);
  if (seconds < 0)
    return std::string();
  if (seconds > seconds_shown_as_minutes)
    return own_format("about %ld min left", (seconds + 59) / 60);
  return own_format("about %ld s left",
                    std::max(second_steps, (seconds + second_steps - 1) / second_steps * second_steps));
}
