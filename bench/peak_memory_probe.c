/* Runs a command and writes its peak resident size in KB to a file. A child
   spawned straight from a large benchmark process inherits that process's
   peak at exec; from this small process it starts near zero. */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: peak_memory_probe KB-FILE COMMAND [ARGUMENT...]\n");
    return 2;
  }
  pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (child < 0 || wait4(child, &status, 0, &usage) != child)
    return 1;
  FILE* out = fopen(argv[1], "w");
  if (!out || fprintf(out, "%ld\n", usage.ru_maxrss) < 0 || fclose(out) != 0)
    return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
