// DOOR32.SYS, the drop file of BBSes that hand a door an open connection: its first line
// is the comm type (0 local, 1 serial, 2 telnet), its second the comm or socket handle.
// When KOVI_LINE is unset, a DOOR32.SYS in the start directory chooses the caller's line
// from these two lines; the rest of the file is the BBS's and is not read here. The
// handle must then be a connected stream socket, whatever its number: an inetd-style BBS
// may hand the connection over as descriptor 0, 1 or 2.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/real/settings.h"

namespace platform {

inline constexpr std::string_view kDoor32Name = "DOOR32.SYS";

// The path of the start directory's DOOR32.SYS in any case, when there is one.
std::optional<std::string> FindDoor32(const std::string& directory);

// The line the file's first two lines choose: none for a local session, the inherited
// socket with telnet for comm type 2, or standard input and output for comm type 2 with
// handle -1, which names no socket (each with the file's path, for CheckDoor32Socket).
// Any other value, or a line missing, is the one-line message naming the file, the line
// and the value ("/srv/bbs/node1/DOOR32.SYS line 2: handle "abc" is not a number").
std::variant<LineSetting, std::string> LineFromDoor32(std::string_view path, std::string_view contents);

// The file read and its line chosen. A file that is not a regular file (a FIFO, a
// directory, a device, a link to one) or cannot be read is refused as a file the door
// cannot use; a value the door cannot take, as a bad setting.
std::variant<LineSetting, StartRefusal> ReadDoor32Line(const std::string& path);

// What descriptor `fd` is when it is not a connected stream socket, in words that follow
// its name ("is a regular file", "is a listening socket", "is not an open descriptor");
// nothing for such a socket. Nothing is read from it or written to it.
std::optional<std::string> WhyNotACallerSocket(int fd);

// A line DOOR32.SYS chose must be a connected stream socket, or for handle -1 standard
// input and output that are terminals: the one-line message naming the file, its line 2,
// the handle and what it is, when it is not; nothing for any other line.
std::optional<std::string> CheckDoor32Socket(const LineSetting& line);

}  // namespace platform
