/*
 * Shows line-based files as Name=Value text, where a line's meaning comes only from its position.
 * A kind is found by its word or by a file name, and ShowTextDropFile then walks the contents,
 * pairing line numbers with the kind's table of names. The tables are constants that live as long
 * as the program, so the pointers and spans handed out stay valid. One line of a kind may be
 * marked hidden, and its value is then replaced before it gets into the result.
 */
#include "tools/rafile/drop_show.h"

#include <cctype>

#include "tools/rafile/field_text.h"
#include "tools/rafile/value_text.h"

namespace rafile {
namespace {

using std::string_view_literals::operator""sv;

// Names as "rafile dorinfo" takes them, the port line among them.
constexpr std::string_view kDorInfoLines[] = {
    "BbsName"sv,       "SysopFirstName"sv, "SysopLastName"sv, "ComPort"sv,      "BaudLine"sv,   "NetworkLine"sv,
    "UserFirstName"sv, "UserLastName"sv,   "UserCity"sv,      "GraphicsMode"sv, "UserSecurity"sv, "MinutesLeft"sv,
};

constexpr std::string_view kDoor32Lines[] = {
    "CommType"sv,     "CommHandle"sv, "BaudRate"sv,   "BbsName"sv,   "UserRecord"sv, "UserRealName"sv,
    "UserHandle"sv,   "UserSecurity"sv, "MinutesLeft"sv, "Emulation"sv, "NodeNumber"sv,
};

// The 52-line form; the older 31-line one is its start.
constexpr std::string_view kDoorSysLines[] = {
    "ComPort"sv,           "BaudRate"sv,         "DataBits"sv,          "NodeNumber"sv,
    "LockedBaudRate"sv,    "ScreenDisplay"sv,    "PrinterOn"sv,         "PageBell"sv,
    "CallerAlarm"sv,       "UserName"sv,         "UserLocation"sv,      "HomePhone"sv,
    "DataPhone"sv,         "Password"sv,         "UserSecurity"sv,      "TimesOn"sv,
    "LastDateCalled"sv,    "SecondsLeft"sv,      "MinutesLeft"sv,       "GraphicsMode"sv,
    "ScreenLength"sv,      "ExpertMode"sv,       "Conferences"sv,       "ConferenceExited"sv,
    "ExpirationDate"sv,    "UserRecord"sv,       "DefaultProtocol"sv,   "Uploads"sv,
    "Downloads"sv,         "DownloadKToday"sv,   "MostDownloadK"sv,     "BirthDate"sv,
    "UserFilePath"sv,      "GenPath"sv,          "SysopName"sv,         "UserHandle"sv,
    "EventTime"sv,         "ErrorCorrecting"sv,  "AnsiInPlainMode"sv,   "RecordLocking"sv,
    "DefaultColour"sv,     "TimeCredits"sv,      "LastNewFilesScan"sv,  "TimeOfCall"sv,
    "TimeOfLastCall"sv,    "MostFilesDaily"sv,   "FilesToday"sv,        "UploadK"sv,
    "DownloadK"sv,         "UserComment"sv,      "DoorsOpened"sv,       "MessagesLeft"sv,
};

// The sysop's paging switch: 1 the paging hours, 2 not available, 3 available.
constexpr std::string_view kPageStatLines[] = {"PagingSwitch"sv};

// dorinfo must stay first, because TextDropKindOfFileName returns kKinds[0] for it. The last
// number counts from 1: 14 is the Password entry of kDorSysLines. Line numbers start at 1, so 0
// hides nothing.
constexpr TextDropKind kKinds[] = {
    {"dorinfo", "DORINFO1.DEF", kDorInfoLines, 0},
    {"door32", "DOOR32.SYS", kDoor32Lines, 0},
    {"doorsys", "DOOR.SYS", kDoorSysLines, 14},
    {"pagestat", "PAGESTAT.RA", kPageStatLines, 0},
};

std::string_view BaseNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// DORINFO1.DEF to DORINFO9.DEF, and the DORINFOA.DEF on of later nodes, or a node number
// of two or three digits as some BBSes write it.
bool IsDorInfoName(std::string_view name) {
  constexpr std::string_view kStart = "DORINFO";
  constexpr std::string_view kEnd = ".DEF";
  // Allows one to three characters between start and end, so names of 12 to 14 characters. Testing
  // the length first also keeps the subtraction below from wrapping on a short name.
  if (name.size() < kStart.size() + 1 + kEnd.size() || name.size() > kStart.size() + 3 + kEnd.size()) return false;
  if (!SameName(name.substr(0, kStart.size()), kStart) || !SameName(name.substr(name.size() - kEnd.size()), kEnd)) {
    return false;
  }
  const std::string_view node = name.substr(kStart.size(), name.size() - kStart.size() - kEnd.size());
  for (char c : node) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char
    // above 127 may have.
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

std::span<const TextDropKind> TextDropKinds() { return kKinds; }

const TextDropKind* FindTextDropKind(std::string_view name) {
  for (const TextDropKind& kind : kKinds) {
    if (kind.name == name) return &kind;
  }
  return nullptr;
}

// The DORINFO pattern is tried first, since the table holds only the name for node 1.
// "/bbs/dorinfo12.def" is cut to "dorinfo12.def", whose node "12" passes. A path ending in a slash
// leaves an empty name and gives null.
const TextDropKind* TextDropKindOfFileName(std::string_view path) {
  const std::string_view name = BaseNameOf(path);
  if (IsDorInfoName(name)) return &kKinds[0];
  for (const TextDropKind& kind : kKinds) {
    if (SameName(kind.file, name)) return &kind;
  }
  return nullptr;
}

std::vector<std::string> ShowTextDropFile(const TextDropKind& kind, std::string_view contents) {
  std::vector<std::string> shown;
  std::size_t number = 0;
  // Empty contents give no lines, and a final line end adds none: "A\r\nB" and "A\nB\n" both give
  // two, while "A\n\n" gives A and an empty second line.
  while (!contents.empty()) {
    const std::size_t end = contents.find('\n');
    std::string_view line = contents.substr(0, end);
    contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);
    // Only one CR is taken off; a further one belongs to the value and is shown escaped.
    if (line.ends_with('\r')) line.remove_suffix(1);
    ++number;
    const std::string name =
        number <= kind.lines.size() ? std::string(kind.lines[number - 1]) : "Line" + std::to_string(number);
    // The hidden value is replaced whole, so neither its length nor its being empty shows.
    shown.push_back(name + "=" + (number == kind.hidden ? std::string("(hidden)") : EscapeText(line)));
  }
  return shown;
}

}  // namespace rafile
