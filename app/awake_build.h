// The diskette build, from the wizard or the terminal: onto a device, which
// takes a minute or more for a real diskette, the computer is kept from
// sleeping meanwhile.
#ifndef APP_AWAKE_BUILD_H
#define APP_AWAKE_BUILD_H

// build_diskette() on drive_path ("A:\\"), holding logind's inhibitor lock
// while the drive is a block device.
bool build_keeping_awake(const char* drive_path);

#endif
