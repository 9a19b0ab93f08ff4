// Waiting for a program the door runs while the BBS may end the door: a signal is passed
// on to the program's process group, and a group still there a second later is killed
// (once), so that the door can end as the signal says without waiting on a program that
// will not stop. A program that is stopped (Ctrl-Z on its terminal, SIGSTOP) is continued
// at once, with its terminal given back to it: nobody could continue it otherwise, and
// the door would wait for ever.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

class ProgramWait {
 public:
  // How a signal reaches a process group; kill(2) but for tests.
  using SignalSender = std::function<int(pid_t, int)>;

  // `child` leads a process group of its own; with `foreground_fd` >= 0 that group is the
  // foreground of the terminal on it (this process's controlling terminal).
  explicit ProgramWait(pid_t child, int foreground_fd = -1, SignalSender send = ::kill);
  ~ProgramWait();
  ProgramWait(const ProgramWait&) = delete;
  ProgramWait& operator=(const ProgramWait&) = delete;

  pid_t Child() const { return child_; }
  // Readable once the program has ended; -1 on kernels without process descriptors.
  int EndedFd() const { return ended_fd_; }
  // Readable when a child of this process stopped (or ended).
  int ChildFd() const { return child_fd_; }
  // How long poll() may sleep before Ended() must be asked again; -1 for ever.
  int PollTimeout() const;
  // Sends `signal` to the program's group; a second later the group is killed.
  void PassOn(int signal);
  // The program's exit status (as WaitForProgram gives it) once it has ended, and then
  // nothing of its group is left after a signal was passed on; nothing while it runs.
  // Continues the program when it was stopped.
  std::optional<int> Ended();

 private:
  static constexpr std::int64_t kGraceMs = 1000;
  static constexpr int kExitLookMs = 100;  // without a process descriptor: how often to look

  void KillGroupOnce();
  void ContinueIfStopped();
  void DrainChildFd();

  pid_t child_;
  int foreground_fd_;
  SignalSender send_;
  int ended_fd_;
  int child_fd_ = -1;
  sigset_t saved_mask_{};
  std::optional<std::int64_t> kill_at_ms_;  // set once a signal was passed on
  bool killed_ = false;                     // SIGKILL went to the group
};

}  // namespace platform
