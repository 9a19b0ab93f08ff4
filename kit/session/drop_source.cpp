#include "kit/session/drop_source.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "kit/files/text_file.h"
#include "kit/output/sysop_notes.h"
#include "kit/output/text_output.h"
#include "kit/session/bbs_detect.h"
#include "kit/session/door_state.h"
#include "kit/session/halt.h"

namespace kovi {
namespace {

constexpr std::uint8_t kAnyEntry = 0x3F;
// Far more than any of the three formats has: the rest of a longer file is not read.
constexpr std::size_t kMostLines = 64;
// A session on a line whose file gives no speed: the figure BBSes write for telnet.
constexpr std::uint16_t kUnknownRemoteBaud = 38400;

constexpr DropSource kOthers[] = {DropSource::Door32, DropSource::DoorSys, DropSource::DorInfo};

ShortString InStartDirectory(DropSource source) { return DropFilePath(source); }

bool Present(DropSource source) { return Host().Files().FindFirst(InStartDirectory(source), kAnyEntry); }

[[noreturn]] void Unusable(std::string_view message, std::string_view detail) {
  ReportLine(message);
  if (!detail.empty()) SysopNote(detail);
  Halt(failure::kFileAccessDenied);
}

// The file's lines, nothing when it cannot be opened; the password line of DOOR.SYS is
// overwritten as soon as it is read.
std::optional<std::vector<std::string>> ReadLines(DropSource source) {
  TextFile text;
  const ShortString path = InStartDirectory(source);
  if (!OpenTextFile(text, path)) return std::nullopt;
  std::vector<std::string> lines;
  while (!TextEof(text) && lines.size() < kMostLines) {
    ShortString line = ReadTextLine(text);
    if (source == DropSource::DoorSys && lines.size() + 1 == kDoorSysPasswordLine) {
      line = ShortString(std::string(line.size(), ' '));
      lines.emplace_back();
      continue;
    }
    lines.emplace_back(line.view());
  }
  text.buffer.fill(0);  // the password's bytes as read
  CloseTextFile(text);
  return lines;
}

DropResult Parse(DropSource source, const std::vector<std::string>& lines, std::string_view file) {
  switch (source) {
    case DropSource::Door32: return ParseDoor32(lines, file);
    case DropSource::DoorSys: return ParseDoorSys(lines, file);
    case DropSource::DorInfo: return ParseDorInfo(lines, file);
    case DropSource::RemoteAccess: break;
  }
  return DropError{0, "not a drop file of another BBS"};
}

// The file as the sysop finds it: its Linux path, as spelt on disk, when it has one.
std::string PathForSysop(DropSource source) {
  const std::string path = Host().Files().FullPath(InStartDirectory(source));
  return Host().Files().Resolve(path).value_or(path);
}

// The record the rest of the kit reads (status line, time watch, output emulation) as
// Remote Access would have written it for this caller.
void FillExitInfo(const DropRecord& r) {
  DoorState& d = Door();
  ExitInfoImage& info = d.ExitInfo;
  std::uint16_t baud = 0;
  if (!r.local) baud = r.baud == 0 ? kUnknownRemoteBaud : static_cast<std::uint16_t>(std::min<std::uint32_t>(r.baud, 0xFFFF));
  Set(info, exit_info::BaudRate, baud);
  Set(info, exit_info::UserName, ShortString(r.name));
  Set(info, exit_info::UserHandle, ShortString(r.alias));
  Set(info, exit_info::UserLocation, ShortString(r.location));
  Set(info, exit_info::UserSecurity, r.security);
  Set(info, exit_info::TimeLimit, r.minutes_left);
  Set(info, exit_info::UserScreenLength, 24);
  Set(info, exit_info::StatusLinePage, 1);
  std::uint8_t attributes = 0;
  std::uint8_t attributes2 = 0;
  if (r.emulation == Emulation::Ansi) attributes = 0x08;
  if (r.emulation == Emulation::Avatar) attributes2 = 0x02;
  Set(info, exit_info::UserAttributes, attributes);
  Set(info, exit_info::UserAttributes2, attributes2);
  d.AnsiMode = attributes != 0;
  d.AvatarMode = attributes2 != 0;
  d.NodeNumber = static_cast<std::uint8_t>(std::min<std::uint16_t>(r.node, 0xFF));
  d.BbsName = r.bbs_name;
}

}  // namespace

ShortString DropFilePath(DropSource source) { return Door().WorkDir + DropFileName(source); }

std::optional<DropResult> ParseDropFile(DropSource source) {
  const std::optional<std::vector<std::string>> lines = ReadLines(source);
  if (!lines) return std::nullopt;
  return Parse(source, *lines, PathForSysop(source));
}

std::string_view DropFileName(DropSource source) {
  switch (source) {
    case DropSource::RemoteAccess: return "EXITINFO.BBS";
    case DropSource::Door32: return "DOOR32.SYS";
    case DropSource::DoorSys: return "DOOR.SYS";
    case DropSource::DorInfo: return "DORINFO1.DEF";
  }
  return {};
}

DropSource ChooseDropSource() {
  const std::string forced = Host().GetEnv("KOVI_DROP_FILE").value_or("");
  if (forced == "ra") return DropSource::RemoteAccess;
  if (forced == "door32") return DropSource::Door32;
  if (forced == "doorsys") return DropSource::DoorSys;
  if (forced == "dorinfo") return DropSource::DorInfo;
  if (!forced.empty()) {
    DoorWriteLine("KOVI_DROP_FILE: \"" + forced + "\" is not valid; expected ra, door32, doorsys or dorinfo");
    Halt(0);
  }
  if (FindSystemFile("Config.RA", "RA")) return DropSource::RemoteAccess;
  for (DropSource source : kOthers)
    if (Present(source)) return source;
  // Nothing found: the Remote Access detection says so, as it always has.
  return DropSource::RemoteAccess;
}

void ReadOtherDropFile(DropSource source) {
  const std::optional<DropResult> parsed = ParseDropFile(source);
  if (!parsed) {
    Unusable("\xFE Error opening " + std::string(DropFileName(source)) + "!",
             "  " + TriedPath(Host().Files().FullPath(InStartDirectory(source))) + ": it cannot be opened");
  }
  const DropResult& result = *parsed;
  // The message names the file by its path, the line and the value.
  if (const auto* error = std::get_if<DropError>(&result)) Unusable("\xFE " + error->message, {});
  FillExitInfo(std::get<DropRecord>(result));
}

}  // namespace kovi
