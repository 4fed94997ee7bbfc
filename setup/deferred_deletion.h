// Deleting what can go now and scheduling the rest for the next restart:
// on NT through the delayed move, on 9x through WININIT.INI's [Rename].
#ifndef SETUP_DEFERRED_DELETION_H
#define SETUP_DEFERRED_DELETION_H

// Some deletion waits for the next restart.
extern bool restart_pending;
// Deferred deletions of this run, files and directories; keeps this run's
// WININIT.INI lines in the order they were made.
extern int pending_entry_count;
// Entries the emptiness test ignores because they are scheduled already.
extern int pending_in_directory;

bool deleteFileOrDefer(const char* path);
bool removeDirectoryOrDefer(const char* path);
bool deferDeletion(const char* existing, const char* new_name, bool check_open, bool force,
                   bool is_directory);

// One WININIT.INI line: target "=" source "\n", each the short path of the
// name given (at most 511 bytes), else "NUL" (a file) or "DIRNUL" (a
// directory). out holds wininit_line_size bytes.
constexpr int wininit_line_size = 1026;
void makeWininitLine(char* out, const char* new_name, const char* existing, bool is_directory);

#endif
