// The machine's drives as the wizard and the removal see them: the Windows
// family, the removable drives (scanned once per process) and whether the
// program itself runs from a CD-ROM drive.
#ifndef SETUP_DRIVE_SERVICES_H
#define SETUP_DRIVE_SERVICES_H

bool isWin9xFamily();
bool isRemovableDrive(char letter);
// The removable drives as found by the first call of either function.
int countFloppyDrives();
// The n-th removable drive letter from 0 in alphabetical order, or '\0'.
char floppyDriveLetter(int n);
// Asked afresh on every call.
bool runsFromCdRom();

#endif
