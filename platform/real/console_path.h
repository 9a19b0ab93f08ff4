// The path a door serves its console socket at, claimed for that door alone: a door that
// finds a socket there knocks first. A door that answers keeps the path (the newcomer
// runs without a console), and so does a file that is not a socket or not the door
// user's own: it is left exactly as it is. Only a socket of the door's user that nobody
// answers on, left by a run that did not end, is replaced. At the end a door removes the
// path only while it is still the very socket the door made there.
#pragma once

#include <sys/types.h>

#include <string>
#include <variant>

namespace platform {

// The socket file a door made: its device and inode.
struct ConsoleSocketFile {
  dev_t device = 0;
  ino_t inode = 0;
};

// Why the path is not the door's to serve at, for the sysop: "console socket PATH is in
// use by process N", "... is owned by user U", or what else is there.
struct ConsolePathTaken {
  std::string reason;
};

// Binds the socket `fd` at `path`, replacing a stale socket of this user; the file made,
// the reason the path is another's, or the errno of a failure to bind.
std::variant<ConsoleSocketFile, ConsolePathTaken, int> BindConsolePath(int fd, const std::string& path);

// Removes `path` when it is still `file` (another door may have replaced it meanwhile).
void ReleaseConsolePath(const std::string& path, ConsoleSocketFile file);

}  // namespace platform
