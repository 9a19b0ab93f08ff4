/*
 * Relays bytes between a pseudo-terminal and the console server. Open makes both ends and sets the
 * master non-blocking, which the read loop relies on to return once nothing is waiting. Pump moves
 * output first, then keys, while the program runs; Finish comes after it and closes the held side
 * before the last read.
 */
#include "platform/real/program_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "platform/console_grid.h"
#include "platform/real/fd_io.h"

namespace platform {

std::unique_ptr<ProgramTerminal> ProgramTerminal::Open() {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return nullptr;
  // The terminal side can be opened only after grantpt and unlockpt; a failure at any step ends as
  // side -1, so one check below covers them all.
  const char* name = ::grantpt(master) == 0 && ::unlockpt(master) == 0 ? ::ptsname(master) : nullptr;
  const int side = name != nullptr ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  if (side < 0) {
    ::close(master);
    return nullptr;
  }
  winsize size{};
  size.ws_row = ConsoleGrid::kRows;
  size.ws_col = ConsoleGrid::kCols;
  ::ioctl(master, TIOCSWINSZ, &size);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  return std::make_unique<ProgramTerminal>(Key{}, master, side, name);
}

ProgramTerminal::ProgramTerminal(Key, int master, int held_side, std::string path)
    : master_(master), held_side_(held_side), path_(std::move(path)) {}

ProgramTerminal::~ProgramTerminal() {
  // Finish leaves -1 here, so the descriptor is not closed twice.
  if (held_side_ >= 0) ::close(held_side_);
  ::close(master_);
}

bool ProgramTerminal::PassOutput(ConsoleServer& server) {
  for (;;) {
    std::array<char, 4096> buffer{};
    const ssize_t n = ::read(master_, buffer.data(), buffer.size());
    if (n > 0) {
      server.ProgramOutput(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);  // EIO: nobody has the terminal open
  }
}

void ProgramTerminal::PassKeys(ConsoleServer& server, bool pass_keys) {
  server.Poll();
  // Taken before pass_keys is looked at, so that unwanted keys are dropped here instead of turning
  // up in a later TakeKeys.
  const std::string keys = server.TakeKeys();
  if (pass_keys && !keys.empty()) WriteAll(master_, keys);
}

void ProgramTerminal::Pump(ConsoleServer& server, bool pass_keys) {
  PassOutput(server);
  PassKeys(server, pass_keys);
}

// With the door's side closed too, what is left is read to its end (or until a process
// the program left behind stops writing for now).
void ProgramTerminal::Finish(ConsoleServer& server) {
  ::close(std::exchange(held_side_, -1));
  PassOutput(server);
}

}  // namespace platform
