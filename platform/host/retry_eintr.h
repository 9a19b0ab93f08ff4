// System calls that fail with EINTR are repeated. The signals the door acts on (SIGTERM,
// SIGHUP, SIGINT, SIGWINCH) are blocked and read from a signalfd, so they interrupt no
// call; a call can still come back with EINTR after the process was stopped and continued,
// or when a signal with a handler of its own arrives, and the simulated file calls make it
// happen on purpose. Every such call carries on as if nothing had happened.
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
