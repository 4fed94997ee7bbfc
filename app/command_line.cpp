#include "app/command_line.h"

#include "platform/host/host_paths.h"
#include "platform/machine/floppy_backing.h"
#include "platform/machine/machine.h"
#include "platform/volumes/volume.h"
#include "platform/win32/win32_errors.h"
#include "platform/windows/display_probe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char program[] = "volmobld";

// GNU exit statuses: 1 for trouble, 2 for a command line that makes no sense.
enum exit_status { success = 0, failure = 1, usage_error = 2 };

struct gnu_options {
  bool help = false;
  bool version = false;
  const char* floppy = nullptr;
};

void print_help() {
  std::printf("Usage: %s [--floppy PATH] [-uninstall | -reboot] [under_install]\n"
              "Make the boot diskette of the Volumora partition tool on a floppy drive or a\n"
              "diskette image, or remove the Volumora installation.\n"
              "\n"
              "      --floppy PATH  use the diskette image (or floppy device) PATH as drive A:\n"
              "                     for this run; a missing PATH is created as a blank,\n"
              "                     formatted 1.44 MB image\n"
              "  -uninstall         remove the installation of Volumora\n"
              "  -reboot            offer to restart the computer into the boot medium\n"
              "  under_install      run as a step of the installer (setup mode)\n"
              "      --help         display this help and exit\n"
              "      --version      output version information and exit\n"
              "\n"
              "The toolkit's own options, such as -display DISPLAY, are understood too.\n"
              "The drives the program sees are set in machine.ini in $VOLMOBLD_PREFIX\n"
              "(default ~/.volmobld); 'floppies = auto' under [drives] adds the computer's\n"
              "floppy drives. The texts are English when the locale (LC_ALL, LC_MESSAGES,\n"
              "LANG) is English, German otherwise. See volmobld(1).\n",
              program);
}

int wrong_usage(const std::string& message) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program, message.c_str(),
               program);
  return usage_error;
}

int failed(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", program, message.c_str());
  return failure;
}

bool starts_with(const char* text, const char* start) {
  return std::strncmp(text, start, std::strlen(start)) == 0;
}

// The toolkit's options that take a value: the value is never one of ours.
bool takes_toolkit_value(const char* argument) {
  for (const char* option : {"-display", "-tracelevel", "-maxcolors", "-im"})
    if (std::strcmp(argument, option) == 0)
      return true;
  return false;
}

void remove_arguments(int& argc, char** argv, int at, int count) {
  for (int i = at; i + count <= argc; ++i)
    argv[i] = argv[i + count];
  argc -= count;
}

// Takes the GNU options out of argv; answers an exit status for a wrong one.
std::optional<int> take_gnu_options(int& argc, char** argv, gnu_options* out) {
  int i = 1;
  while (i < argc) {
    const char* a = argv[i];
    int used = 0;
    if (std::strcmp(a, "--help") == 0) {
      out->help = true;
      used = 1;
    } else if (std::strcmp(a, "--version") == 0) {
      out->version = true;
      used = 1;
    } else if (starts_with(a, "--floppy=")) {
      out->floppy = a + std::strlen("--floppy=");
      used = 1;
    } else if (std::strcmp(a, "--floppy") == 0) {
      if (i + 1 >= argc)
        return wrong_usage("option '--floppy' requires an argument");
      out->floppy = argv[i + 1];
      used = 2;
    } else if (starts_with(a, "--")) {
      return wrong_usage(std::string("unrecognized option '") + a + "'");
    }
    if (used > 0)
      remove_arguments(argc, argv, i, used);
    else
      i += takes_toolkit_value(a) && i + 1 < argc ? 2 : 1;
  }
  if (out->floppy != nullptr && *out->floppy == '\0')
    return wrong_usage("option '--floppy' requires a non-empty PATH");
  return std::nullopt;
}

// The display the toolkit will open: its -display option, else $DISPLAY.
const char* display_name(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "-display") == 0)
      return argv[i + 1];
  const char* name = std::getenv("DISPLAY");
  return name != nullptr && *name != '\0' ? name : nullptr;
}

std::optional<int> require_display(int argc, char** argv) {
  const char* name = display_name(argc, argv);
  if (name != nullptr && platform::display_can_be_opened(name))
    return std::nullopt;
  std::string which = name != nullptr ? std::string("display '") + name + "'"
                                      : std::string("a display: DISPLAY is not set");
  return failed("cannot open " + which +
                "\nvolmobld is a graphical program: start it in a desktop session, or set "
                "DISPLAY to a running X server (for example DISPLAY=:0 volmobld).");
}

std::string creation_problem(DWORD error) {
  switch (error) {
  case ERROR_FILE_NOT_FOUND:
  case ERROR_PATH_NOT_FOUND:
    return "the folder does not exist";
  case ERROR_ACCESS_DENIED:
  case ERROR_WRITE_PROTECT:
    return "permission denied";
  case ERROR_DISK_FULL:
    return "no space left on the device";
  default:
    return "input/output error";
  }
}

// Backs drive A: with the image, making a blank one where there is none.
std::optional<int> use_floppy(const char* argument) {
  std::string path = platform::absolute_host_path(argument);
  std::string why;
  switch (platform::examine_floppy_backing(path, &why)) {
  case platform::floppy_backing::usable:
    break;
  case platform::floppy_backing::missing:
    if (DWORD error = platform::format_floppy_image(path, 1440); error != ERROR_SUCCESS)
      return failed(std::string(argument) +
                    ": cannot create a blank diskette image: " + creation_problem(error));
    break;
  case platform::floppy_backing::unusable:
    return failed(std::string(argument) + ": " + why);
  }
  platform::machine::current().set_drive('A', {platform::drive_kind::floppy, path});
  return std::nullopt;
}

} // namespace

std::optional<int> handle_command_line(int& argc, char** argv) {
  gnu_options options;
  if (std::optional<int> status = take_gnu_options(argc, argv, &options))
    return status;
  if (options.help) {
    print_help();
    return success;
  }
  if (options.version) {
    std::printf("%s %s\n", program, VOLMOBLD_VERSION);
    return success;
  }
  if (std::optional<int> status = require_display(argc, argv))
    return status;
  if (options.floppy != nullptr)
    return use_floppy(options.floppy);
  return std::nullopt;
}
