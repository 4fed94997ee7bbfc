// Why a program has no catalogue, said in one line with what to do.
#ifndef PAYLOAD_MISSING_PAYLOAD_H
#define PAYLOAD_MISSING_PAYLOAD_H

#include <string>

// In the program's own language, with host paths; empty when the platform
// has said already that the program cannot find its own file.
std::string missing_payload_line();

#endif
