/*
 * Shows the local console to one viewer at a time over a message-keeping Unix socket and collects
 * the bytes that viewer types. Open makes the listening socket; after that Poll, which Present
 * also runs, takes in keys, departures and new connections without a thread of its own. Screen
 * frames flow through Present until BeginProgram, then raw terminal output through ProgramOutput
 * until EndProgram. The viewer's descriptor is the shared state: it is -1 whenever nobody is
 * attached, and a failed send or read puts it back there through Detach.
 */
#include "platform/real/console_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

namespace {

std::string Failure(const std::string& path, int error) {
  return "KOVI_CONSOLE: socket:" + path + ": " + std::strerror(error);
}

}  // namespace

std::variant<std::unique_ptr<ConsoleServer>, ConsolePathTaken, std::string> ConsoleServer::Open(
    const std::string& path) {
  // The path must leave a byte for the terminating null: with Linux's 108-byte sun_path, 107
  // characters pass and 108 are refused.
  if (path.empty() || path.size() >= sizeof sockaddr_un{}.sun_path) return Failure(path, ENAMETOOLONG);
  // SOCK_SEQPACKET keeps message boundaries, so a send is taken whole or not at all and no length
  // header is needed.
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return Failure(path, errno);
  auto bound = BindConsolePath(fd, path);
  if (auto* taken = std::get_if<ConsolePathTaken>(&bound)) {
    ::close(fd);
    return std::move(*taken);
  }
  if (const int* error = std::get_if<int>(&bound)) {
    ::close(fd);
    return Failure(path, *error);
  }
  const ConsoleSocketFile file = std::get<ConsoleSocketFile>(bound);
  if (::listen(fd, 1) != 0) {
    // Kept now, because the two cleanup calls below may overwrite errno.
    const int error = errno;
    ReleaseConsolePath(path, file);
    ::close(fd);
    return Failure(path, error);
  }
  return std::make_unique<ConsoleServer>(Key{}, fd, path, file);
}

ConsoleServer::ConsoleServer(Key, int listen_fd, std::string path, ConsoleSocketFile file)
    : listen_fd_(listen_fd), path_(std::move(path)), file_(file) {}

// The path goes while the socket still listens: a door that knocked meanwhile was
// answered, so nothing but this door's own socket can be there to remove.
ConsoleServer::~ConsoleServer() {
  Detach();
  ReleaseConsolePath(path_, file_);
  ::close(listen_fd_);
}

// Keys already read stay in keys_, so what a viewer typed just before leaving can still be taken.
void ConsoleServer::Detach() {
  if (viewer_fd_ >= 0) ::close(viewer_fd_);
  viewer_fd_ = -1;
  viewer_pid_.reset();
  sent_.reset();
}

// The attached viewer is read first, so that one which has left (a snapshot, say) is
// gone before a new connection is looked at and turned away for it.
void ConsoleServer::Poll() {
  ReadViewer();
  Accept();
  ReadViewer();
}

void ConsoleServer::ReadViewer() {
  while (viewer_fd_ >= 0 && keys_.size() < kKeyRoom) {
    std::array<char, 512> buffer{};
    const ssize_t n = ::recv(viewer_fd_, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (n > 0) {
      keys_.append(buffer.data(), static_cast<std::size_t>(n));
    } else {
      // Zero is the viewer's end of the connection; the three errors excepted here only mean that
      // there is nothing to read now, and the next Poll tries again.
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) Detach();
      return;
    }
  }
}

void ConsoleServer::Accept() {
  for (;;) {
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    if (viewer_fd_ >= 0) {
      Refuse(fd);  // one viewer at a time
      continue;
    }
    viewer_fd_ = fd;
    sent_.reset();
    ucred peer{};
    socklen_t size = sizeof peer;
    viewer_pid_.reset();
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid > 0) viewer_pid_ = peer.pid;
    // A viewer that attaches in the middle of a program missed the message from BeginProgram, so
    // it is told here.
    if (program_) SendWhole(std::string(1, static_cast<char>(console_message::kProgramStarts)));
  }
}

void ConsoleServer::Refuse(int fd) const {
  std::string message(1, static_cast<char>(console_message::kRefused));
  message += "another viewer is attached";
  if (viewer_pid_) message += " (process " + std::to_string(*viewer_pid_) + ")";
  ::send(fd, message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  ::close(fd);
}

void ConsoleServer::Present(const ConsoleGrid& grid, bool cursor_visible, int bells) {
  Poll();
  if (viewer_fd_ < 0 || program_) return;
  ConsoleFrame frame = ConsoleFrame::Of(grid, cursor_visible, bells);
  // Bells are events, not screen state: a frame that rings is sent even over an unchanged screen.
  if (sent_ && sent_->SameScreen(frame) && bells == 0) return;
  const std::string message = frame.Encode();
  // A whole frame or none: a viewer too slow to take one gets the next.
  if (::send(viewer_fd_, message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL) ==
      static_cast<ssize_t>(message.size())) {
    // Recorded only after a successful send, so a frame that found no room is still seen as a
    // change next time.
    sent_ = frame;
  } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
    Detach();
  }
}

void ConsoleServer::BeginProgram() {
  program_ = true;
  if (viewer_fd_ >= 0) SendWhole(std::string(1, static_cast<char>(console_message::kProgramStarts)));
}

void ConsoleServer::ProgramOutput(std::string_view bytes) {
  // One byte of each message is its kind: output of 2 * kPiece + 5 bytes leaves as three messages,
  // the last 6 bytes long.
  constexpr std::size_t kPiece = console_message::kLongest - 1;
  while (!bytes.empty() && viewer_fd_ >= 0) {
    const std::string_view piece = bytes.substr(0, kPiece);
    bytes.remove_prefix(piece.size());
    std::string message(1, static_cast<char>(console_message::kProgramOutput));
    message.append(piece);
    SendWhole(message);
  }
}

void ConsoleServer::EndProgram() {
  program_ = false;
  // The program's output has overwritten what the viewer showed, so the last frame no longer
  // counts.
  sent_.reset();
}

void ConsoleServer::SendWhole(std::string_view message) {
  constexpr int kRoomWaitMs = 1000;
  while (viewer_fd_ >= 0) {
    if (::send(viewer_fd_, message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL) ==
        static_cast<ssize_t>(message.size())) {
      return;
    }
    if (errno == EINTR) continue;
    pollfd p{viewer_fd_, POLLOUT, 0};
    // errno is tested before poll, which could change it; Detach then ends the loop by clearing
    // the descriptor.
    if ((errno != EAGAIN && errno != EWOULDBLOCK) || ::poll(&p, 1, kRoomWaitMs) <= 0 ||
        (p.revents & POLLOUT) == 0) {
      Detach();
    }
  }
}

std::string ConsoleServer::TakeKeys() { return std::exchange(keys_, {}); }

}  // namespace platform
