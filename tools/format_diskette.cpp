// volmobld-format: makes a blank FAT12 diskette image (or formats a floppy
// device) that the wizard can build on. It never turns a file that holds
// something else into a diskette unless told to with --force.
#include "language/messages_language.h"
#include "language/own_text.h"
#include "platform/host/block_device_guard.h"
#include "platform/volumes/volume.h"
#include "platform/win32/win32_errors.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const char program[] = "volmobld-format";

// GNU exit statuses: 1 for a diskette that could not be made, 2 for a
// command line that makes no sense.
enum exit_status { success = 0, failure = 1, usage_error = 2 };

struct request {
  std::string path;
  uint32_t kilobytes = 1440;
  bool force = false;
};

void print_help() {
  std::printf(
      own_text("Usage: %s [--force] IMAGE [720|1440|2880]\n"
               "Write a blank FAT12 diskette of 720, 1440 (the default) or 2880 KB to IMAGE,\n"
               "a diskette image file or a floppy device such as /dev/fd0.\n"
               "\n"
               "  -f, --force   overwrite an existing file that is not a diskette image of\n"
               "                that size (its contents are lost)\n"
               "      --help     display this help and exit\n"
               "      --version  output version information and exit\n"
               "\n"
               "A missing IMAGE is created. An existing diskette image of the same size is\n"
               "formatted again; any other existing file is left alone unless --force is\n"
               "given. A device that is mounted or holds more than 2.88 MB is never written.\n"
               "\n"
               "Exit status: 0 when the diskette was written, 1 when it could not be,\n"
               "2 when the command line is wrong.\n"),
      program);
}

int wrong_usage(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n%s\n", program, message.c_str(),
               own_format("Try '%s --help' for more information.", program).c_str());
  return usage_error;
}

int failed(const std::string& path, const std::string& message) {
  std::fprintf(stderr, "%s: %s: %s\n", program, path.c_str(), message.c_str());
  return failure;
}

bool parse_size(const char* text, uint32_t* kilobytes) {
  for (uint32_t size : {720u, 1440u, 2880u})
    if (std::to_string(size) == text) {
      *kilobytes = size;
      return true;
    }
  return false;
}

// Reads the command line; answers an exit status when the program is done.
int parse(int argc, char** argv, request* out) {
  // Heeded before main() (language/messages_language.h); here only checked.
  const std::string wrong_language = language_switch_complaint(take_language_switches(argc, argv));
  if (!wrong_language.empty())
    return wrong_usage(wrong_language);
  std::vector<const char*> operands;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (options_end || a[0] != '-' || a[1] == '\0') {
      operands.push_back(a);
    } else if (std::strcmp(a, "--") == 0) {
      options_end = true;
    } else if (std::strcmp(a, "--help") == 0) {
      print_help();
      return success;
    } else if (std::strcmp(a, "--version") == 0) {
      std::printf("%s %s\n", program, VOLMOBLD_VERSION);
      return success;
    } else if (std::strcmp(a, "--force") == 0 || std::strcmp(a, "-f") == 0) {
      out->force = true;
    } else {
      return wrong_usage(own_format("unrecognized option '%s'", a));
    }
  }
  if (operands.empty())
    return wrong_usage(own_text("missing IMAGE operand"));
  if (operands.size() > 2)
    return wrong_usage(own_format("extra operand '%s'", operands[2]));
  out->path = operands[0];
  if (operands.size() == 2 && !parse_size(operands[1], &out->kilobytes))
    return wrong_usage(own_format("invalid size '%s' (720, 1440 or 2880)", operands[1]));
  return -1;
}

// Whether the file already is a FAT diskette of exactly that size.
bool is_diskette_of(const std::string& path, uint32_t kilobytes, uint64_t bytes) {
  DWORD error = ERROR_SUCCESS;
  std::shared_ptr<platform::volume> disk = platform::open_floppy_volume(path, &error);
  platform::entry_info root;
  return disk && disk->stat("", &root) == ERROR_SUCCESS && bytes == uint64_t(kilobytes) * 1024;
}

uint64_t device_size(const std::string& path) {
  FILE* device = std::fopen(path.c_str(), "rb");
  if (device == nullptr)
    return 0;
  std::fseek(device, 0, SEEK_END);
  long end = std::ftell(device);
  std::fclose(device);
  return end > 0 ? static_cast<uint64_t>(end) : 0;
}

// Why an existing file must not be formatted; empty when it may be.
std::string reason_to_keep(const request& r, const struct stat& st) {
  if (S_ISDIR(st.st_mode))
    return own_text("is a directory");
  if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode))
    return own_text("is neither a regular file nor a block device");
  if (S_ISBLK(st.st_mode)) {
    std::string why;
    if (platform::block_device_writable(r.path, &why) != ERROR_SUCCESS)
      return own_format("not written: %s", why.c_str());
  }
  uint64_t size = S_ISBLK(st.st_mode) ? device_size(r.path) : uint64_t(st.st_size);
  if (r.force || is_diskette_of(r.path, r.kilobytes, size))
    return "";
  return own_format(
      "exists and is not a %u KB diskette image; not overwritten (use --force to overwrite it)",
      r.kilobytes);
}

std::string describe(DWORD error, uint32_t kilobytes) {
  switch (error) {
  case ERROR_FILE_NOT_FOUND:
  case ERROR_PATH_NOT_FOUND:
    return own_text("cannot create: the folder does not exist");
  case ERROR_ACCESS_DENIED:
    return own_text("cannot write: permission denied");
  case ERROR_WRITE_PROTECT:
    return own_text("cannot write: the file or diskette is write-protected");
  case ERROR_NOT_READY:
    return own_text("cannot write: there is no diskette in the drive");
  case ERROR_DISK_FULL:
    return own_text("cannot write: no space left on the device");
  case ERROR_INVALID_PARAMETER:
    return own_format("cannot write: the medium is smaller than %u KB", kilobytes);
  default:
    return own_text("cannot write: input/output error");
  }
}

} // namespace

int main(int argc, char** argv) {
  request r;
  int status = parse(argc, argv, &r);
  if (status >= 0)
    return status;
  struct stat st;
  if (stat(r.path.c_str(), &st) == 0) {
    std::string why = reason_to_keep(r, st);
    if (!why.empty())
      return failed(r.path, why);
  }
  DWORD error = platform::format_floppy_image(r.path, r.kilobytes);
  if (error != ERROR_SUCCESS)
    return failed(r.path, describe(error, r.kilobytes));
  return success;
}
