#include "kit/session/drop_files.h"

#include "kit/files/text_file.h"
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
  if (!opened.ok()) {
    DoorWriteLine("\xFE Error opening EXITINFO.BBS! (READ)");
    Halt(0);
  }
  // A short file fills only the start of the record.
  platform::IoResult read = opened.file.Read(d.ExitInfo);
  if (read.error != platform::DosError::None) RunTimeFailure(failure::kDiskRead);
  opened.file.Close();
  if (Get(d.ExitInfo, exit_info::TimeLimit) == 0) Set(d.ExitInfo, exit_info::TimeLimit, 1);
  d.AnsiMode = (Get(d.ExitInfo, exit_info::UserAttributes) & 0x08) != 0;
  d.AvatarMode = (Get(d.ExitInfo, exit_info::UserAttributes2) & 0x02) != 0;
  d.ExitInfoRead = true;
}

void WriteExitInfo() {
  DoorState& d = Door();
  if (!d.ExitInfoRead) return;
  // An existing file, neither created nor truncated.
  platform::OpenResult opened = Host().Files().Open(d.ExitInfoPath, kReadWrite | kDenyAll);
  if (!opened.ok()) {
    DoorWriteLine("Error while opening: " + d.ExitInfoPath + " (Write)");
    DoorWriteLine("Please check this out and run again.");
    DoorWrite("\a\a\a");
    Halt(0);
  }
  Set(d.ExitInfo, exit_info::TimeOfCreation, TimeStr(false, false));
  platform::IoResult written = opened.file.Write(d.ExitInfo);
  if (written.error != platform::DosError::None) RunTimeFailure(failure::kDiskWrite);
  if (opened.file.Close() != platform::DosError::None) RunTimeFailure(failure::kDiskWrite);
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

// Rewrites only the caller's own record: other nodes write theirs at the same time, and
// the file is shared without locks.
void UpdateUserOn() {
  DoorState& d = Door();
  if (d.UserOnIndex < 0) return;
  Set(d.UserOnRecord, useron_bbs::Name, Get(d.ExitInfo, exit_info::UserName));
  Set(d.UserOnRecord, useron_bbs::Handle, Get(d.ExitInfo, exit_info::UserHandle));
  Set(d.UserOnRecord, useron_bbs::City, Get(d.ExitInfo, exit_info::UserLocation));
  platform::OpenResult opened = Host().Files().Open(d.SystemDir + "UserOn.BBS", kReadWrite | kDenyNone);
  if (!opened.ok()) return;
  auto at = static_cast<std::uint64_t>(d.UserOnIndex) * kUserOnSize;
  if (opened.file.Seek(at) != platform::DosError::None) RunTimeFailure(failure::kDiskWrite);
  if (opened.file.Write(d.UserOnRecord).error != platform::DosError::None) RunTimeFailure(failure::kDiskWrite);
  opened.file.Close();
}

}  // namespace kovi
