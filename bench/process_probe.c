/* Runs a command and writes its peak resident size in KB and its time in
   nanoseconds, from fork to reaping, to a file. A child spawned straight
   from a large benchmark process inherits that process's peak at exec; from
   this small process it starts near zero. Timing here leaves the probe's
   own start and end out of what both sides of a comparison are charged. */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: process_probe RESULT-FILE COMMAND [ARGUMENT...]\n");
    return 2;
  }
  long long start = now_ns();
  pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (child < 0 || wait4(child, &status, 0, &usage) != child)
    return 1;
  long long elapsed = now_ns() - start;
  FILE* out = fopen(argv[1], "w");
  if (!out || fprintf(out, "%ld %lld\n", usage.ru_maxrss, elapsed) < 0 || fclose(out) != 0)
    return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
