// WININIT.INI in the Windows directory: the 9x family's list of renames
// and deletions that run at the next start.
#ifndef SETUP_WININIT_FILE_H
#define SETUP_WININIT_FILE_H

// Puts line below the [Rename] header, after the entry_count - 1 lines this
// run added before, by rewriting the file through WININIT.IN$. False, and
// the file untouched, when the new file cannot be written.
bool addWininitLine(const char* line, int entry_count);

#endif
