#include "platform/real/settings_door32.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/host/dos_case_match.h"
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

std::optional<int> Number(std::string_view text) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < 0) return std::nullopt;
  return n;
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text);
  quoted.push_back('"');
  return quoted;
}

}  // namespace

std::optional<std::string> FindDoor32(const std::string& directory) {
  const auto name = FindIgnoringCase(directory, kDoor32Name);
  if (!name) return std::nullopt;
  return directory + (directory.ends_with('/') ? "" : "/") + *name;
}

std::variant<LineSetting, std::string> LineFromDoor32(std::string_view path, std::string_view contents) {
  const std::string where = std::string(path) + ": ";
  const std::string_view type = LineOf(contents, 0);
  const std::string_view handle = LineOf(contents, 1);
  const auto comm_type = Number(type);
  if (comm_type == 0) return LineSetting{};
  if (comm_type == 1) {
    return where + "comm type 1 (serial) with COM handle " + Quoted(handle) +
           " cannot be used on Linux; set KOVI_LINE=serial:DEVICE instead";
  }
  if (comm_type != 2) return where + "comm type " + Quoted(type) + " is not 0 (local), 1 (serial) or 2 (telnet)";
  const auto fd = Number(handle);
  if (!fd || *fd > kHighestHandle) return where + "socket handle " + Quoted(handle) + " is not a descriptor number";
  LineSetting line;
  line.backend = LineSetting::Backend::Fd;
  line.fd = *fd;
  line.telnet = true;
  return line;
}

std::variant<LineSetting, std::string> ReadDoor32Line(const std::string& path) {
  const int fd = RetryOnEintr([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
  if (fd < 0) return path + ": " + std::strerror(errno);
  std::array<char, kLongestFile> buffer{};
  std::size_t length = 0;
  ssize_t got = 0;
  do {
    got = RetryOnEintr([&] { return ::read(fd, buffer.data() + length, buffer.size() - length); });
    if (got > 0) length += static_cast<std::size_t>(got);
  } while (got > 0 && length < buffer.size());
  const int error = errno;
  ::close(fd);
  if (got < 0) return path + ": " + std::strerror(error);
  return LineFromDoor32(path, std::string_view(buffer.data(), length));
}

}  // namespace platform
