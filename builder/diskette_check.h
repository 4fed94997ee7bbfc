// Reads boot diskettes back and tells, one line per item, whether they are
// sound: sector 0's boot code, each boot file against the payload, and the
// volume set of the partition tool over all of them. Nothing is written.
#ifndef BUILDER_DISKETTE_CHECK_H
#define BUILDER_DISKETTE_CHECK_H

#include <functional>
#include <string>
#include <vector>

// diskettes: host paths of images or devices, the set's first diskette
// first. Every line of the report goes to line. True when all is sound.
bool check_diskettes(const std::vector<std::string>& diskettes,
                     const std::function<void(const std::string&)>& line);

#endif
