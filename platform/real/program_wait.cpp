#include "platform/real/program_wait.h"

#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <utility>

#include "platform/host/retry_eintr.h"
#include "platform/real/clock.h"
#include "platform/real/process.h"

namespace platform {

namespace {

sigset_t ChildSignal() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGCHLD);
  return set;
}

// Makes `group` the foreground of the terminal on `fd` from a group that may be in the
// background there, where that would otherwise stop this process with SIGTTOU.
void GiveForeground(int fd, pid_t group) {
  sigset_t ttou;
  sigset_t saved;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  ::pthread_sigmask(SIG_BLOCK, &ttou, &saved);
  ::tcsetpgrp(fd, group);
  ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}

}  // namespace

// SIGCHLD is blocked and read through a descriptor while the program runs, so that its
// stop wakes the wait; the program itself starts with a mask of its own.
ProgramWait::ProgramWait(pid_t child, int foreground_fd, SignalSender send)
    : child_(child),
      foreground_fd_(foreground_fd),
      send_(std::move(send)),
      ended_fd_(static_cast<int>(::syscall(SYS_pidfd_open, child, 0))) {
  const sigset_t chld = ChildSignal();
  ::pthread_sigmask(SIG_BLOCK, &chld, &saved_mask_);
  child_fd_ = ::signalfd(-1, &chld, SFD_NONBLOCK | SFD_CLOEXEC);
}

ProgramWait::~ProgramWait() {
  if (child_fd_ >= 0) ::close(child_fd_);
  ::pthread_sigmask(SIG_SETMASK, &saved_mask_, nullptr);
  if (ended_fd_ >= 0) ::close(ended_fd_);
}

int ProgramWait::PollTimeout() const {
  int timeout = ended_fd_ >= 0 && child_fd_ >= 0 ? -1 : kExitLookMs;
  if (kill_at_ms_ && !killed_) {
    const auto left = static_cast<int>(std::max<std::int64_t>(0, *kill_at_ms_ - MonotonicMs()));
    timeout = timeout < 0 ? left : std::min(timeout, left);
  }
  return timeout;
}

void ProgramWait::PassOn(int signal) {
  if (killed_) return;  // nothing is left to ask
  send_(-child_, signal);
  send_(-child_, SIGCONT);  // a stopped group takes the signal only once it runs again
  if (!kill_at_ms_) kill_at_ms_ = MonotonicMs() + kGraceMs;
}

void ProgramWait::KillGroupOnce() {
  if (std::exchange(killed_, true)) return;
  send_(-child_, SIGKILL);
}

void ProgramWait::DrainChildFd() {
  if (child_fd_ < 0) return;
  std::array<signalfd_siginfo, 8> infos{};
  while (::read(child_fd_, infos.data(), sizeof(infos)) > 0) {
  }
}

// A stop is taken (reported once) and the group continued, on a terminal as its
// foreground again.
void ProgramWait::ContinueIfStopped() {
  siginfo_t info{};
  const int looked = RetryOnEintr(
      [&] { return ::waitid(P_PID, static_cast<id_t>(child_), &info, WSTOPPED | WNOHANG); });
  if (looked != 0 || info.si_pid == 0) return;
  if (foreground_fd_ >= 0) GiveForeground(foreground_fd_, child_);
  send_(-child_, SIGCONT);
}

std::optional<int> ProgramWait::Ended() {
  DrainChildFd();
  if (kill_at_ms_ && MonotonicMs() >= *kill_at_ms_) KillGroupOnce();
  // Looked at without reaping: while the program is not reaped its process id cannot
  // name another group, so what is left of its group can still be killed.
  siginfo_t info{};
  const int looked = RetryOnEintr(
      [&] { return ::waitid(P_PID, static_cast<id_t>(child_), &info, WEXITED | WNOHANG | WNOWAIT); });
  if (looked == 0 && info.si_pid == 0) {
    if (!killed_) ContinueIfStopped();
    return std::nullopt;
  }
  if (kill_at_ms_) KillGroupOnce();  // the door ends: nothing the program started stays
  return WaitForProgram(child_);
}

}  // namespace platform
