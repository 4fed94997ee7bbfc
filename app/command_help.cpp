#include "app/command_help.h"

#include "payload/catalogue_language.h"

#include <cstdio>

namespace {

const char english_help[] =
    "Usage: volmobld [--floppy PATH] [--uninstall | --reboot] [--under-install]\n"
    "  or:  volmobld --build [--quiet] [--floppy PATH]...\n"
    "  or:  volmobld --check [--floppy PATH]...\n"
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
    "LANG) is English, German otherwise. See volmobld(1).\n";

const char german_help[] =
    "Aufruf: volmobld [--floppy PFAD] [--uninstall | --reboot] [--under-install]\n"
    "  oder: volmobld --build [--quiet] [--floppy PFAD]...\n"
    "  oder: volmobld --check [--floppy PFAD]...\n"
    "Erstellt die Bootdiskette des Partitionswerkzeugs Volumora auf einem\n"
    "Diskettenlaufwerk oder einem Diskettenabbild, prüft eine, oder entfernt die\n"
    "Installation von Volumora.\n"
    "\n"
    "      --floppy PFAD    das Diskettenabbild (oder Diskettenlaufwerk) PFAD ist für\n"
    "                       diesen Lauf Laufwerk A:; ein fehlender PFAD wird als\n"
    "                       leeres, formatiertes 1,44-MB-Abbild angelegt. Mit --build\n"
    "                       und --check für jede Diskette eines Satzes der Reihe nach\n"
    "                       wiederholbar\n"
    "      --build          die Bootdiskette ohne Fenster und Bildschirm erstellen;\n"
    "                       die Standardausgabe nennt die beschriebenen Disketten\n"
    "      --check          die Disketten zurücklesen und melden, ob sie eine\n"
    "                       fehlerfreie Bootdiskette sind; nichts wird geschrieben\n"
    "      --quiet          mit --build: nur Fehler melden\n"
    "      --uninstall      die Installation von Volumora entfernen (auch -uninstall)\n"
    "      --reboot         den Neustart vom Bootmedium anbieten (auch -reboot)\n"
    "      --under-install  als Schritt des Installationsprogramms laufen\n"
    "                       (Setup-Modus, auch under_install)\n"
    "      --help           diese Hilfe anzeigen und beenden\n"
    "      --version        Versionsinformation anzeigen und beenden\n"
    "\n"
    "Rückgabewert: 0, wenn die Disketten erstellt wurden (oder fehlerfrei sind),\n"
    "1, wenn nicht, 2 bei einer falschen Befehlszeile.\n"
    "\n"
    "Die Optionen des Toolkits wie -display BILDSCHIRM werden ebenfalls verstanden.\n"
    "Die Laufwerke des Programms stehen in machine.ini in $VOLMOBLD_PREFIX\n"
    "(Vorgabe ~/.volmobld); 'floppies = auto' unter [drives] fügt die\n"
    "Diskettenlaufwerke des Computers hinzu. Die Texte sind englisch, wenn die\n"
    "Locale (LC_ALL, LC_MESSAGES, LANG) englisch ist, sonst deutsch. Siehe volmobld(1).\n";

} // namespace

void print_help() {
  std::fputs(in_messages_language(english_help, german_help), stdout);
}
