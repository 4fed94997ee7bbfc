// A 3.5" 1.44 MB floppy drive as a clock: 80 cylinders, 2 heads, 18 sectors
// of 512 bytes a track, 300 rpm. A request costs 1 ms of command, then for
// each track it touches a seek when the cylinder changes (3 ms a cylinder
// and 15 ms to settle), the wait until its first sector comes under the
// head (the disk turns all the while) and 11.1 ms a sector. Requests are
// taken in the order they reached the device.
#ifndef BENCH_DRIVE_MODEL_H
#define BENCH_DRIVE_MODEL_H

#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct drive_request {
  bool write = false;
  uint64_t offset = 0;
  uint64_t length = 0;
};

class drive_model {
public:
  void take(const drive_request& request);
  double seconds() const { return static_cast<double>(now_) / ticks_a_second; }
  int cylinder_changes() const { return cylinder_changes_; }

private:
  // Time counts in ninetieths of a millisecond: a sector is then 1000 ticks.
  static constexpr int64_t ticks_a_second = 90000;
  int64_t now_ = 0;
  uint32_t cylinder_ = 0;
  int cylinder_changes_ = 0;
};

// The figures of one diskette's requests.
struct drive_figures {
  int reads = 0, writes = 0;
  uint64_t bytes_read = 0, bytes_written = 0;
  int cylinder_changes = 0;
  double seconds = 0;
};

drive_figures figures_of(const std::vector<drive_request>& requests);

// The sectors the requests wrote.
std::set<uint64_t> written_sectors(const std::vector<drive_request>& requests);

// The drive's limit for a result: every written sector written once in
// order, then every written sector from first_data_sector on read once in
// order. bytes_read_back is what that reading reads.
drive_figures limit_of(const std::set<uint64_t>& written, uint64_t first_data_sector);

#endif
