// Terminal lines: raw mode, modem lines, break.
#include "platform/real/line_terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/real/terminal_mode.h"
#include "platform/host/retry_eintr.h"

namespace platform {

namespace {

// TCSANOW applies the settings at once, without waiting for queued output to drain.
bool Apply(int fd, const termios& t) {
  return RetryOnEintr([&] { return ::tcsetattr(fd, TCSANOW, &t); }) == 0;
}

}  // namespace

termios RawLine::RawFrom(const termios& saved, bool serial) {
  termios raw = TerminalMode::RawFrom(saved);
  if (serial) {
    raw.c_cflag |= CLOCAL | CREAD;
    raw.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  }
  return raw;
}

bool RawLine::Enter(int fd, bool serial) {
  // Undoes an earlier Enter first; otherwise the raw settings still in force could be saved as the
  // ones to give back.
  Restore();
  termios saved{};
  if (::isatty(fd) == 0 || ::tcgetattr(fd, &saved) != 0) return false;
  if (serial) saved.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
  if (!Apply(fd, RawFrom(saved, serial))) return false;
  // Recorded only once the raw settings are in force, so after a failure Active is false and the
  // destructor restores nothing.
  fd_ = fd;
  saved_ = saved;
  return true;
}

void RawLine::Restore() {
  if (!saved_) return;
  Apply(fd_, *saved_);
  // Makes a further Restore, such as the destructor's, do nothing.
  saved_.reset();
  fd_ = -1;
}

std::optional<bool> CarrierDetect(int fd) {
  int lines = 0;
  if (::ioctl(fd, TIOCMGET, &lines) != 0) return std::nullopt;
  return (lines & TIOCM_CAR) != 0;
}

bool SetDtrLine(int fd, bool raised) {
  const int dtr = TIOCM_DTR;
  // TIOCMBIS and TIOCMBIC change only the bits given, so the other modem lines keep their state.
  return ::ioctl(fd, raised ? TIOCMBIS : TIOCMBIC, &dtr) == 0;
}

void SetBreakLine(int fd, bool on) { ::ioctl(fd, on ? TIOCSBRK : TIOCCBRK); }

void PurgeLineOutput(int fd) { ::tcflush(fd, TCOFLUSH); }

}  // namespace platform
