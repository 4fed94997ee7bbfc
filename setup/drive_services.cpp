#include "setup/drive_services.h"

#include "platform/win32.h"

namespace {

bool drive_scan_pending = true;
bool removable_drives[26] = {};
int floppy_drive_count = -1;

void scan_drives() {
  if (!drive_scan_pending)
    return;
  drive_scan_pending = false;
  for (int i = 0; i < 26; ++i)
    removable_drives[i] = isRemovableDrive(static_cast<char>('A' + i));
}

bool drive_type_is(char letter, UINT type) {
  const char root[4] = {letter, ':', '\\', '\0'};
  return GetDriveTypeA(root) == type;
}

} // namespace

bool isWin9xFamily() {
  return (GetVersion() & 0x80000000u) != 0;
}

bool isRemovableDrive(char letter) {
  return drive_type_is(letter, DRIVE_REMOVABLE);
}

int countFloppyDrives() {
  if (floppy_drive_count >= 0)
    return floppy_drive_count;
  scan_drives();
  floppy_drive_count = 0;
  for (bool removable : removable_drives)
    floppy_drive_count += removable ? 1 : 0;
  return floppy_drive_count;
}

char floppyDriveLetter(int n) {
  scan_drives();
  for (int i = 0; i < 26; ++i) {
    if (!removable_drives[i])
      continue;
    if (n == 0)
      return static_cast<char>('A' + i);
    --n;
  }
  return '\0';
}

// The program's own path comes from the platform as a drive path; on this
// host the first argument of main is no Windows path.
bool runsFromCdRom() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  return drive_type_is(path[0], DRIVE_CDROM);
}
