#include "platform/real/console_path.h"

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/host/file_kind.h"

namespace platform {

namespace {

sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), std::min(path.size(), sizeof addr.sun_path - 1));
  return addr;
}

std::string Taken(const std::string& path, const std::string& what) { return "console socket " + path + " " + what; }

// A user's name when the system knows one, else the number.
std::string UserText(uid_t uid) {
  passwd entry{};
  passwd* found = nullptr;
  std::array<char, 4096> buffer{};
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr && found->pw_name[0] != '\0') {
    return found->pw_name;
  }
  return std::to_string(uid);
}

// What a knock on the socket at a path found.
struct Knock {
  enum class Result { Answered, Busy, Nobody, Gone, Failed } result;
  std::optional<pid_t> pid;  // of the process that listens, when it answered
  int error = 0;             // when it failed
};

// Connects without waiting and hangs up at once. A door that serves there takes the
// connection as a viewer (or turns it away) and sees it leave; the kernel tells which
// process listens.
Knock KnockAt(const sockaddr_un& addr) {
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return {Knock::Result::Failed, std::nullopt, errno};
  Knock knock{Knock::Result::Answered, std::nullopt, 0};
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid > 0) knock.pid = peer.pid;
  } else if (errno == EAGAIN || errno == EINPROGRESS) {
    knock.result = Knock::Result::Busy;  // its queue of connections is full: it listens
  } else if (errno == ECONNREFUSED) {
    knock.result = Knock::Result::Nobody;
  } else if (errno == ENOENT) {
    knock.result = Knock::Result::Gone;
  } else {
    knock = {Knock::Result::Failed, std::nullopt, errno};
  }
  ::close(fd);
  return knock;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

std::variant<ConsoleSocketFile, ConsolePathTaken, int> BindConsolePath(int fd, const std::string& path) {
  const sockaddr_un addr = AddressOf(path);
  // Two rounds at most: a bind that finds the path taken after a stale socket went means
  // another door made its own there in between, which the second knock finds.
  for (int round = 0; round < 2; ++round) {
    struct stat found {};
    if (::lstat(path.c_str(), &found) == 0) {
      if (!S_ISSOCK(found.st_mode)) {
        return ConsolePathTaken{Taken(path, KindWords(found.st_mode) + ", not a socket")};
      }
      if (found.st_uid != ::geteuid()) return ConsolePathTaken{Taken(path, "is owned by user " + UserText(found.st_uid))};
      const Knock knock = KnockAt(addr);
      switch (knock.result) {
        case Knock::Result::Answered:
          if (knock.pid) return ConsolePathTaken{Taken(path, "is in use by process " + std::to_string(*knock.pid))};
          return ConsolePathTaken{Taken(path, "is in use by another process")};
        case Knock::Result::Busy:
          return ConsolePathTaken{Taken(path, "is in use by another process")};
        case Knock::Result::Failed:
          return ConsolePathTaken{Taken(path, std::string("cannot be reached: ") + std::strerror(knock.error))};
        case Knock::Result::Nobody: {
          // Left by a run that did not end: removed, unless it was replaced meanwhile.
          struct stat again {};
          if (::lstat(path.c_str(), &again) == 0 && SameFile(found, again)) ::unlink(path.c_str());
          break;
        }
        case Knock::Result::Gone:
          break;
      }
    } else if (errno != ENOENT) {
      return errno;
    }
    // Made for the door's user alone: the umask is narrowed while the file is made.
    const mode_t old_mask = ::umask(0177);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    const int bind_error = errno;
    ::umask(old_mask);
    if (bound == 0) {
      struct stat made {};
      if (::lstat(path.c_str(), &made) != 0) return errno;
      return ConsoleSocketFile{made.st_dev, made.st_ino};
    }
    if (bind_error != EADDRINUSE) return bind_error;
  }
  return ConsolePathTaken{Taken(path, "is in use by another process")};
}

void ReleaseConsolePath(const std::string& path, ConsoleSocketFile file) {
  struct stat now {};
  if (::lstat(path.c_str(), &now) == 0 && now.st_dev == file.device && now.st_ino == file.inode) {
    ::unlink(path.c_str());
  }
}

}  // namespace platform
