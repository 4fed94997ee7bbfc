// The program's one file space, alive from static construction to exit.
#ifndef PAYLOAD_GLOBAL_FILE_SPACE_H
#define PAYLOAD_GLOBAL_FILE_SPACE_H

#include "payload/win32_dirspace.h"

extern win32_dirspace* const global_file_space;

#endif
