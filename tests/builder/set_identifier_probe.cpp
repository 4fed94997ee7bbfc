// Starts a volume set "C:\set1.bin" on the machine of $VOLMOBLD_PREFIX and
// prints its set identifier: a fresh process each time, as each build is.
#include "builder/volume_prompter.h"
#include "builder/volume_set_writer.h"
#include "payload/global_file_space.h"

#include <cstdio>

int main() {
  volume_prompter prompter("probe", "C:\\", "C:\\set", true);
  volume_set_writer writer(global_file_space, "C:\\set", ".bin", &prompter, 0);
  if (writer.error != 0)
    return 1;
  printf("%08x\n", writer.set_identifier());
  return 0;
}
