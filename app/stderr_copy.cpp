#include "app/stderr_copy.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

stderr_copy::stderr_copy() {
  std::fflush(stderr);
  kept = memfd_create("volmobld-stderr", MFD_CLOEXEC);
  saved = kept >= 0 ? fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0) : -1;
  if (saved >= 0) {
    dup2(kept, STDERR_FILENO);
  }
}

stderr_copy::~stderr_copy() {
  finish();
}

std::string stderr_copy::finish() {
  std::string text;
  if (saved < 0)
    return text;
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  saved = -1;
  char buffer[4096];
  ssize_t got;
  for (off_t at = 0; (got = pread(kept, buffer, sizeof buffer, at)) > 0; at += got)
    text.append(buffer, static_cast<size_t>(got));
  close(kept);
  kept = -1;
  if (!text.empty() && write(STDERR_FILENO, text.data(), text.size()) < 0)
    text.clear();
  return text;
}
