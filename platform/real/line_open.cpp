// Opening each backend of KOVI_LINE; the socket backends are in line_sockets.cpp.
#include "platform/real/line_open.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/real/line_io.h"

namespace platform {

namespace {

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) >= 0; }

// The ends are marked as not owned, since the descriptors were open before. Both are checked
// before any socket option is touched, and errno from the failed check becomes the message.
OpenedLine Inherited(int read_fd, int write_fd, const std::string& what) {
  if (!IsOpen(read_fd)) return LineFailure(what, errno);
  if (!IsOpen(write_fd)) return LineFailure(what, errno);
  for (const int fd : {read_fd, write_fd}) {
    if (KindOf(fd) == LineKind::Socket) SetNoDelay(fd);
  }
  return {OpenOutcome::Open, {read_fd, write_fd, false, false}, {}};
}

// The device is opened without waiting for DCD and then made blocking again; the driver
// makes it non-blocking while it uses it.
OpenedLine OpenSerial(const std::string& path) {
  // O_NOCTTY keeps the device from becoming the controlling terminal of this process.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return LineFailure("serial:" + path, errno);
  if (::isatty(fd) == 0) {
    ::close(fd);
    // ENOTTY is given outright, as the close before it may have changed errno.
    return LineFailure("serial:" + path, ENOTTY);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return {OpenOutcome::Open, {fd, fd, true, true}, {}};
}

}  // namespace

OpenedLine LineFailure(std::string what, int error) {
  return {OpenOutcome::Failed, {}, "KOVI_LINE: " + what + ": " + std::strerror(error)};
}

OpenedLine OpenLine(const LineSetting& setting, int wake_fd) {
  using Backend = LineSetting::Backend;
  switch (setting.backend) {
    case Backend::Stdio:
      return Inherited(STDIN_FILENO, STDOUT_FILENO, "stdio");
    case Backend::Fd:
      // This fails before Inherited can look at the number, because IsOpen would accept whatever
      // descriptor happens to be open under it.
      if (setting.not_inherited) return LineFailure("fd:" + std::to_string(setting.fd), EBADF);
      return Inherited(setting.fd, setting.fd, "fd:" + std::to_string(setting.fd));
    case Backend::Tcp:
      return ConnectTcp(setting.host, setting.port, wake_fd);
    case Backend::Unix:
      // Takes no wake descriptor, unlike the tcp and listen cases, so this connect is not ended
      // early by one.
      return ConnectUnix(setting.path);
    case Backend::Listen:
      return AcceptOne(setting.host, setting.port, wake_fd);
    case Backend::Serial:
      return OpenSerial(setting.path);
    case Backend::None:
      // Falls out of the switch to the ENODEV failure below.
      break;
  }
  return LineFailure("no line", ENODEV);
}

}  // namespace platform
