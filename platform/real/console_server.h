// The local console served on a Unix-domain socket, for nodes a BBS starts without a
// terminal: one viewer at a time attaches, gets the screen whenever it changed and sends
// the sysop's keys. The socket is created with mode 0600, so only the door's own user
// (the sysop's account) can watch or type, and one door serves at a path (see
// console_path.h). Without a viewer the door runs as with no console at all. While the door runs a program, the viewer shows the program's terminal
// output and types on its terminal instead (see console_frame.h).
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/console_grid.h"
#include "platform/real/console_frame.h"
#include "platform/real/console_path.h"

namespace platform {

class ConsoleServer {
  struct Key {
    explicit Key() = default;
  };

 public:
  // Listens at `path`; a socket of this user left there by an earlier run is replaced.
  // Why not, when another door serves there or the file there is not this door's to
  // replace (the door then runs without a console); the one-line reason when it cannot
  // listen at all.
  static std::variant<std::unique_ptr<ConsoleServer>, ConsolePathTaken, std::string> Open(const std::string& path);
  ConsoleServer(Key, int listen_fd, std::string path, ConsoleSocketFile file);
  ~ConsoleServer();
  ConsoleServer(const ConsoleServer&) = delete;
  ConsoleServer& operator=(const ConsoleServer&) = delete;

  // Takes the keys the viewer sent and notices a viewer that left, then takes a waiting
  // viewer (or tells it that another one is attached), without waiting.
  void Poll();
  // Sends the screen to the viewer when it changed since the last frame it got.
  void Present(const ConsoleGrid& grid, bool cursor_visible, int bells);
  // What the viewer has sent, in PC form (while a program runs: its terminal's bytes);
  // taken out. No more than kKeyRoom bytes wait at a time: while they do, the viewer is
  // not read, and its socket's buffer makes it wait, however fast it types.
  std::string TakeKeys();
  bool HasKeys() const { return !keys_.empty(); }
  static constexpr std::size_t kKeyRoom = 256;

  // Around a program run on a terminal that the viewer shows: its output goes to the
  // viewer as it comes (dropped without a viewer), and afterwards the next Present sends
  // the whole screen again.
  void BeginProgram();
  void ProgramOutput(std::string_view bytes);
  void EndProgram();

  int ListenFd() const { return listen_fd_; }
  int ViewerFd() const { return viewer_fd_; }
  // The viewer's descriptor while there is room for its keys; -1 while they fill it, so
  // that a wait does not wake for keys that cannot be taken yet.
  int ViewerKeysFd() const { return keys_.size() < kKeyRoom ? viewer_fd_ : -1; }
  bool Attached() const { return viewer_fd_ >= 0; }

 private:
  void Accept();
  void Refuse(int fd) const;
  // One message to the viewer, waiting a short while for room; a viewer that takes
  // nothing is let go.
  void SendWhole(std::string_view message);
  void Detach();
  void ReadViewer();  // takes its keys; detaches it when it has left

  int listen_fd_;
  int viewer_fd_ = -1;
  std::optional<pid_t> viewer_pid_;  // the attached viewer's process, when the kernel tells it
  bool program_ = false;             // a program runs on the viewer's terminal
  std::string path_;
  ConsoleSocketFile file_;  // the socket file made at path_, removed at the end if still there
  std::string keys_;
  std::optional<ConsoleFrame> sent_;  // what the viewer has; nothing right after attaching
};

}  // namespace platform
