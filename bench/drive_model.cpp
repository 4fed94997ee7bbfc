#include "drive_model.h"

#include <algorithm>

namespace {

constexpr uint64_t sector_bytes = 512;
constexpr uint32_t sectors_a_track = 18;
constexpr uint32_t heads = 2;
constexpr int64_t sector_ticks = 1000;            // 200 ms / 18
constexpr int64_t turn_ticks = sector_ticks * 18; // 200 ms
constexpr int64_t command_ticks = 90;             // 1 ms
constexpr int64_t cylinder_ticks = 270;           // 3 ms
constexpr int64_t settle_ticks = 1350;            // 15 ms

// Runs of consecutive sectors as requests.
std::vector<drive_request> runs_of(const std::set<uint64_t>& sectors, bool write) {
  std::vector<drive_request> runs;
  for (uint64_t sector : sectors) {
    if (!runs.empty() && runs.back().offset + runs.back().length == sector * sector_bytes)
      runs.back().length += sector_bytes;
    else
      runs.push_back({write, sector * sector_bytes, sector_bytes});
  }
  return runs;
}

} // namespace

void drive_model::take(const drive_request& request) {
  now_ += command_ticks;
  uint64_t sector = request.offset / sector_bytes;
  uint64_t end = (request.offset + request.length + sector_bytes - 1) / sector_bytes;
  while (sector < end) {
    uint64_t track = sector / sectors_a_track;
    uint32_t cylinder = static_cast<uint32_t>(track / heads);
    uint64_t within = sector % sectors_a_track;
    uint64_t count = std::min<uint64_t>(end - sector, sectors_a_track - within);
    if (cylinder != cylinder_) {
      uint32_t distance = cylinder > cylinder_ ? cylinder - cylinder_ : cylinder_ - cylinder;
      now_ += cylinder_ticks * distance + settle_ticks;
      cylinder_ = cylinder;
      ++cylinder_changes_;
    }
    int64_t angle = now_ % turn_ticks;
    int64_t first = static_cast<int64_t>(within) * sector_ticks;
    now_ += (first - angle + turn_ticks) % turn_ticks + static_cast<int64_t>(count) * sector_ticks;
    sector += count;
  }
}

drive_figures figures_of(const std::vector<drive_request>& requests) {
  drive_model drive;
  drive_figures figures;
  for (const drive_request& request : requests) {
    drive.take(request);
    (request.write ? figures.writes : figures.reads)++;
    (request.write ? figures.bytes_written : figures.bytes_read) += request.length;
  }
  figures.cylinder_changes = drive.cylinder_changes();
  figures.seconds = drive.seconds();
  return figures;
}

std::set<uint64_t> written_sectors(const std::vector<drive_request>& requests) {
  std::set<uint64_t> sectors;
  for (const drive_request& request : requests)
    if (request.write)
      for (uint64_t at = request.offset / sector_bytes;
           at * sector_bytes < request.offset + request.length; ++at)
        sectors.insert(at);
  return sectors;
}

drive_figures limit_of(const std::set<uint64_t>& written, uint64_t first_data_sector) {
  std::vector<drive_request> requests = runs_of(written, true);
  std::set<uint64_t> data(written.lower_bound(first_data_sector), written.end());
  std::vector<drive_request> reads = runs_of(data, false);
  requests.insert(requests.end(), reads.begin(), reads.end());
  return figures_of(requests);
}
