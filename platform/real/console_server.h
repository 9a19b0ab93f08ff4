// The local console served on a Unix-domain socket, for nodes a BBS starts without a
// terminal: one viewer at a time attaches, gets the screen whenever it changed and sends
// the sysop's keys. The socket is created with mode 0600, so only the door's own user
// (the sysop's account) can watch or type. Without a viewer the door runs as with no
// console at all.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/console_grid.h"
#include "platform/real/console_frame.h"

namespace platform {

class ConsoleServer {
  struct Key {
    explicit Key() = default;
  };

 public:
  // Listens at `path`; a socket left there by an earlier run is replaced, anything else
  // at that path is refused. The one-line reason when it cannot listen.
  static std::variant<std::unique_ptr<ConsoleServer>, std::string> Open(const std::string& path);
  ConsoleServer(Key, int listen_fd, std::string path);
  ~ConsoleServer();
  ConsoleServer(const ConsoleServer&) = delete;
  ConsoleServer& operator=(const ConsoleServer&) = delete;

  // Takes a waiting viewer and the keys it sent, without waiting.
  void Poll();
  // Sends the screen to the viewer when it changed since the last frame it got.
  void Present(const ConsoleGrid& grid, bool cursor_visible, int bells);
  // The keys the viewer has sent, in PC form; taken out.
  std::string TakeKeys();
  bool HasKeys() const { return !keys_.empty(); }

  int ListenFd() const { return listen_fd_; }
  int ViewerFd() const { return viewer_fd_; }
  bool Attached() const { return viewer_fd_ >= 0; }

 private:
  void Detach();
  void ReadViewer();  // takes its keys; detaches it when it has left

  int listen_fd_;
  int viewer_fd_ = -1;
  std::string path_;
  std::string keys_;
  std::optional<ConsoleFrame> sent_;  // what the viewer has; nothing right after attaching
};

}  // namespace platform
