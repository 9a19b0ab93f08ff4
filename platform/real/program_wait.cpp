#include "platform/real/program_wait.h"

#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "platform/real/clock.h"
#include "platform/real/process.h"
#include "platform/host/retry_eintr.h"

namespace platform {

ProgramWait::ProgramWait(pid_t child)
    : child_(child), ended_fd_(static_cast<int>(::syscall(SYS_pidfd_open, child, 0))) {}

ProgramWait::~ProgramWait() {
  if (ended_fd_ >= 0) ::close(ended_fd_);
}

int ProgramWait::PollTimeout() const {
  int timeout = ended_fd_ >= 0 ? -1 : kExitLookMs;
  if (kill_at_ms_) {
    const auto left = static_cast<int>(std::max<std::int64_t>(0, *kill_at_ms_ - MonotonicMs()));
    timeout = timeout < 0 ? left : std::min(timeout, left);
  }
  return timeout;
}

void ProgramWait::PassOn(int signal) {
  ::kill(-child_, signal);
  if (!kill_at_ms_) kill_at_ms_ = MonotonicMs() + kGraceMs;
}

std::optional<int> ProgramWait::Ended() {
  if (kill_at_ms_ && MonotonicMs() >= *kill_at_ms_) ::kill(-child_, SIGKILL);
  // Looked at without reaping: while the program is not reaped its process id cannot
  // name another group, so what is left of its group can still be killed.
  siginfo_t info{};
  const int looked = RetryOnEintr(
      [&] { return ::waitid(P_PID, static_cast<id_t>(child_), &info, WEXITED | WNOHANG | WNOWAIT); });
  if (looked == 0 && info.si_pid == 0) return std::nullopt;
  if (kill_at_ms_) ::kill(-child_, SIGKILL);  // the door ends: nothing the program started stays
  return WaitForProgram(child_);
}

}  // namespace platform
