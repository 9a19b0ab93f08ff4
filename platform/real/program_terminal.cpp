#include "platform/real/program_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <utility>

#include "platform/console_grid.h"
#include "platform/real/fd_io.h"
#include "platform/real/process.h"

namespace platform {

namespace {

// A descriptor readable when the process has ended; -1 on kernels without pidfd.
int ProcessFd(pid_t child) { return static_cast<int>(::syscall(SYS_pidfd_open, child, 0)); }

constexpr int kExitLookMs = 100;  // without a process descriptor: how often to look

}  // namespace

std::unique_ptr<ProgramTerminal> ProgramTerminal::Open() {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return nullptr;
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

void ProgramTerminal::PassKeys(ConsoleServer& server) {
  server.Poll();
  const std::string keys = server.TakeKeys();
  if (!keys.empty()) WriteAll(master_, keys);
}

int ProgramTerminal::Serve(ConsoleServer& server, pid_t child) {
  const int ended_fd = ProcessFd(child);
  std::optional<int> status;
  while (!(status = ProgramEnded(child))) {
    std::array<pollfd, 4> fds{{{ended_fd, POLLIN, 0},
                               {master_, POLLIN, 0},
                               {server.ListenFd(), POLLIN, 0},
                               {server.ViewerFd(), POLLIN, 0}}};
    if (::poll(fds.data(), fds.size(), ended_fd >= 0 ? -1 : kExitLookMs) < 0 && errno != EINTR) break;
    PassOutput(server);
    PassKeys(server);
  }
  if (ended_fd >= 0) ::close(ended_fd);
  // The program's last output is in the terminal; with the door's side closed too, what
  // is left is read to its end (or until a process the program left behind stops
  // writing for now).
  ::close(std::exchange(held_side_, -1));
  PassOutput(server);
  return status ? *status : WaitForProgram(child);
}

}  // namespace platform
