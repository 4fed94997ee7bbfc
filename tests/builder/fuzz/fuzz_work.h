// What the builder's fuzz targets share: a fault that ends the run, and a
// work directory of the run's own for the files a target writes.
#ifndef TESTS_BUILDER_FUZZ_FUZZ_WORK_H
#define TESTS_BUILDER_FUZZ_FUZZ_WORK_H

#include <string>

// Prints what and aborts, so libFuzzer keeps the input.
[[noreturn]] void fail(const char* what);

// A directory under TMPDIR named after stem, made once per run; the files
// written there are not flushed to the disk (a fuzzer needs no durability).
std::string fuzz_work_directory(const char* stem);

#endif
