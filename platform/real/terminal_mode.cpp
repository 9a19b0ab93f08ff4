// Raw mode, the alternate screen and their restoration, including from a crash handler.
#include "platform/real/terminal_mode.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/real/fd_io.h"

namespace platform {

namespace {

// Switch to the alternate screen (saving the cursor); back to the main screen with
// default attributes and a visible cursor.
constexpr char kEnterScreen[] = "\033[?1049h";
constexpr char kLeaveScreen[] = "\033[0m\033[?25h\033[?1049l";

constexpr std::array kFatalSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// What the crash handler needs to put the terminal back. A signal handler can reach no
// object, so this is the one piece of file-level state of the platform: it is written
// only while no handler is installed (before installing, after removing), and read only
// by the handler, with async-signal-safe calls.
struct CrashRestore {
  bool active = false;
  int fd = -1;
  termios saved{};
  std::array<struct sigaction, kFatalSignals.size()> previous{};
};
CrashRestore g_crash;

void RestoreAfterCrash(int sig) {
  // write and tcsetattr are async-signal-safe; errno is kept for whatever runs next.
  const int saved_errno = errno;
  [[maybe_unused]] const ssize_t n = ::write(g_crash.fd, kLeaveScreen, sizeof kLeaveScreen - 1);
  ::tcsetattr(g_crash.fd, TCSANOW, &g_crash.saved);
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    if (kFatalSignals[i] == sig) ::sigaction(sig, &g_crash.previous[i], nullptr);
  }
  errno = saved_errno;
  ::raise(sig);  // delivered when the handler returns, with the action that was there before
}

void InstallCrashHandler(int fd, const termios& saved) {
  g_crash.fd = fd;
  g_crash.saved = saved;
  g_crash.active = true;
  struct sigaction action {};
  action.sa_handler = RestoreAfterCrash;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    ::sigaction(kFatalSignals[i], &action, &g_crash.previous[i]);
  }
}

void RemoveCrashHandler() {
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    ::sigaction(kFatalSignals[i], &g_crash.previous[i], nullptr);
  }
  g_crash.active = false;
}

bool SetAttributes(int fd, const termios& t) {
  while (::tcsetattr(fd, TCSADRAIN, &t) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

termios TerminalMode::RawFrom(const termios& saved) {
  termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                        ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

std::unique_ptr<TerminalMode> TerminalMode::Enter(int fd) {
  termios saved{};
  if (g_crash.active || ::isatty(fd) == 0 || ::tcgetattr(fd, &saved) != 0) return nullptr;
  return std::make_unique<TerminalMode>(Key{}, fd, saved);
}

TerminalMode::TerminalMode(Key, int fd, const termios& saved) : fd_(fd), saved_(saved) {
  InstallCrashHandler(fd_, saved_);
  Apply();
}

void TerminalMode::Apply() {
  SetAttributes(fd_, RawFrom(saved_));
  WriteAll(fd_, kEnterScreen);
}

void TerminalMode::Suspend() {
  if (suspended_) return;
  WriteAll(fd_, kLeaveScreen);
  SetAttributes(fd_, saved_);
  suspended_ = true;
}

void TerminalMode::Resume() {
  if (!suspended_) return;
  Apply();
  suspended_ = false;
}

TerminalMode::~TerminalMode() {
  Suspend();
  RemoveCrashHandler();
}

}  // namespace platform
