#include "platform/files/share_table.h"

#include "platform/host/host_calls.h"
#include "platform/host/module_file.h"
#include "platform/volumes/host_names.h"
#include "platform/win32/win32_errors.h"
#include "platform/win32/win32_files.h"

#include <map>
#include <vector>

namespace platform {
namespace {

struct share_mode {
  DWORD access;
  DWORD share;
};

struct identity_claims {
  std::map<uint64_t, share_mode> claims;
  std::vector<std::function<void()>> on_last_release;
};

struct share_table {
  std::map<std::string, identity_claims> identities;
  uint64_t next_id = 1;

  // The running program's file is open for reading, shared for reading
  // only, for as long as the process runs.
  share_table() {
    struct stat st;
    if (host_calls().stat(module_host_path().c_str(), &st) == 0)
      identities[host_identity(st)].claims[next_id++] = {access_read, FILE_SHARE_READ};
  }
};

// Never destroyed, like the handle table, so that a handle closed at any
// point of the process's end still finds its claims.
share_table& table() {
  static share_table* instance = new share_table;
  return *instance;
}

// A handle without data access neither conflicts nor is conflicted with.
bool fits(const share_mode& held, DWORD access, DWORD share) {
  if (held.access == 0 || access == 0)
    return true;
  return (access & ~held.share & 7) == 0 && (held.access & ~share & 7) == 0;
}

} // namespace

DWORD share_conflict(const std::string& identity, DWORD access, DWORD share) {
  auto it = table().identities.find(identity);
  if (it == table().identities.end())
    return ERROR_SUCCESS;
  for (const auto& claim : it->second.claims)
    if (!fits(claim.second, access, share))
      return ERROR_SHARING_VIOLATION;
  return ERROR_SUCCESS;
}

share_claim::share_claim(const std::string& identity, DWORD access, DWORD share)
    : identity_(identity), id_(table().next_id++) {
  table().identities[identity].claims[id_] = {access, share};
}

share_claim::~share_claim() {
  release();
}

share_claim::share_claim(share_claim&& other) noexcept
    : identity_(std::move(other.identity_)), id_(other.id_) {
  other.id_ = 0;
}

share_claim& share_claim::operator=(share_claim&& other) noexcept {
  if (this != &other) {
    release();
    identity_ = std::move(other.identity_);
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

void share_claim::when_last_released(std::function<void()> action) {
  if (id_ != 0)
    table().identities[identity_].on_last_release.push_back(std::move(action));
}

void share_claim::release() {
  if (id_ == 0)
    return;
  uint64_t id = id_;
  id_ = 0;
  auto it = table().identities.find(identity_);
  if (it == table().identities.end())
    return;
  it->second.claims.erase(id);
  if (!it->second.claims.empty())
    return;
  std::vector<std::function<void()>> actions = std::move(it->second.on_last_release);
  table().identities.erase(it);
  for (auto& action : actions)
    action();
}

} // namespace platform
