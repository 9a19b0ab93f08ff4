#include "platform/real/settings_door32.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/host/dos_case_match.h"
#include "platform/host/file_kind.h"
#include "platform/host/retry_eintr.h"

namespace platform {

namespace {

constexpr int kHighestHandle = 1 << 20;  // as for fd:N
constexpr std::size_t kLongestFile = 4096;  // far beyond the eleven short lines it holds

// Line `index` (from 0) without its line end and surrounding blanks.
std::string_view LineOf(std::string_view contents, std::size_t index) {
  for (std::size_t i = 0; i < index; ++i) {
    const std::size_t end = contents.find('\n');
    if (end == std::string_view::npos) return {};
    contents.remove_prefix(end + 1);
  }
  contents = contents.substr(0, contents.find('\n'));
  const std::size_t first = contents.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return contents.substr(first, contents.find_last_not_of(" \t\r") - first + 1);
}

// How many lines the file has, a last one without its line end counted.
std::size_t LineCount(std::string_view contents) {
  std::size_t count = 0;
  for (char c : contents)
    if (c == '\n') ++count;
  if (!contents.empty() && !contents.ends_with('\n')) ++count;
  return count;
}

// A whole number, of any sign and size that fits a long long.
std::optional<long long> Number(std::string_view text) {
  long long n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text);
  quoted.push_back('"');
  return quoted;
}

// What an open descriptor is, in words that follow its name: a file opened by its path
// (`by_path`), or a descriptor handed over.
std::string KindWords(int fd, mode_t mode, bool by_path) {
  if (S_ISFIFO(mode) && !by_path) return "is a pipe";
  if (S_ISCHR(mode) && ::isatty(fd) != 0) return "is a terminal";
  return platform::KindWords(mode);
}

int SocketOption(int fd, int option) {
  int value = -1;
  socklen_t size = sizeof value;
  if (::getsockopt(fd, SOL_SOCKET, option, &value, &size) != 0) return -1;
  return value;
}

// A stream socket whose peer is known, or one that had a peer until it broke off: a
// caller who went the moment the door started leaves a reset connection, which the
// session finds without carrier, as any hang-up.
bool Connected(int fd) {
  sockaddr_storage peer{};
  socklen_t size = sizeof peer;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) == 0) return true;
  if (errno != ENOTCONN) return false;
  const int error = SocketOption(fd, SO_ERROR);
  return error == ECONNRESET || error == EPIPE || error == ETIMEDOUT;
}

}  // namespace

std::optional<std::string> FindDoor32(const std::string& directory) {
  const auto name = FindIgnoringCase(directory, kDoor32Name);
  if (!name) return std::nullopt;
  return directory + (directory.ends_with('/') ? "" : "/") + *name;
}

std::variant<LineSetting, std::string> LineFromDoor32(std::string_view path, std::string_view contents) {
  const auto at = [&](int line) { return std::string(path) + " line " + std::to_string(line) + ": "; };
  const std::size_t lines = LineCount(contents);
  const auto missing = [&](int line, std::string_view what) {
    return at(line) + std::string(what) + " is missing: " +
           (lines == 0 ? std::string("the file is empty") : "the file ends after line " + std::to_string(lines));
  };
  if (lines < 1) return missing(1, "the comm type");
  const std::string_view type = LineOf(contents, 0);
  const auto comm_type = Number(type);
  if (comm_type == 0) return LineSetting{};
  if (comm_type == 1) return at(1) + "comm type 1 (serial) cannot be used on Linux; set KOVI_LINE=serial:DEVICE instead";
  if (comm_type != 2) return at(1) + "comm type " + Quoted(type) + " is not 0 (local), 1 (serial) or 2 (telnet)";
  if (lines < 2) return missing(2, "the socket handle");
  const std::string_view handle = LineOf(contents, 1);
  LineSetting line;
  line.door32 = std::string(path);
  if (handle == "-1") {
    // No socket to inherit: a BBS that writes -1 (ENiGMA½) runs the door on a
    // pseudo-terminal of its own, with telnet already taken off by the BBS.
    line.backend = LineSetting::Backend::Stdio;
    return line;
  }
  const auto fd = Number(handle);
  if (!fd) return at(2) + "handle " + Quoted(handle) + " is not a number";
  if (*fd < 0 || *fd > kHighestHandle) {
    return at(2) + "handle " + Quoted(handle) + " is out of range (0 to " + std::to_string(kHighestHandle) + ")";
  }
  line.backend = LineSetting::Backend::Fd;
  line.fd = static_cast<int>(*fd);
  line.telnet = true;
  return line;
}

std::optional<std::string> WhyNotACallerSocket(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return "is not an open descriptor";
  if (!S_ISSOCK(info.st_mode)) return KindWords(fd, info.st_mode, false);
  if (SocketOption(fd, SO_TYPE) != SOCK_STREAM) return "is a socket that is not a stream socket";
  if (SocketOption(fd, SO_ACCEPTCONN) != 0) return "is a listening socket";
  if (!Connected(fd)) return "is a stream socket that is not connected";
  return std::nullopt;
}

std::optional<std::string> CheckDoor32Socket(const LineSetting& line) {
  if (line.door32.empty()) return std::nullopt;
  if (line.backend == LineSetting::Backend::Stdio) {
    if (::isatty(STDIN_FILENO) != 0 && ::isatty(STDOUT_FILENO) != 0) return std::nullopt;
    return line.door32 + " line 2: handle -1 names no socket and standard input and output "
                         "are not a terminal; set KOVI_LINE (stdio, tcp:HOST:PORT...)";
  }
  if (line.backend != LineSetting::Backend::Fd) return std::nullopt;
  const auto why = WhyNotACallerSocket(line.fd);
  if (!why) return std::nullopt;
  return line.door32 + " line 2: handle " + std::to_string(line.fd) + " " + *why + ", not a connected stream socket";
}

std::variant<LineSetting, StartRefusal> ReadDoor32Line(const std::string& path) {
  // Opened without waiting: a FIFO in its place would hold the open until a writer came.
  const int fd = RetryOnEintr([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY); });
  if (fd < 0) return StartRefusal(path + ": " + std::strerror(errno), true);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return StartRefusal(path + ": " + std::strerror(error), true);
  }
  if (!S_ISREG(info.st_mode)) {
    const std::string why = KindWords(fd, info.st_mode, true);
    ::close(fd);
    return StartRefusal(path + " " + why + ", not a regular file", true);
  }
  std::array<char, kLongestFile> buffer{};
  std::size_t length = 0;
  ssize_t got = 0;
  do {
    got = RetryOnEintr([&] { return ::read(fd, buffer.data() + length, buffer.size() - length); });
    if (got > 0) length += static_cast<std::size_t>(got);
  } while (got > 0 && length < buffer.size());
  const int error = errno;
  ::close(fd);
  if (got < 0) return StartRefusal(path + ": " + std::strerror(error), true);
  auto line = LineFromDoor32(path, std::string_view(buffer.data(), length));
  if (auto* message = std::get_if<std::string>(&line)) return StartRefusal(std::move(*message));
  return std::get<LineSetting>(line);
}

}  // namespace platform
