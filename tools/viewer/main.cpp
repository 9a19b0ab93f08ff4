// norvel-view: the local console of a door that serves it on a socket
// (KOVI_CONSOLE=socket:PATH), shown in this terminal, with the sysop's keys sent to the
// door as PC keys; or, with --snapshot, the screen printed once. While the door runs a
// program (the DOS shell, a function-key command), this terminal is the program's: its
// output is shown as it comes and the keys go to it as typed.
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
#include <utility>

#include "norvel_version.h"
#include "platform/console_grid.h"
#include "platform/real/console_frame.h"
#include "platform/real/cp437.h"
#include "platform/real/fd_io.h"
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

namespace message = platform::console_message;

// One message from the door; empty when the door closed the connection.
std::string ReceiveMessage(int fd) {
  std::string message(message::kLongest, '\0');
  ssize_t n = recv(fd, message.data(), message.size(), 0);
  message.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return message;
}

// The door's reason for turning this viewer away, when that is what the message is.
std::optional<std::string> Refusal(const std::string& message) {
  if (message.empty() || static_cast<std::uint8_t>(message[0]) != message::kRefused) return std::nullopt;
  return message.substr(1);
}

int Snapshot(int fd) {
  const std::string message = ReceiveMessage(fd);
  if (std::optional<std::string> reason = Refusal(message)) {
    std::fprintf(stderr, "norvel-view: %s\n", reason->c_str());
    return 1;
  }
  if (!message.empty() && static_cast<std::uint8_t>(message[0]) == message::kProgramStarts) {
    std::fprintf(stderr, "norvel-view: the door is running a program; no screen to show\n");
    return 1;
  }
  std::optional<platform::ConsoleFrame> frame = platform::ConsoleFrame::Decode(message);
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

// What the viewer shows: the door's screen, or the terminal of a program it runs.
struct View {
  platform::ConsoleGrid grid;
  platform::TerminalRenderer renderer;
  platform::TerminalKeyDecoder decoder;
  bool program = false;
};

// Shows one message; false when the door closed the connection or turned the viewer
// away (the reason in `refused`).
bool Show(View& view, const std::string& message, std::string& refused) {
  if (message.empty()) return false;
  if (std::optional<std::string> reason = Refusal(message)) {
    refused = *reason;
    return false;
  }
  const auto tag = static_cast<std::uint8_t>(message[0]);
  if (tag == message::kProgramStarts) {
    view.program = true;
    platform::WriteAll(STDOUT_FILENO, "\x1b[0m\x1b[2J\x1b[H\x1b[?25h");  // a clear terminal for the program
  } else if (tag == message::kProgramOutput) {
    platform::WriteAll(STDOUT_FILENO, std::string_view(message).substr(1));
  } else if (std::optional<platform::ConsoleFrame> frame = platform::ConsoleFrame::Decode(message)) {
    if (std::exchange(view.program, false)) view.renderer.Invalidate();  // the door's screen is back
    frame->ShowOn(view.grid);
    view.renderer.Present(STDOUT_FILENO, view.grid, frame->cursor_visible);
  }
  return true;
}

// Sends what was typed: to a program as it is, to the door as PC keys. False when the
// sysop asked to leave or the door is gone.
bool Type(int fd, View& view, std::string_view typed) {
  if (typed.find(kLeave) != std::string_view::npos) return false;
  if (view.program) return send(fd, typed.data(), typed.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(typed.size());
  view.decoder.Feed(typed);
  return ForwardKeys(fd, view.decoder);
}

int Watch(int fd) {
  std::string refused;
  {
    auto terminal = platform::TerminalMode::Enter(STDOUT_FILENO);
    if (!terminal) {
      std::fprintf(stderr, "norvel-view: standard output is not a terminal\n");
      return 1;
    }
    View view;
    for (;;) {
      std::array<pollfd, 2> fds{{{fd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}}};
      const bool pending = !view.program && view.decoder.Pending();
      int ready = poll(fds.data(), fds.size(), pending ? platform::TerminalKeyDecoder::kEscapeTimeoutMs : -1);
      if (ready < 0 && errno != EINTR) return 1;
      if (ready == 0 && pending) {
        view.decoder.Timeout();
        if (!ForwardKeys(fd, view.decoder)) break;
      }
      if ((fds[0].revents & (POLLIN | POLLHUP)) != 0 && !Show(view, ReceiveMessage(fd), refused)) break;
      if ((fds[1].revents & POLLIN) != 0) {
        char buffer[256];
        ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0 || !Type(fd, view, std::string_view(buffer, static_cast<std::size_t>(n)))) break;
      }
    }
  }  // the terminal is as it was before the reason is printed
  if (refused.empty()) return 0;
  std::fprintf(stderr, "norvel-view: %s\n", refused.c_str());
  return 1;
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
