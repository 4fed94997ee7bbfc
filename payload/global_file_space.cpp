#include "payload/global_file_space.h"

// Constructed before every other static of the program: the catalogue
// (constructed next) opens its file through it.
static win32_dirspace file_space __attribute__((init_priority(101)));

win32_dirspace* const global_file_space = &file_space;
