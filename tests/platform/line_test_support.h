// Helpers for the caller's-line tests: the far end of a line (the caller), read until
// what is awaited has come, descriptors that close themselves, and a wait for another
// thread to be asleep in a wait of its own.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

namespace line_test {

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    Reset(std::exchange(other.fd_, -1));
    return *this;
  }
  ~Fd() { Reset(); }
  int get() const { return fd_; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// A connected pair: first for the driver, second for the caller.
inline std::pair<Fd, Fd> SocketPair(int type = SOCK_STREAM) {
  int fds[2] = {-1, -1};
  if (::socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, fds) != 0) return {};
  return {Fd(fds[0]), Fd(fds[1])};
}

// How long a test waits for something that must come: only a hang runs into it.
constexpr std::chrono::seconds kPatience{60};

// What has arrived at `fd` until `until` has been seen, the far end closed, or
// kPatience has passed.
inline std::string ReadFor(int fd, const std::string& until) {
  std::string got;
  for (auto give_up = std::chrono::steady_clock::now() + kPatience;
       got.find(until) == std::string::npos && std::chrono::steady_clock::now() < give_up;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[65536];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

// What waits at the socket `fd` now, without waiting for more.
inline std::string ReadWaiting(int fd) {
  std::string got;
  char buffer[65536];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
  return got;
}

// One message (one write of the driver's on a SOCK_SEQPACKET pair), or "" when none is
// there at once.
inline std::string TakeMessage(int fd) {
  char buffer[65536];
  const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// True when the far end has closed or shut down its side (end of input within
// kPatience; what comes before it is read and dropped).
inline bool SeesEndOfInput(int fd) {
  for (auto give_up = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < give_up;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) return errno == ECONNRESET || errno == EIO;
  }
  return false;
}

// The kernel's id of the calling thread.
inline pid_t ThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

// Waits until thread `tid` of this process sleeps in the kernel ("S" in its stat: a
// poll, a write waiting for room), so that what another thread does next finds it
// waiting; false when it did not within kPatience.
inline bool WaitUntilAsleep(pid_t tid) {
  const std::string stat_path = "/proc/self/task/" + std::to_string(tid) + "/stat";
  for (auto give_up = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < give_up;) {
    std::ifstream in(stat_path);
    std::string stat;
    std::getline(in, stat);
    const std::size_t name_end = stat.rfind(')');  // the state follows the command's name
    if (name_end != std::string::npos && name_end + 2 < stat.size() && stat[name_end + 2] == 'S') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

inline bool NonBlocking(int fd) { return (::fcntl(fd, F_GETFL) & O_NONBLOCK) != 0; }

}  // namespace line_test
