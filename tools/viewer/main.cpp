// kovi-view: the local console of a door that serves it on a socket
// (KOVI_CONSOLE=socket:PATH), shown in this terminal, with the sysop's keys sent to the
// door as PC keys; or, with --snapshot, the screen printed once. While the door runs a
// program (the DOS shell, a function-key command), the program's screen is shown and the
// keys go to it as typed.
//
//   kovi-view [--trust-user USER] PATH              watch and type; Ctrl-] leaves
//   kovi-view --snapshot [--trust-user USER] PATH   print the screen's characters, the
//                                                     cursor and the attributes, and exit
//   kovi-view --help | -h | --version
//
// Before anything is shown or sent, the server's user is checked: the viewer's own, or
// the one --trust-user names. What reaches the terminal is drawn by the viewer from the
// screens it keeps (see viewer_screen.h).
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
#include <variant>
#include <vector>

#include "norvel_version.h"
#include "platform/console_grid.h"
#include "platform/real/console_frame.h"
#include "platform/real/cp437.h"
#include "platform/real/fd_io.h"
#include "platform/real/terminal_keys.h"
#include "platform/real/terminal_mode.h"
#include "platform/real/terminal_renderer.h"
#include "tools/viewer/server_text.h"
#include "tools/viewer/server_trust.h"
#include "tools/viewer/viewer_options.h"
#include "tools/viewer/viewer_screen.h"

namespace {

constexpr char kLeave = 0x1D;  // Ctrl-]

using norvel::viewer::ViewerOption;
constexpr int kFailed = norvel::viewer::kViewerFailed;
constexpr int kUsage = norvel::viewer::kViewerUsage;
constexpr int kDistrust = norvel::viewer::kViewerDistrust;

constexpr const char* kUsageText = R"(Usage: kovi-view [--trust-user USER] SOCKET
       kovi-view --snapshot [--trust-user USER] SOCKET
Shows the local console of a door on the kovi kit (norvel, for one) started
with KOVI_CONSOLE=socket:SOCKET in this terminal, and sends the keys typed
here to the door as the sysop's. Ctrl-] leaves; the door goes on. One viewer
at a time. Only a door run by this user is attached to: a socket served by any
other user is refused (exit code 3) before anything is shown or sent.
norvel-view is the same program under its former name.

  --snapshot          print the screen once (80 x 25 characters, the cursor,
                      then the attributes as two hexadecimal digits a cell)
                      and exit
  --trust-user USER   attach to a door run by USER (a name or a number) as
                      well; may be given more than once
  --help, -h          print this text and exit
  --version           print the version and exit
Exit codes: 0 left or printed, 1 no door or no screen or turned away, 2 wrong
command line, 3 the socket's server is not trusted. See kovi-view(1).
)";

int Connect(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size());
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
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

// Prints a text (--help's, --version's, a snapshot); a text that did not reach standard
// output is an error, told on standard error.
int PrintAnswer(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  const int error = errno;
  std::fprintf(stderr, "kovi-view: %.*s%s\n", static_cast<int>(platform::kStdoutWriteError.size()),
               platform::kStdoutWriteError.data(), std::strerror(error));
  return kFailed;
}

int Snapshot(int fd) {
  const std::string message = ReceiveMessage(fd);
  if (!message.empty() && static_cast<std::uint8_t>(message[0]) == message::kRefused) {
    std::fprintf(stderr, "kovi-view: %s\n", norvel::viewer::ServerText(std::string_view(message).substr(1)).c_str());
    return kFailed;
  }
  if (!message.empty() && static_cast<std::uint8_t>(message[0]) == message::kProgramStarts) {
    std::fprintf(stderr, "kovi-view: the door is running a program; no screen to show\n");
    return kFailed;
  }
  std::optional<platform::ConsoleFrame> frame = platform::ConsoleFrame::Decode(message);
  if (!frame) {
    std::fprintf(stderr, "kovi-view: no screen came\n");
    return kFailed;
  }
  // Every cell as the glyph the PC shows for it: no byte of the frame is printed as it is.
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
  return PrintAnswer(out);
}

// Sends the keys decoded so far; false when the sysop asked to leave.
bool ForwardKeys(int fd, platform::TerminalKeyDecoder& decoder) {
  std::string keys;
  while (decoder.HasKey()) keys.push_back(static_cast<char>(decoder.TakeKey()));
  return keys.empty() || send(fd, keys.data(), keys.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(keys.size());
}

// What the viewer shows, and the keys typed on it.
struct View {
  norvel::viewer::ViewerScreen screen;
  platform::TerminalKeyDecoder decoder;
};

// Shows one message; false when the door closed the connection or turned the viewer away.
bool Show(View& view, const std::string& message) {
  if (message.empty()) return false;
  const std::string drawn = view.screen.Take(message, platform::QueryTerminalSize(STDOUT_FILENO));
  if (!drawn.empty()) platform::WriteAll(STDOUT_FILENO, drawn);
  return !view.screen.Refused();
}

// Sends what was typed: to a program as it is, to the door as PC keys. False when the
// sysop asked to leave or the door is gone.
bool Type(int fd, View& view, std::string_view typed) {
  if (typed.find(kLeave) != std::string_view::npos) return false;
  if (view.screen.Program()) {
    return send(fd, typed.data(), typed.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(typed.size());
  }
  view.decoder.Feed(typed);
  return ForwardKeys(fd, view.decoder);
}

int Watch(int fd) {
  std::optional<std::string> refused;
  {
    auto terminal = platform::TerminalMode::Enter(STDOUT_FILENO);
    if (!terminal) {
      std::fprintf(stderr, "kovi-view: standard output is not a terminal\n");
      return kFailed;
    }
    View view;
    for (;;) {
      std::array<pollfd, 2> fds{{{fd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}}};
      const bool pending = !view.screen.Program() && view.decoder.Pending();
      int ready = poll(fds.data(), fds.size(), pending ? platform::TerminalKeyDecoder::kEscapeTimeoutMs : -1);
      if (ready < 0 && errno != EINTR) return kFailed;
      if (ready == 0 && pending) {
        view.decoder.Timeout();
        if (!ForwardKeys(fd, view.decoder)) break;
      }
      if ((fds[0].revents & (POLLIN | POLLHUP)) != 0 && !Show(view, ReceiveMessage(fd))) break;
      if ((fds[1].revents & POLLIN) != 0) {
        char buffer[256];
        ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0 || !Type(fd, view, std::string_view(buffer, static_cast<std::size_t>(n)))) break;
      }
    }
    refused = view.screen.Refused();
  }  // the terminal is as it was before the reason is printed
  if (!refused) return 0;
  std::fprintf(stderr, "kovi-view: %s\n", refused->c_str());
  return kFailed;
}

struct Options {
  bool snapshot = false;
  std::vector<uid_t> trusted;
  std::string path;
};

// The options and the socket's path; when the command line is wrong, what to say (empty
// for the usage text).
std::variant<Options, std::string> ParseOptions(int argc, char** argv) {
  Options options;
  std::optional<std::string> path;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options_end || !arg.starts_with("-")) {
      if (path) return std::string();
      path = std::string(arg);
      continue;
    }
    const norvel::viewer::ViewerOptionRow* row = norvel::viewer::FindViewerOption(arg);
    if (!row) return std::string();
    std::optional<std::string_view> value;
    if (row->takes_value) {
      if (arg.size() > row->name.size()) value = arg.substr(row->name.size() + 1);
      else if (++i == argc) return std::string();
      else value = argv[i];
    }
    switch (row->option) {
      case ViewerOption::EndOfOptions:
        options_end = true;
        break;
      case ViewerOption::Snapshot:
        options.snapshot = true;
        break;
      case ViewerOption::TrustUser: {
        auto named = norvel::viewer::NamedUser(*value);
        if (const std::string* why = std::get_if<std::string>(&named)) return "--trust-user: " + *why;
        options.trusted.push_back(std::get<uid_t>(named));
        break;
      }
      case ViewerOption::Help:
      case ViewerOption::Version:
        return std::string();  // only alone, as main takes them
    }
  }
  if (!path) return std::string();
  options.path = *path;
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const norvel::viewer::ViewerOptionRow* alone = argc == 2 ? norvel::viewer::FindViewerOption(argv[1]) : nullptr;
  if (alone && alone->option == ViewerOption::Help) return PrintAnswer(kUsageText);
  if (alone && alone->option == ViewerOption::Version) {
    return PrintAnswer(std::string("kovi-view ") + norvel::kVersion + "\n" + norvel::kCopyright + "\n");
  }
  auto parsed = ParseOptions(argc, argv);
  if (const std::string* wrong = std::get_if<std::string>(&parsed)) {
    if (wrong->empty()) std::fputs(kUsageText, stderr);
    else std::fprintf(stderr, "kovi-view: %s\n", wrong->c_str());
    return kUsage;
  }
  const Options& options = std::get<Options>(parsed);
  int fd = Connect(options.path);
  if (fd < 0) {
    std::fprintf(stderr, "kovi-view: cannot attach to %s: %s\n", options.path.c_str(), std::strerror(errno));
    return kFailed;
  }
  // Whose the socket is, before a byte is read from it or sent to it.
  const std::optional<norvel::viewer::ServerCredentials> server = norvel::viewer::ServerOf(fd);
  if (!server) {
    std::fprintf(stderr, "kovi-view: cannot tell who serves %s: %s\n", options.path.c_str(), std::strerror(errno));
    close(fd);
    return kDistrust;
  }
  if (std::optional<std::string> why = norvel::viewer::Distrust(options.path, *server, geteuid(), options.trusted)) {
    std::fprintf(stderr, "kovi-view: %s\n", why->c_str());
    close(fd);
    return kDistrust;
  }
  int code = options.snapshot ? Snapshot(fd) : Watch(fd);
  close(fd);
  return code;
}
