#include "app/command_help.h"

#include "language/own_text.h"

#include <cstdio>

void print_help() {
  std::fputs(
      own_text("Usage: volmobld [--floppy PATH] [--uninstall | --reboot] [--under-install]\n"
               "  or:  volmobld --build [--quiet] [--floppy PATH]...\n"
               "  or:  volmobld --check [--floppy PATH]...\n"
               "  or:  volmobld --build [--quiet] --iso FILE | --usb DEVICE\n"
               "  or:  volmobld --check --iso FILE | --usb DEVICE\n"
               "Make the boot diskette of the Volumora partition tool on a floppy drive or a\n"
               "diskette image, check one, or remove the Volumora installation.\n"
               "\n"
               "      --floppy PATH    use the diskette image (or floppy device) PATH as drive A:\n"
               "                       for this run; a missing PATH is created as a blank,\n"
               "                       formatted 1.44 MB image. With --build and --check it may\n"
               "                       be given again for each diskette of a set, in order\n"
               "      --build          build the boot diskette without a window or display;\n"
               "                       stdout lists the diskettes written\n"
               "      --check          read the diskettes back and report whether they are a\n"
               "                       sound boot diskette; nothing is written\n"
               "      --iso FILE       with --build: make the CD image FILE, which boots from\n"
               "                       the boot diskette's image (1.44 MB, or 2.88 MB for a\n"
               "                       larger set); with --check: read it back\n"
               "      --usb DEVICE     with --build: write the boot diskette's image onto the\n"
               "                       USB stick DEVICE, whose contents are lost; with\n"
               "                       --check: read it back\n"
               "      --quiet          with --build: say only what failed\n"
               "      --uninstall      remove the installation of Volumora (also -uninstall)\n"
               "      --reboot         offer to restart the computer into the boot medium\n"
               "                       (also -reboot)\n"
               "      --under-install  run as a step of the installer, in setup mode\n"
               "                       (also under_install)\n"
               "      --help           display this help and exit\n"
               "      --version        output version information and exit\n"
               "\n"
               "Exit status: 0 when the diskettes were made (or are sound), 1 when not,\n"
               "2 when the command line is wrong.\n"
               "\n"
               "The toolkit's own options, such as -display DISPLAY, are understood too.\n"
               "The drives the program sees are set in machine.ini in $VOLMOBLD_PREFIX\n"
               "(default ~/.volmobld); 'floppies = auto' under [drives] adds the computer's\n"
               "floppy drives. The texts are English when the locale (LC_ALL, LC_MESSAGES,\n"
               "LANG) is English, German otherwise. See volmobld(1).\n"),
      stdout);
}
