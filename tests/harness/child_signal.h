// Signals a child process a test started. A pid of 0 or less (a fork that failed, a
// child already reaped) would make kill() signal a whole process group or, as root,
// every process of the machine; nothing is sent then.
#pragma once

#include <signal.h>
#include <sys/types.h>

namespace kovi::testing {

inline void SignalChild(pid_t pid, int signal) {
  if (pid > 0) ::kill(pid, signal);
}

}  // namespace kovi::testing
