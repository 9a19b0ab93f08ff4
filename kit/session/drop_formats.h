// The caller's session as the drop files of other BBSes describe it: DOOR32.SYS (eleven
// lines), DOOR.SYS (the 52-line form; the first 36 lines are read) and DORINFO1.DEF
// (thirteen lines). Each reader takes the file's lines and gives the record, or the first
// line it cannot use with a message naming the file (as `file` gives it: its path, for
// the sysop), the line and the value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kovi {

enum class Emulation : std::uint8_t { Plain, Ansi, Avatar };

// Where the session's caller came from: Remote Access (EXITINFO.BBS with the RA system
// files) or one of the drop files other BBSes write.
enum class DropSource : std::uint8_t { RemoteAccess, Door32, DoorSys, DorInfo };

// What a drop file says about the caller and the line.
struct DropRecord {
  std::string name;      // the caller's real name
  std::string alias;     // empty when the file has none
  std::string location;  // empty when the file has none
  std::uint16_t security = 0;
  std::uint16_t minutes_left = 0;
  Emulation emulation = Emulation::Plain;
  std::uint16_t node = 1;
  std::string bbs_name;  // empty when the file does not name it
  bool local = false;    // no caller on a line: the sysop at the console
  std::uint32_t baud = 0;
  bool operator==(const DropRecord&) const = default;
};

// The first line of a drop file the kit cannot use (counted from 1), and what is wrong.
struct DropError {
  std::size_t line = 0;
  std::string message;  // "<FILE> line <n>: <what>"
  bool operator==(const DropError&) const = default;
};

using DropResult = std::variant<DropRecord, DropError>;

DropResult ParseDoor32(const std::vector<std::string>& lines, std::string_view file = "DOOR32.SYS");
// Line 14, the caller's password, is never looked at: the reader of the file blanks it.
DropResult ParseDoorSys(const std::vector<std::string>& lines, std::string_view file = "DOOR.SYS");
DropResult ParseDorInfo(const std::vector<std::string>& lines, std::string_view file = "DORINFO1.DEF");

// The DOOR.SYS line that holds the caller's password (counted from 1).
inline constexpr std::size_t kDoorSysPasswordLine = 14;

}  // namespace kovi
