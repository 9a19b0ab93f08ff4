// norvel-view: the local console of a door that serves it on a socket
// (KOVI_CONSOLE=socket:PATH), shown in this terminal, with the sysop's keys sent to the
// door as PC keys; or, with --snapshot, the screen printed once.
//
//   norvel-view PATH              watch and type; Ctrl-] leaves (the door goes on)
//   norvel-view --snapshot PATH   print the screen's characters, the cursor and the
//                                 attributes, and exit
//   norvel-view --help | --version
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "norvel_version.h"
#include "platform/console_grid.h"
#include "platform/real/console_frame.h"
#include "platform/real/cp437.h"
#include "platform/real/terminal_keys.h"
#include "platform/real/terminal_mode.h"
#include "platform/real/terminal_renderer.h"

namespace {

constexpr char kLeave = 0x1D;  // Ctrl-]

constexpr const char* kUsage = R"(Usage: norvel-view SOCKET
       norvel-view --snapshot SOCKET
Shows the local console of a norvel door started with
KOVI_CONSOLE=socket:SOCKET in this terminal, and sends the keys typed here to
the door as the sysop's. Ctrl-] leaves; the door goes on. One viewer at a time.

  --snapshot    print the screen once (80 x 25 characters, the cursor, then
                the attributes as two hexadecimal digits a cell) and exit
  --help        print this text and exit
  --version     print the version and exit
See norvel-view(1).
)";

int Connect(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return -1;
  std::memcpy(addr.sun_path, path.c_str(), path.size());
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::optional<platform::ConsoleFrame> ReceiveFrame(int fd) {
  std::string message(platform::ConsoleFrame::kSize, '\0');
  ssize_t n = recv(fd, message.data(), message.size(), 0);
  if (n <= 0) return std::nullopt;
  message.resize(static_cast<std::size_t>(n));
  return platform::ConsoleFrame::Decode(message);
}

int Snapshot(int fd) {
  std::optional<platform::ConsoleFrame> frame = ReceiveFrame(fd);
  if (!frame) {
    std::fprintf(stderr, "norvel-view: no screen came\n");
    return 1;
  }
  std::string out;
  for (int y = 0; y < platform::ConsoleGrid::kRows; ++y) {
    for (int x = 0; x < platform::ConsoleGrid::kCols; ++x) platform::AppendCp437(out, frame->cells[(y * 80 + x) * 2]);
    out += '\n';
  }
  out += "cursor " + std::to_string(frame->cursor_x) + "," + std::to_string(frame->cursor_y) +
         (frame->cursor_visible ? " shown\n" : " hidden\n");
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int y = 0; y < platform::ConsoleGrid::kRows; ++y) {
    for (int x = 0; x < platform::ConsoleGrid::kCols; ++x) {
      std::uint8_t a = frame->cells[(y * 80 + x) * 2 + 1];
      out += kHex[a >> 4];
      out += kHex[a & 15];
    }
    out += '\n';
  }
  std::fputs(out.c_str(), stdout);
  return 0;
}

// Sends the keys decoded so far; false when the sysop asked to leave.
bool ForwardKeys(int fd, platform::TerminalKeyDecoder& decoder) {
  std::string keys;
  while (decoder.HasKey()) keys.push_back(static_cast<char>(decoder.TakeKey()));
  return keys.empty() || send(fd, keys.data(), keys.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(keys.size());
}

int Watch(int fd) {
  auto terminal = platform::TerminalMode::Enter(STDOUT_FILENO);
  if (!terminal) {
    std::fprintf(stderr, "norvel-view: standard output is not a terminal\n");
    return 1;
  }
  platform::ConsoleGrid grid;
  platform::TerminalRenderer renderer;
  platform::TerminalKeyDecoder decoder;
  for (;;) {
    std::array<pollfd, 2> fds{{{fd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}}};
    int ready = poll(fds.data(), fds.size(), decoder.Pending() ? platform::TerminalKeyDecoder::kEscapeTimeoutMs : -1);
    if (ready < 0 && errno != EINTR) return 1;
    if (ready == 0) decoder.Timeout();
    if ((fds[0].revents & (POLLIN | POLLHUP)) != 0) {
      std::optional<platform::ConsoleFrame> frame = ReceiveFrame(fd);
      if (!frame) return 0;  // the door ended
      frame->ShowOn(grid);
      renderer.Present(STDOUT_FILENO, grid, frame->cursor_visible);
    }
    if ((fds[1].revents & POLLIN) != 0) {
      char buffer[256];
      ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0) return 0;
      std::string_view typed(buffer, static_cast<std::size_t>(n));
      if (typed.find(kLeave) != std::string_view::npos) return 0;
      decoder.Feed(typed);
    }
    if (!ForwardKeys(fd, decoder)) return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (argc == 2 && first == "--help") {
    std::fputs(kUsage, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (argc == 2 && first == "--version") {
    std::printf("norvel-view %s\n", norvel::kVersion);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  bool snapshot = argc == 3 && first == "--snapshot";
  if ((argc != 2 && !snapshot) || (!snapshot && first.starts_with("-"))) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string path = argv[argc - 1];
  int fd = Connect(path);
  if (fd < 0) {
    std::fprintf(stderr, "norvel-view: cannot attach to %s: %s\n", path.c_str(), std::strerror(errno));
    return 1;
  }
  int code = snapshot ? Snapshot(fd) : Watch(fd);
  close(fd);
  return code;
}
