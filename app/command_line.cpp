#include "app/command_line.h"

#include "app/command_help.h"
#include "app/exit_status.h"
#include "app/floppy_arguments.h"
#include "app/media_commands.h"
#include "app/terminal_commands.h"
#include "language/messages_language.h"
#include "language/own_text.h"
#include "platform/windows/display_probe.h"

#include <getopt.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char program[] = "volmobld";

enum option_id {
  help_option = 256,
  version_option,
  floppy_option,
  build_option,
  check_option,
  quiet_option,
  uninstall_option,
  reboot_option,
  under_install_option,
  media_option,
  iso_option,
  usb_option,
  pxe_option,
};

const struct option long_options[] = {
    {"help", no_argument, nullptr, help_option},
    {"version", no_argument, nullptr, version_option},
    {"floppy", required_argument, nullptr, floppy_option},
    {"build", no_argument, nullptr, build_option},
    {"check", no_argument, nullptr, check_option},
    {"quiet", no_argument, nullptr, quiet_option},
    {"uninstall", no_argument, nullptr, uninstall_option},
    {"reboot", no_argument, nullptr, reboot_option},
    {"under-install", no_argument, nullptr, under_install_option},
    {"media", no_argument, nullptr, media_option},
    {"iso", required_argument, nullptr, iso_option},
    {"usb", required_argument, nullptr, usb_option},
    {"pxe", required_argument, nullptr, pxe_option},
    {nullptr, 0, nullptr, 0},
};

// The program's own switches that the GNU forms stand for.
char uninstall_switch[] = "-uninstall";
char reboot_switch[] = "-reboot";
char under_install_switch[] = "under_install";
char media_switch[] = "-media";

// An argument and where it stood on the command line.
struct placed_argument {
  int position;
  char* text;
};

// What getopt_long reads: the program name and every "--" option with its
// value, each with its position on the command line.
struct gnu_arguments {
  std::vector<char*> texts;
  std::vector<int> positions;
  void add(int position, char* text) {
    texts.push_back(text);
    positions.push_back(position);
  }
};

struct gnu_options {
  bool help = false;
  bool version = false;
  bool build = false;
  bool check = false;
  bool quiet = false;
  std::vector<const char*> floppies;
  std::vector<const char*> isos;
  std::vector<const char*> usbs;
  std::vector<const char*> pxes;
  // The program's switches that GNU forms stood for, where they stood.
  std::vector<placed_argument> own_switches;
  // "--" options that name none of ours: the window flows ignore them.
  std::vector<std::string> unrecognized;
};

int wrong_usage(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n%s\n", program, message.c_str(),
               own_format("Try '%s --help' for more information.", program).c_str());
  return usage_error;
}

// The toolkit's options that take a value: the value is never one of ours.
bool takes_toolkit_value(const char* argument) {
  for (const char* option : {"-display", "-tracelevel", "-maxcolors", "-im"})
    if (std::strcmp(argument, option) == 0)
      return true;
  return false;
}

// An option with a value, or an abbreviation of one, without "=VALUE": its
// value follows.
bool wants_next_argument(const char* argument) {
  size_t length = std::strlen(argument);
  if (length <= 2 || std::strchr(argument, '=') != nullptr)
    return false;
  for (const char* option : {"--floppy", "--iso", "--usb", "--pxe"})
    if (std::strncmp(option, argument, length) == 0)
      return true;
  return false;
}

// What getopt_long reads apart from what the application reads (everything
// else, in order).
void separate(int argc, char** argv, gnu_arguments* gnu, std::vector<placed_argument>* kept) {
  gnu->add(0, argv[0]);
  kept->push_back({0, argv[0]});
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    char* a = argv[i];
    if (options_end) {
      kept->push_back({i, a});
    } else if (std::strcmp(a, "--") == 0) {
      options_end = true;
    } else if (std::strncmp(a, "--", 2) == 0) {
      gnu->add(i, a);
      if (wants_next_argument(a) && i + 1 < argc) {
        ++i;
        gnu->add(i, argv[i]);
      }
    } else {
      kept->push_back({i, a});
      if (takes_toolkit_value(a) && i + 1 < argc) {
        ++i;
        kept->push_back({i, argv[i]});
      }
    }
  }
}

// The option as given, without its "=value".
std::string option_name(const char* argument) {
  return std::string(argument, std::strcspn(argument, "="));
}

std::optional<int> parse(gnu_arguments& arguments, gnu_options* out) {
  opterr = 0;
  optind = 0; // a fresh scan, also when a test parses more than once
  std::vector<char*>& gnu = arguments.texts;
  int argc = static_cast<int>(gnu.size());
  gnu.push_back(nullptr);
  for (;;) {
    int index = -1;
    int c = getopt_long(argc, gnu.data(), ":", long_options, &index);
    if (c == -1)
      break;
    // Only "--" options are read, so a switch just read is the last one.
    auto position = [&] { return arguments.positions[static_cast<size_t>(optind - 1)]; };
    switch (c) {
    case help_option:
      out->help = true;
      break;
    case version_option:
      out->version = true;
      break;
    case floppy_option:
      if (*optarg == '\0')
        return wrong_usage(own_text("option '--floppy' requires a non-empty PATH"));
      out->floppies.push_back(optarg);
      break;
    case iso_option:
    case usb_option:
    case pxe_option:
      if (*optarg == '\0')
        return wrong_usage(
            own_format("option '--%s' requires a non-empty PATH", c == iso_option   ? "iso"
                                                                  : c == usb_option ? "usb"
                                                                                    : "pxe"));
      (c == iso_option ? out->isos : c == usb_option ? out->usbs : out->pxes).push_back(optarg);
      break;
    case build_option:
      out->build = true;
      break;
    case check_option:
      out->check = true;
      break;
    case quiet_option:
      out->quiet = true;
      break;
    case uninstall_option:
      out->own_switches.push_back({position(), uninstall_switch});
      break;
    case reboot_option:
      out->own_switches.push_back({position(), reboot_switch});
      break;
    case under_install_option:
      out->own_switches.push_back({position(), under_install_switch});
      break;
    case media_option:
      out->own_switches.push_back({position(), media_switch});
      break;
    case ':':
      return wrong_usage(
          own_format("option '%s' requires an argument", option_name(gnu[optind - 1]).c_str()));
    default:
      if (optopt != 0)
        return wrong_usage(own_format("option '%s' does not take an argument",
                                      option_name(gnu[optind - 1]).c_str()));
      out->unrecognized.push_back(option_name(gnu[optind - 1]));
    }
  }
  return std::nullopt;
}

// An argument of the application's: a toolkit option or a program switch
// ("under_install" is one without a dash).
bool is_switch(const char* argument) {
  return argument[0] == '-' || strcasecmp(argument, under_install_switch) == 0;
}

std::optional<int> check_combination(const gnu_options& options,
                                     const std::vector<placed_argument>& kept) {
  if (options.build && options.check)
    return wrong_usage(own_text("options '--build' and '--check' exclude each other"));
  bool terminal = options.build || options.check;
  const char* command = options.build ? "build" : "check";
  if (terminal && !options.unrecognized.empty())
    return wrong_usage(
        own_format("unrecognized option '%s'", options.unrecognized.front().c_str()));
  if (terminal && (!options.own_switches.empty() ||
                   std::any_of(kept.begin() + 1, kept.end(),
                               [](const placed_argument& a) { return is_switch(a.text); })))
    return wrong_usage(
        own_format("option '--%s' takes no other switch or toolkit option", command));
  if (terminal && kept.size() > 1)
    return wrong_usage(
        own_format("option '--%s' takes no argument: '%s'", command, kept[1].text));
  if (!terminal && options.floppies.size() > 1)
    return wrong_usage(own_text("several '--floppy' are for '--build' and '--check' only"));
  const size_t media = options.isos.size() + options.usbs.size() + options.pxes.size();
  if (media > 0 && !terminal)
    return wrong_usage(
        own_text("options '--iso', '--usb' and '--pxe' are for '--build' and '--check'"));
  if (media > 1 || (media == 1 && !options.floppies.empty()))
    return wrong_usage(own_text("one medium at a time: '--floppy', '--iso', '--usb' or '--pxe'"));
  if (options.quiet && !options.build)
    return wrong_usage(own_text("option '--quiet' is for '--build' only"));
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
  std::string which = name != nullptr ? own_format("cannot open display '%s'", name)
                                      : own_text("cannot open a display: DISPLAY is not set");
  std::fprintf(stderr, "%s: %s\n%s\n", program, which.c_str(),
               own_text("volmobld is a graphical program: start it in a desktop session, or set "
                        "DISPLAY to a running X server (for example DISPLAY=:0 volmobld)."));
  return failure;
}

// argv as the application reads it: the arguments kept and the switches the
// GNU forms stand for, each where it stood, so the first one given counts
// whatever its form.
void rewrite_arguments(std::vector<placed_argument> kept, const gnu_options& options, int& argc,
                       char** argv) {
  kept.insert(kept.end(), options.own_switches.begin(), options.own_switches.end());
  std::sort(kept.begin(), kept.end(), [](const placed_argument& a, const placed_argument& b) {
    return a.position < b.position;
  });
  int at = 0;
  for (const placed_argument& argument : kept)
    argv[at++] = argument.text;
  argv[at] = nullptr;
  argc = at;
}

} // namespace

std::optional<int> handle_command_line(int& argc, char** argv) {
  // Heeded before main() (language/messages_language.h); here only checked.
  const std::string wrong_language = language_switch_complaint(take_language_switches(argc, argv));
  if (!wrong_language.empty())
    return wrong_usage(wrong_language);
  gnu_arguments gnu;
  std::vector<placed_argument> kept;
  separate(argc, argv, &gnu, &kept);
  gnu_options options;
  if (std::optional<int> status = parse(gnu, &options))
    return status;
  if (options.help) {
    print_help();
    return success;
  }
  if (options.version) {
    std::printf("%s %s\n", program, VOLMOBLD_VERSION);
    return success;
  }
  if (std::optional<int> status = check_combination(options, kept))
    return status;
  if (!options.isos.empty())
    return options.build ? build_cd_image_from_terminal(options.isos[0], options.quiet)
                         : check_cd_image_from_terminal(options.isos[0]);
  if (!options.usbs.empty())
    return options.build ? build_usb_stick_from_terminal(options.usbs[0], options.quiet)
                         : check_usb_stick_from_terminal(options.usbs[0]);
  if (!options.pxes.empty())
    return options.build ? build_pxe_folder_from_terminal(options.pxes[0], options.quiet)
                         : check_pxe_folder_from_terminal(options.pxes[0]);
  if (options.build)
    return build_from_terminal(options.floppies, options.quiet);
  if (options.check)
    return check_from_terminal(options.floppies);
  rewrite_arguments(kept, options, argc, argv);
  if (std::optional<int> status = require_display(argc, argv))
    return status;
  if (!options.floppies.empty())
    return use_floppy(options.floppies[0]);
  return std::nullopt;
}
