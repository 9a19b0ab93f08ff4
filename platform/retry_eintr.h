// System calls interrupted by a signal are repeated: the program keeps signal handlers
// (SIGHUP, SIGTERM) installed without SA_RESTART so that a wait wakes up, and every other
// call must then carry on as if nothing happened.
#pragma once

#include <cerrno>

namespace platform {

template <typename Call>
auto RetryOnEintr(Call call) {
  for (;;) {
    auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

}  // namespace platform
