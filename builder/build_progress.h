// How far a build is: the share of its bytes copied, the diskette of its set
// and the time left at the pace measured so far. Both faces show it.
#ifndef BUILDER_BUILD_PROGRESS_H
#define BUILDER_BUILD_PROGRESS_H

#include <chrono>
#include <cstdint>
#include <string>

class build_progress {
public:
  using clock = std::chrono::steady_clock;

  // A new copy of total bytes on diskette 1; the set's size is not known yet.
  void start(uint64_t total, clock::time_point now);
  void advance(uint64_t bytes, clock::time_point now);
  // Time spent waiting for the user (a prompt) is no part of the pace.
  void pause(clock::time_point now);
  void resume(clock::time_point now);

  // The diskette now in the drive; the set's size as far as it is known.
  void on_diskette(uint32_t number);
  void expect_diskettes(uint32_t count);

  uint64_t total() const { return total_; }
  uint64_t done() const { return done_; }
  unsigned percent() const;
  uint32_t diskette() const { return diskette_; }
  // At least the diskette in the drive.
  uint32_t diskettes() const;
  // Seconds, or -1 while too little has been measured to tell.
  long seconds_left(clock::time_point now) const;

  // "diskette 2 of 3" for a set, else ""; "about 40 s left" once known, else "".
  std::string diskette_text() const;
  std::string time_left_text(clock::time_point now) const;

private:
  clock::duration working(clock::time_point now) const;

  uint64_t total_ = 0;
  uint64_t done_ = 0;
  uint32_t diskette_ = 1;
  uint32_t expected_ = 1;
  clock::time_point started_{};
  clock::duration paused_{};
  clock::time_point paused_at_{};
  bool pausing_ = false;
};

#endif
