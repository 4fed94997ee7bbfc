#include "platform/fat/scratch_media.h"

#include "platform/host/host_calls.h"

#include <mutex>
#include <set>

namespace platform::fat {
namespace {

std::mutex media_lock;
std::set<std::string> media;

// The file itself, not its name: a rename or another link is the same image.
std::string identity_of(const struct stat& st) {
  return S_ISREG(st.st_mode) ? std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) : "";
}

} // namespace

scratch_medium::scratch_medium(const std::string& path) {
  struct stat st;
  if (host_calls().stat(path.c_str(), &st) != 0 || identity_of(st).empty())
    return;
  identity_ = identity_of(st);
  std::lock_guard<std::mutex> hold(media_lock);
  media.insert(identity_);
}

scratch_medium::~scratch_medium() {
  std::lock_guard<std::mutex> hold(media_lock);
  media.erase(identity_);
}

bool is_scratch_medium(const struct stat& st) {
  const std::string identity = identity_of(st);
  std::lock_guard<std::mutex> hold(media_lock);
  return !identity.empty() && media.count(identity) == 1;
}

} // namespace platform::fat
