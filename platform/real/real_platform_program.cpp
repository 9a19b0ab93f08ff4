// RealPlatform: running a program. Its standard streams are the sysop's console, never
// the caller's line: the terminal of a terminal console; a pseudo-terminal shown by the
// viewer when the console is served on a socket (only for output while no viewer is
// attached: nobody could type to it); otherwise /dev/null for input and this program's
// standard error for output. The caller's line reaches it only while the driver is kept
// active, as descriptor 3 (see ProgramEnvironment). Nothing else of this program is
// inherited. A SIGTERM or SIGHUP from the BBS while the program runs is passed on to it
// and ends the door afterwards; the caller hanging up meanwhile is reported at once and
// ends a program run for the caller (see AwaitProgram).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/host/owned_fd.h"
#include "platform/real/caller_watch.h"
#include "platform/real/fd_io.h"
#include "platform/real/process.h"
#include "platform/real/program_terminal.h"
#include "platform/real/program_wait.h"
#include "platform/real/real_platform.h"

extern char** environ;

namespace platform {

namespace {

int OpenNull() { return ::open("/dev/null", O_RDWR | O_CLOEXEC); }

// True when this process's group is the foreground of the terminal on `fd`, so that a
// program can be made the foreground instead and the group given back afterwards.
bool ForegroundOf(int fd) { return ::tcgetpgrp(fd) == ::getpgrp(); }

// Makes this process's group the foreground of the terminal on `fd` again, from the
// background, where that would otherwise stop it with SIGTTOU.
void TakeForegroundBack(int fd) {
  sigset_t ttou;
  sigset_t saved;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  ::pthread_sigmask(SIG_BLOCK, &ttou, &saved);
  ::tcsetpgrp(fd, ::getpgrp());
  ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}

int PassedOn(Signal signal) { return signal == Signal::HangUp ? SIGHUP : SIGTERM; }

// The terminal shown on standard output, opened afresh for reading and writing.
int OpenTerminalOf(int fd) {
  const char* name = ::ttyname(fd);
  return name != nullptr ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
}

}  // namespace

// The program gets this program's environment, with KOVI_LINE_FD=3 while the caller's
// line is open and the driver in use (kept active over the program): the descriptor the
// program inherits to talk to the caller. A line that the BBS handed over on two pipes is
// two descriptors: 3 reads from the caller and KOVI_LINE_OUT_FD=4 writes to the caller.
// The line and console variables this program was given itself are not passed on: a door
// of this kit started as the program would otherwise take the console socket and the
// line this program has.
std::vector<std::string> RealPlatform::ProgramEnvironment(std::size_t line_fds) const {
  constexpr std::string_view kLineFd = "KOVI_LINE_FD=";
  constexpr std::string_view kLineOutFd = "KOVI_LINE_OUT_FD=";
  constexpr std::array<std::string_view, 4> kNotPassedOn{"KOVI_LINE=", "KOVI_CONSOLE=", kLineFd, kLineOutFd};
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const bool passed = std::none_of(kNotPassedOn.begin(), kNotPassedOn.end(),
                                     [&](std::string_view name) { return text.starts_with(name); });
    if (passed) environment.emplace_back(text);
  }
  if (line_fds > 0) environment.push_back(std::string(kLineFd) + std::to_string(kProgramLineFd));
  if (line_fds > 1) environment.push_back(std::string(kLineOutFd) + std::to_string(kProgramLineFd + 1));
  return environment;
}

ExecResult RealPlatform::Execute(std::string_view program, std::string_view parameters,
                                 const ExecOptions& options) {
  if (terminal_) terminal_->Suspend();
  if (line_) line_->BeforeProgram();
  ProgramStreams streams;
  if (line_) streams.line = line_->InheritableFds();
  const std::vector<std::string> environment = ProgramEnvironment(streams.line.size());
  const ExecResult result = server_ ? RunOnViewerTerminal(program, parameters, environment, streams, options)
                                    : RunOnConsole(program, parameters, environment, streams, options);
  if (line_) line_->AfterProgram();
  if (terminal_) {
    terminal_->Resume();
    if (renderer_) renderer_->Invalidate();  // the program drew on the terminal: draw everything again
  }
  Present();
  return result;
}

// On the terminal of the console (its keys, when this program reads them there), or with
// no console on /dev/null and standard error; a standard error that is the caller's line
// is not used.
ExecResult RealPlatform::RunOnConsole(std::string_view program, std::string_view parameters,
                                      const std::vector<std::string>& environment, ProgramStreams streams,
                                      const ExecOptions& options) {
  const OwnedFd null(OpenNull());
  const OwnedFd terminal(terminal_ && key_fd_ < 0 ? OpenTerminalOf(STDOUT_FILENO) : -1);
  if (terminal_) {
    streams.input = key_fd_ >= 0 ? key_fd_ : (terminal.get() >= 0 ? terminal.get() : null.get());
    streams.output = STDOUT_FILENO;
    streams.error = STDOUT_FILENO;
    streams.foreground = ForegroundOf(STDOUT_FILENO);
  } else {
    const bool error_is_line = line_ && line_->SameFileAsLine(STDERR_FILENO);
    streams.input = null.get();
    streams.output = error_is_line ? null.get() : STDERR_FILENO;
    streams.error = streams.output;
  }
  const StartedProgram started = StartProgram(files_, program, parameters, environment, streams);
  if (!started.child) return {false, 0, started.failure};
  ProgramWait wait(*started.child, streams.foreground ? STDOUT_FILENO : -1);
  const ExecResult result = AwaitProgram(wait, nullptr, options, false);
  if (streams.foreground) TakeForegroundBack(STDOUT_FILENO);
  return result;
}

// On a pseudo-terminal that the viewer shows and types on; the door's screen is sent
// again afterwards. With no viewer attached when it starts, nobody can type to the
// program: its input is /dev/null (a read gets end of input at once), the terminal is
// only its output, and a viewer that attaches meanwhile sees that output but its keys
// are dropped.
ExecResult RealPlatform::RunOnViewerTerminal(std::string_view program, std::string_view parameters,
                                             const std::vector<std::string>& environment,
                                             ProgramStreams streams, const ExecOptions& options) {
  const std::unique_ptr<ProgramTerminal> terminal = ProgramTerminal::Open();
  if (!terminal) return {false, 0, "no pseudo-terminal can be had for it"};
  const OwnedFd null(OpenNull());
  server_->Poll();  // a viewer that has just connected counts
  streams.terminal = terminal->Path();
  streams.terminal_input = server_->Attached();
  streams.input = null.get();
  const StartedProgram started = StartProgram(files_, program, parameters, environment, streams);
  if (!started.child) return {false, 0, started.failure};
  server_->BeginProgram();
  ProgramWait wait(*started.child);
  const ExecResult result = AwaitProgram(wait, terminal.get(), options, streams.terminal_input);
  terminal->Finish(*server_);
  server_->EndProgram();
  server_->TakeKeys();  // typed for the program: none of it is the door's
  return result;
}

// Until the program has ended, watching the BBS's signals and the caller's line (and
// serving the viewer's terminal when there is one). A signal is passed on to the
// program's group and kept for TakeSignal, so that the door ends as it says once the
// program is gone. The caller hanging up is reported at once; a program run for the
// caller is then sent SIGHUP (and killed a second later), the sysop's own runs on.
ExecResult RealPlatform::AwaitProgram(ProgramWait& wait, ProgramTerminal* terminal, const ExecOptions& options,
                                      bool pass_keys) {
  ExecResult result{true, 0, {}};
  CallerWatch caller(line_.get());
  for (;;) {
    if (const std::optional<int> status = wait.Ended()) {
      result.exit_code = *status;
      return result;
    }
    std::array<pollfd, 8> fds{{{wait.EndedFd(), POLLIN, 0},
                               {wait.ChildFd(), POLLIN, 0},
                               {signal_fd_, POLLIN, 0},
                               caller.ReadEntry(),
                               caller.WriteEntry(),
                               {terminal != nullptr ? terminal->Fd() : -1, POLLIN, 0},
                               {terminal != nullptr ? server_->ListenFd() : -1, POLLIN, 0},
                               {terminal != nullptr ? server_->ViewerFd() : -1, POLLIN, 0}}};
    const int wait_ms = wait.PollTimeout();
    const int look_ms = caller.Timeout();
    const int timeout = wait_ms < 0 ? look_ms : (look_ms < 0 ? wait_ms : std::min(wait_ms, look_ms));
    if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
      result.exit_code = WaitForProgram(wait.Child());
      return result;
    }
    if ((fds[2].revents & POLLIN) != 0) {
      const Signal signal = ReadSignal();
      if (signal != Signal::None) {
        if (pending_signal_ == Signal::None) pending_signal_ = signal;
        wait.PassOn(PassedOn(signal));
      }
    }
    if (!result.caller_gone && caller.Gone(fds[3].revents, fds[4].revents)) {
      result.caller_gone = true;
      if (options.caller_gone != nullptr) options.caller_gone();
      if (options.for_caller) wait.PassOn(SIGHUP);
    }
    if (terminal != nullptr) terminal->Pump(*server_, pass_keys);
  }
}

}  // namespace platform
