// The socket backends of the caller's line: connecting to a bridge over TCP or a
// Unix-domain socket, and waiting for one telnet client on a listening port.
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/real/line_io.h"
#include "platform/real/line_open.h"

namespace platform {

namespace {

// A bridge that does not answer within this time is not there.
constexpr int kConnectTimeoutMs = 10'000;

using AddressList = std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)>;

// A colon in the host marks an IPv6 address, which gets brackets to keep the port apart: "::1" and
// 23 give "[::1]:23", while "localhost" gives "localhost:23".
std::string HostPort(const std::string& host, std::uint16_t port) {
  const bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// The addresses of host and port, or the message why there are none.
AddressList Resolve(const std::string& host, std::uint16_t port, bool passive, std::string& error) {
  addrinfo hints{};
  // Both IPv4 and IPv6 addresses may come back; the callers try them in the order of the list.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
  addrinfo* found = nullptr;
  const int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (rc != 0) error = ::gai_strerror(rc);
  // A null list is how callers recognise failure; unique_ptr does not call freeaddrinfo on null.
  return AddressList(rc == 0 ? found : nullptr, &::freeaddrinfo);
}

// Sockets from ConnectTo arrive non-blocking and are made blocking here, as OpenLine promises. The
// same descriptor serves both directions and is owned by the driver.
OpenedLine Connected(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  SetNoDelay(fd);
  return {OpenOutcome::Open, {fd, fd, true, false}, {}};
}

// One connection attempt; the socket is connected, or closed with errno telling why.
OpenOutcome ConnectTo(const addrinfo& address, int wake_fd, int& fd) {
  fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return OpenOutcome::Failed;
  int error = 0;
  if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
    error = errno;
    if (error == EINPROGRESS) {
      // A non-blocking connect reports its end by becoming writable, whether it succeeded or not,
      // so SO_ERROR has to be asked afterwards. On success that call overwrites EINPROGRESS with
      // 0, which the test for an open connection relies on.
      const WaitResult waited = WaitFor(fd, POLLOUT, wake_fd, kConnectTimeoutMs);
      socklen_t size = sizeof error;
      // EINTR stands for the wake descriptor here and is turned into Woken at the end of the
      // function.
      if (waited == WaitResult::Woken) error = EINTR;
      else if (waited == WaitResult::TimedOut) error = ETIMEDOUT;
      else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
    }
  }
  if (error == 0) return OpenOutcome::Open;
  ::close(fd);
  fd = -1;
  // Set after the close, which may change errno; ConnectTcp reads it to word its failure.
  errno = error;
  return error == EINTR ? OpenOutcome::Woken : OpenOutcome::Failed;
}

int ListenOn(const addrinfo& address) {
  // Non-blocking, so that accept4 returns EAGAIN instead of hanging when a caller has vanished
  // between the wait and the accept.
  const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);  // a quick restart may rebind
  if (::bind(fd, address.ai_addr, address.ai_addrlen) == 0 && ::listen(fd, 1) == 0) return fd;
  // Keeps the reason from bind or listen, since close may overwrite errno before AcceptOne reads
  // it.
  const int error = errno;
  ::close(fd);
  errno = error;
  return -1;
}

// Waits for the first caller on the listening socket, which is closed afterwards.
OpenedLine AcceptOn(int listener, const std::string& what, int wake_fd) {
  for (;;) {
    // There is no time limit: only a caller, the wake descriptor or a real error ends the wait.
    if (WaitFor(listener, POLLIN, wake_fd, -1) == WaitResult::Woken) {
      ::close(listener);
      return {OpenOutcome::Woken, {}, {}};
    }
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
      ::close(listener);
      // The listener is already closed at this point, so the port takes no second caller while
      // this one is served.
      return Connected(fd);
    }
    // These errors mean only that no caller could be taken this time, so the loop waits again. Any
    // other error closes the listener and is reported.
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED) {
      const int error = errno;
      ::close(listener);
      return LineFailure(what, error);
    }
  }
}

}  // namespace

OpenedLine ConnectTcp(const std::string& host, std::uint16_t port, int wake_fd) {
  const std::string what = "tcp:" + HostPort(host, port);
  std::string error;
  const AddressList addresses = Resolve(host, port, false, error);
  if (!addresses) return {OpenOutcome::Failed, {}, "KOVI_LINE: " + what + ": " + error};
  int last_error = ECONNREFUSED;
  // The connect timeout applies to each address by itself: three addresses that do not answer take
  // up to 30 seconds. A wake ends the whole search, whereas a failure only moves on to the next
  // address.
  for (const addrinfo* a = addresses.get(); a != nullptr; a = a->ai_next) {
    int fd = -1;
    const OpenOutcome outcome = ConnectTo(*a, wake_fd, fd);
    if (outcome == OpenOutcome::Open) return Connected(fd);
    if (outcome == OpenOutcome::Woken) return {OpenOutcome::Woken, {}, {}};
    last_error = errno;
  }
  return LineFailure(what, last_error);
}

OpenedLine ConnectUnix(const std::string& path) {
  const std::string what = "unix:" + path;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Leaves room for the terminating null that the copy below includes: with the 108 bytes of
  // sun_path on Linux, a path of 107 characters fits and one of 108 is refused.
  if (path.size() >= sizeof address.sun_path) return LineFailure(what, ENAMETOOLONG);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return LineFailure(what, errno);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    ::close(fd);
    return LineFailure(what, error);
  }
  // Built directly rather than through Connected, as this socket was blocking from the start and
  // has no Nagle delay to turn off.
  return {OpenOutcome::Open, {fd, fd, true, false}, {}};
}

OpenedLine AcceptOne(const std::string& host, std::uint16_t port, int wake_fd) {
  const std::string what = "listen:" + HostPort(host, port);
  std::string error;
  const AddressList addresses = Resolve(host, port, true, error);
  if (!addresses) return {OpenOutcome::Failed, {}, "KOVI_LINE: " + what + ": " + error};
  int last_error = EADDRNOTAVAIL;
  for (const addrinfo* a = addresses.get(); a != nullptr; a = a->ai_next) {
    const int listener = ListenOn(*a);
    // The first address that can be bound is the only one listened on; later ones are tried only
    // when an earlier one fails.
    if (listener >= 0) return AcceptOn(listener, what, wake_fd);
    last_error = errno;
  }
  // Reports the error of the last address tried, not of the first.
  return LineFailure(what, last_error);
}

}  // namespace platform
