#include "kit/session/drop_files.h"

#include <string>

#include "kit/files/bbs_log.h"
#include "kit/files/text_file.h"
#include "kit/output/sysop_notes.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/session/halt.h"
#include "kit/util/clock_text.h"

namespace kovi {

using platform::open_mode::kDenyAll;
using platform::open_mode::kDenyNone;
using platform::open_mode::kDenyWrite;
using platform::open_mode::kRead;
using platform::open_mode::kReadWrite;

void ReadExitInfo() {
  DoorState& d = Door();
  platform::OpenResult opened = Host().Files().Open(d.ExitInfoPath, kRead | kDenyWrite);
  // A short file fills only the start of the record; one that cannot be read is as
  // unusable as one that cannot be opened, and the record is never taken back.
  const platform::DosError error = opened.ok() ? opened.file.Read(d.ExitInfo).error : opened.error;
  if (error != platform::DosError::None) {
    ReportLine("\xFE Error opening EXITINFO.BBS! (READ)");
    SysopNote("  " + TriedPath(d.ExitInfoPath.view()) + ": " + std::string(ErrorWords(error)));
    Halt(0);
  }
  opened.file.Close();
  if (Get(d.ExitInfo, exit_info::TimeLimit) == 0) Set(d.ExitInfo, exit_info::TimeLimit, 1);
  d.AnsiMode = (Get(d.ExitInfo, exit_info::UserAttributes) & 0x08) != 0;
  d.AvatarMode = (Get(d.ExitInfo, exit_info::UserAttributes2) & 0x02) != 0;
  d.ExitInfoRead = true;
}

namespace {

std::string PathText(const ShortString& path) { return std::string(path.view()); }

// EXITINFO.BBS could not take the record: the two lines and the bells the sysop knows,
// the reason and the paths on standard error, and a line in the BBS log.
void ExitInfoNotWritten(std::string_view what, platform::DosError error, bool damaged) {
  const std::string path = PathText(Door().ExitInfoPath);
  ReportLine(std::string(what) + path + " (Write)");
  ReportLine("Please check this out and run again.");
  DoorWrite("\a\a\a");
  SysopNote(TriedPath(path) + ": " + std::string(ErrorWords(error)) +
            (damaged ? "; the record on disk is damaged" : "; the file is as it was"));
  BbsLog(std::string(what) + path + (damaged ? " (Write); the record on disk is damaged."
                                             : " (Write); the caller's changes are lost."));
  Door().WriteBackFailed = true;
}

}  // namespace

bool WriteBackExitInfo() {
  DoorState& d = Door();
  if (!d.ExitInfoRead) return true;
  if (d.WriteBackFailed) return false;  // reported already; the stop on it comes through here
  // An existing file, neither created nor truncated.
  platform::OpenResult opened = Host().Files().Open(d.ExitInfoPath, kReadWrite | kDenyAll);
  if (!opened.ok()) {
    ExitInfoNotWritten("Error while opening: ", opened.error, false);
    return false;
  }
  Set(d.ExitInfo, exit_info::TimeOfCreation, TimeStr(false, false));
  const platform::IoResult written = opened.file.WriteInPlace(0, d.ExitInfo);
  const platform::DosError closed = opened.file.Close();
  if (written.error == platform::DosError::None && closed == platform::DosError::None) return true;
  ExitInfoNotWritten("Error while writing: ", written.error != platform::DosError::None ? written.error : closed,
                     written.count != 0 && written.error != platform::DosError::None);
  return false;
}

void WriteExitInfo() {
  if (!WriteBackExitInfo()) Halt(failure::kDiskWrite);
}

namespace {

constexpr std::size_t kDorInfoLineLength = 80;
constexpr std::size_t kPortLine = 4;    // "COM" and the port digit
constexpr std::size_t kPortDigitAt = 3; // the fourth character, counted from 0

// The port digit of the COM line. A line too short to hold one ("", "COM") is taken as
// COM0, a session without a port, as if the BBS had written COM0: the driver is then
// handed no port of its own. Only one character is taken, as a byte: "COM12" is port 1.
std::uint8_t PortFromLine(std::string_view line) {
  if (line.size() <= kPortDigitAt) return 0;
  return static_cast<std::uint8_t>(static_cast<std::uint8_t>(line[kPortDigitAt]) - '0');
}

ShortString DorInfoDirectory() {
  const DoorState& d = Door();
  return Get(d.ConfigImage, config_ra::MultiNodeSystem) != 0 ? ShortString(d.WorkDir) : d.SystemDir;
}

void ReadComPort() {
  TextFile dorinfo;
  if (!OpenTextFile(dorinfo, DorInfoDirectory() + "DorInfo1.Def")) return;
  ShortString line;
  for (std::size_t i = 0; i < kPortLine; ++i) line = ReadTextLine(dorinfo, kDorInfoLineLength);
  Door().ComPortNumber = PortFromLine(line);
  CloseTextFile(dorinfo);
}

// The caller's entry is the last one whose name is the caller's name exactly (case
// counts). A short or unreadable record ends the scan.
void FindCallerOnline() {
  DoorState& d = Door();
  platform::OpenResult opened = Host().Files().Open(d.SystemDir + "UserOn.BBS", kRead | kDenyNone);
  if (!opened.ok()) return;
  const ShortString caller = Get(d.ExitInfo, exit_info::UserName);
  UserOnImage record{};
  for (std::int32_t index = 0;; ++index) {
    platform::IoResult read = opened.file.Read(record);
    if (read.error != platform::DosError::None || read.count != record.size()) break;
    if (Get(record, useron_bbs::Name) != caller) continue;
    d.NodeNumber = Get(record, useron_bbs::Line);
    d.UserOnIndex = index;
    d.UserOnRecord = record;
    d.NodeNumberKnown = true;
  }
  opened.file.Close();
}

}  // namespace

void ReadDorInfo() {
  ReadComPort();
  FindCallerOnline();
}

namespace {

// The caller's entry could not be rewritten: other callers' entries are untouched, and
// the BBS shows this node's caller as before.
void UserOnNotWritten(const ShortString& path, platform::DosError error) {
  LocalConsoleWrite("\xFE Error while writing: " + path + "\r\n");
  if (Door().DoorDeviceInstalled) SysopNote("\xFE Error while writing: " + path);
  SysopNote(TriedPath(path.view()) + ": " + std::string(ErrorWords(error)));
  BbsLog("Error while writing: " + PathText(path) + "; the caller's entry is not updated.");
  Door().WriteBackFailed = true;
}

}  // namespace

// Rewrites only the caller's own record: other nodes write theirs at the same time, and
// the file is shared without locks.
void UpdateUserOn() {
  DoorState& d = Door();
  if (d.UserOnIndex < 0) return;
  Set(d.UserOnRecord, useron_bbs::Name, Get(d.ExitInfo, exit_info::UserName));
  Set(d.UserOnRecord, useron_bbs::Handle, Get(d.ExitInfo, exit_info::UserHandle));
  Set(d.UserOnRecord, useron_bbs::City, Get(d.ExitInfo, exit_info::UserLocation));
  const ShortString path = d.SystemDir + "UserOn.BBS";
  platform::OpenResult opened = Host().Files().Open(path, kReadWrite | kDenyNone);
  if (!opened.ok()) return UserOnNotWritten(path, opened.error);
  auto at = static_cast<std::uint64_t>(d.UserOnIndex) * kUserOnSize;
  const platform::IoResult written = opened.file.WriteInPlace(at, d.UserOnRecord);
  const platform::DosError closed = opened.file.Close();
  if (written.error != platform::DosError::None) return UserOnNotWritten(path, written.error);
  if (closed != platform::DosError::None) UserOnNotWritten(path, closed);
}

}  // namespace kovi
