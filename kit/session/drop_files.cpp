#include "kit/session/drop_files.h"

#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/session/halt.h"
#include "kit/util/clock_text.h"

namespace kovi {

using platform::open_mode::kDenyAll;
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

// The COM port and the caller's USERON.BBS entry are read with the other drop-file
// work; until then the port stays 0 and the node 1.
void ReadDorInfo() {}

void UpdateUserOn() {}

}  // namespace kovi
