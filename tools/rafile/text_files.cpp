/*
 * Builds the contents of two small text files in memory. BuildDorInfo starts from the standard
 * lines, lets Name=Value assignments replace them, then writes them in table order with the port
 * line put in between. BuildPageStat writes a single checked number. Both leave `file` untouched
 * when they fail, since they check their input before they write to it.
 */
#include "tools/rafile/text_files.h"

#include <array>
#include <cctype>

#include "tools/rafile/value_check.h"
#include "tools/rafile/value_text.h"

namespace rafile {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Also the index in kDorInfoLines of the line that follows the port line, so BaudLine, at index 3,
// becomes the fifth line of the file.
constexpr std::size_t kPortLine = 3;  // the fourth line, counted from 0

// The lines as Remote Access writes them for a door, without the port line.
constexpr DorInfoLine kDorInfoLines[] = {
    {"BbsName", "REMOTE ACCESS BBS"},
    {"SysopFirstName", "SYSOP"},
    {"SysopLastName", ""},
    {"BaudLine", "0 BAUD,N,8,1"},
    {"NetworkLine", " 0"},
    {"UserFirstName", ""},
    {"UserLastName", ""},
    {"UserCity", ""},
    {"GraphicsMode", "1"},  // 0 plain text, 1 ANSI
    {"UserSecurity", "0"},
    {"MinutesLeft", "0"},
};

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    // The cast matters: isdigit is undefined for negative values, which a plain char above 127 may
    // have.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

Failure AssignLine(std::string_view assignment, std::array<std::string, std::size(kDorInfoLines)>& lines) {
  std::size_t equals = assignment.find('=');
  // An '=' in first place would leave no name, so it is refused like a missing one.
  if (equals == std::string_view::npos || equals == 0) {
    return "expected Name=Value, got '" + std::string(assignment) + "'";
  }
  std::string_view name = assignment.substr(0, equals);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (SameName(kDorInfoLines[i].name, name)) {
      // Only the first '=' divides, so "UserCity=A=B" stores "A=B". An empty value is allowed, and
      // a later assignment to the same line wins.
      lines[i] = Unescape(assignment.substr(equals + 1));
      return std::nullopt;
    }
  }
  return "unknown line '" + std::string(name) + "' in DORINFO1.DEF (rafile fields dorinfo lists them)";
}

}  // namespace

std::span<const DorInfoLine> DorInfoLines() { return kDorInfoLines; }

Failure BuildDorInfo(std::string_view port, std::span<const std::string_view> assignments, std::string& file) {
  std::array<std::string, std::size(kDorInfoLines)> lines;
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = kDorInfoLines[i].standard;
  for (std::string_view assignment : assignments) {
    if (Failure failed = AssignLine(assignment, lines)) return failed;
  }
  // "2" becomes "COM2", while "COM2:" goes in as it stands. An empty port is not all digits, so it
  // gives an empty fourth line.
  std::string port_line = AllDigits(port) ? "COM" + std::string(port) : Unescape(port);
  file.clear();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The port line is added before the line at this index and replaces none, so the file has one
    // line more than the table.
    if (i == kPortLine) file += port_line + std::string(kLineEnd);
    file += lines[i] + std::string(kLineEnd);
  }
  return std::nullopt;
}

Failure BuildPageStat(std::string_view value, std::string& file) {
  std::int64_t status = 0;
  if (Failure failed = CheckNumber("pagestat", value, 1, 3, status)) return failed;
  // Written from the number read, not from the text given, so "+2" and "0x2" both come out as "2".
  file = std::to_string(status) + std::string(kLineEnd);
  return std::nullopt;
}

}  // namespace rafile
