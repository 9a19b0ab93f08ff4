// DOOR32.SYS, the drop file of BBSes that hand a door an open connection: its first line
// is the comm type (0 local, 1 serial, 2 telnet), its second the comm or socket handle.
// When KOVI_LINE is unset, a DOOR32.SYS in the start directory chooses the caller's line
// from these two lines; the rest of the file is the BBS's and is not read here.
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
// socket with telnet for comm type 2. Any other value is the one-line message naming the
// file and the value.
std::variant<LineSetting, std::string> LineFromDoor32(std::string_view path, std::string_view contents);

// The file read and its line chosen; a file that cannot be read is a message too.
std::variant<LineSetting, std::string> ReadDoor32Line(const std::string& path);

}  // namespace platform
