// A host call that a signal interrupted (EINTR) is made again: a handler
// installed without SA_RESTART, by a toolkit or a test, makes slow calls
// come back so.
#ifndef PLATFORM_CORE_INTERRUPTED_CALLS_H
#define PLATFORM_CORE_INTERRUPTED_CALLS_H

#include <cerrno>

namespace platform {

// call's result, once it failed for another reason than a signal or did not fail.
template <class Call> auto retry_interrupted(Call call) {
  auto result = call();
  while (result < 0 && errno == EINTR)
    result = call();
  return result;
}

} // namespace platform

#endif
