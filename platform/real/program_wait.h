// Waiting for a program the door runs while the BBS may end the door: a signal is passed
// on to the program's process group, and a group still there a second later is killed,
// so that the door can end as the signal says without waiting on a program that will not
// stop.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace platform {

class ProgramWait {
 public:
  // `child` leads a process group of its own.
  explicit ProgramWait(pid_t child);
  ~ProgramWait();
  ProgramWait(const ProgramWait&) = delete;
  ProgramWait& operator=(const ProgramWait&) = delete;

  // Readable once the program has ended; -1 on kernels without process descriptors.
  int EndedFd() const { return ended_fd_; }
  // How long poll() may sleep before Ended() must be asked again; -1 for ever.
  int PollTimeout() const;
  // Sends `signal` to the program's group; a second later the group is killed.
  void PassOn(int signal);
  // The program's exit status (as WaitForProgram gives it) once it has ended, and then
  // nothing of its group is left after a signal was passed on; nothing while it runs.
  std::optional<int> Ended();

 private:
  static constexpr std::int64_t kGraceMs = 1000;
  static constexpr int kExitLookMs = 100;  // without a process descriptor: how often to look

  pid_t child_;
  int ended_fd_;
  std::optional<std::int64_t> kill_at_ms_;  // set once a signal was passed on
};

}  // namespace platform
