// The diskette build: sector 0's boot code patched, the boot files and the
// partition tool's volume set copied from the payload onto the drive.
#ifndef BUILDER_BUILD_DISKETTE_H
#define BUILDER_BUILD_DISKETTE_H

// drive_path is the drive's root: letter, colon, backslash ("A:\\"). True
// when the boot sector was written and every file was copied.
bool build_diskette(const char* drive_path);

#endif
