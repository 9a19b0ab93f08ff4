// The descriptors of the caller's line and input and output on them that never block.
// Sockets are used with MSG_DONTWAIT (and MSG_NOSIGNAL), so that a socket shared with
// the BBS keeps its own flags; terminals and pipes have O_NONBLOCK while the driver
// uses them (NonBlockingFlags) and get their flags back when it stops.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

enum class LineKind : std::uint8_t { Socket, Terminal, Pipe, Other };

LineKind KindOf(int fd);

// One read or write as far as the descriptor takes it now: the count, 0 at the end of
// input, or -1 with errno (EAGAIN when nothing can move yet).
ssize_t ReadSome(int fd, LineKind kind, char* buffer, std::size_t size);
ssize_t WriteSome(int fd, LineKind kind, std::string_view bytes);

// Bytes the kernel still holds on their way to the caller (of a TCP socket what it has
// not sent yet, of another socket its send queue, the output queue of a terminal, the
// content of a pipe); 0 when it cannot tell.
std::size_t KernelQueued(int fd, LineKind kind);

enum class WaitResult : std::uint8_t { Ready, Woken, TimedOut };

// Sleeps until `fd` has one of `events` (or an error or hang-up), `wake_fd` (when not
// -1) becomes readable, or `timeout_ms` passes (-1: no limit). Woken wins when both
// come together.
WaitResult WaitFor(int fd, short events, int wake_fd, int timeout_ms);

// Gives a descriptor up: closed, or for a standard descriptor (0 to 2) /dev/null put in
// its place, so that the number is not handed out again for something else.
void ReleaseDescriptor(int fd);

bool SetCloseOnExec(int fd, bool on);

// Nagle's delay off on a TCP socket (the driver buffers by itself); nothing elsewhere.
void SetNoDelay(int fd);

// O_NONBLOCK on up to two descriptors (the read and the write side of a line, which may
// share one open file description), and their flags as they were on Restore.
class NonBlockingFlags {
 public:
  void Apply(int read_fd, int write_fd);
  void Restore();

 private:
  std::array<int, 2> fds_{-1, -1};
  std::array<int, 2> saved_{};
};

}  // namespace platform
