// Non-blocking descriptor operations for the caller's line.
#include "platform/real/line_io.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <linux/sockios.h>

#include <algorithm>
#include <cerrno>

#include "platform/real/clock.h"
#include "platform/host/retry_eintr.h"

namespace platform {

// The first match wins: socket, terminal, pipe. A descriptor that fstat rejects counts as Other,
// which is read and written with plain read and write and for which KernelQueued reports nothing
// queued.
LineKind KindOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return LineKind::Other;
  if (S_ISSOCK(st.st_mode)) return LineKind::Socket;
  if (::isatty(fd) != 0) return LineKind::Terminal;
  if (S_ISFIFO(st.st_mode)) return LineKind::Pipe;
  return LineKind::Other;
}

ssize_t ReadSome(int fd, LineKind kind, char* buffer, std::size_t size) {
  if (kind == LineKind::Socket) return ::recv(fd, buffer, size, MSG_DONTWAIT);
  // Only sockets carry the no-wait flag in the call itself; here the read returns at once only
  // while NonBlockingFlags holds O_NONBLOCK on the descriptor.
  return ::read(fd, buffer, size);
}

ssize_t WriteSome(int fd, LineKind kind, std::string_view bytes) {
  if (kind == LineKind::Socket) return ::send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  return ::write(fd, bytes.data(), bytes.size());
}

std::size_t KernelQueued(int fd, LineKind kind) {
  int queued = 0;
  unsigned long request = 0;
  switch (kind) {
    case LineKind::Socket:
      // What TCP has not yet sent; bytes on the network waiting for the caller's
      // acknowledgement have gone. Other sockets know only their whole queue.
      if (::ioctl(fd, SIOCOUTQNSD, &queued) == 0) return queued < 0 ? 0 : static_cast<std::size_t>(queued);
      request = SIOCOUTQ;
      break;
    case LineKind::Terminal: request = TIOCOUTQ; break;
    case LineKind::Pipe: request = FIONREAD; break;  // what the reader has not taken yet
    case LineKind::Other: return 0;
  }
  // A request that the descriptor refuses counts as an empty queue, so LineDriver::WatchOutput
  // then takes the output as gone.
  if (::ioctl(fd, request, &queued) != 0 || queued < 0) return 0;
  return static_cast<std::size_t>(queued);
}

WaitResult WaitFor(int fd, short events, int wake_fd, int timeout_ms) {
  // The end is fixed once, so a signal does not lengthen the wait: with 1000 ms asked for and an
  // interruption after 400, the next poll gets about 600.
  const std::int64_t deadline = timeout_ms < 0 ? -1 : MonotonicMs() + timeout_ms;
  for (;;) {
    pollfd fds[2] = {{fd, events, 0}, {wake_fd, POLLIN, 0}};
    // Held at zero or above, because poll takes a negative timeout as no limit.
    const int left = deadline < 0 ? -1 : static_cast<int>(std::max<std::int64_t>(0, deadline - MonotonicMs()));
    const int n = ::poll(fds, wake_fd >= 0 ? 2 : 1, left);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return WaitResult::TimedOut;
    if (n < 0) return WaitResult::Ready;  // let the next call on the descriptor tell what is wrong
    if (wake_fd >= 0 && (fds[1].revents & POLLIN) != 0) return WaitResult::Woken;
    return WaitResult::Ready;
  }
}

void ReleaseDescriptor(int fd) {
  if (fd < 0) return;
  if (fd > STDERR_FILENO) {
    ::close(fd);
    return;
  }
  // The copy that dup2 makes does not inherit O_CLOEXEC, so the standard descriptor stays open
  // across an exec while the temporary one does not.
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return;
  RetryOnEintr([&] { return ::dup2(null, fd); });
  ::close(null);
}

bool SetCloseOnExec(int fd, bool on) {
  const int flags = ::fcntl(fd, F_GETFD);
  if (flags < 0) return false;
  return ::fcntl(fd, F_SETFD, on ? (flags | FD_CLOEXEC) : (flags & ~FD_CLOEXEC)) == 0;
}

void SetNoDelay(int fd) {
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);  // fails harmlessly off TCP
}

void NonBlockingFlags::Apply(int read_fd, int write_fd) {
  // A line with one descriptor for both directions fills only the first slot, so its flags are
  // saved and changed once.
  fds_ = {read_fd, write_fd == read_fd ? -1 : write_fd};
  for (std::size_t i = 0; i < fds_.size(); ++i) {  // both read before either is changed
    // If two descriptors share one open file description, reading the second after changing the
    // first would save O_NONBLOCK as if it had been there before, and Restore would leave it on.
    saved_[i] = fds_[i] >= 0 ? ::fcntl(fds_[i], F_GETFL) : -1;
    if (saved_[i] < 0) fds_[i] = -1;
  }
  for (std::size_t i = 0; i < fds_.size(); ++i) {
    if (fds_[i] >= 0) ::fcntl(fds_[i], F_SETFL, saved_[i] | O_NONBLOCK);
  }
}

void NonBlockingFlags::Restore() {
  for (std::size_t i = fds_.size(); i-- > 0;) {  // last changed, first restored
    if (fds_[i] >= 0) ::fcntl(fds_[i], F_SETFL, saved_[i]);
    // An emptied slot makes a second Restore do nothing.
    fds_[i] = -1;
  }
}

}  // namespace platform
