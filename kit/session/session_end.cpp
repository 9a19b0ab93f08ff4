#include "kit/session/session_end.h"

#include "kit/files/bbs_log.h"
#include "kit/files/language.h"
#include "kit/input/fossil.h"
#include "kit/output/text_device.h"
#include "kit/output/text_output.h"
#include "kit/session/activity.h"
#include "kit/session/door_state.h"
#include "kit/session/drop_files.h"
#include "kit/session/halt.h"
#include "kit/supervise/status_line.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

ShortString FourHex(std::uint16_t v) {
  return HexByte(static_cast<std::uint8_t>(v >> 8)) + HexByte(static_cast<std::uint8_t>(v & 0xFF));
}

void LogRunTimeFailure() {
  const DoorState& d = Door();
  if (d.FailureCode == 0 || d.FailureAt == FailurePlace{}) return;
  BbsLog("Runtime error " + LongToStr(d.FailureCode) + " at " + FourHex(d.FailureAt.first) + ":" +
         FourHex(d.FailureAt.second) + " within door, back to the BBS.");
  if (!d.FailureText.empty()) BbsLog(d.FailureText);
}

void HandBackSession() {
  DoorState& d = Door();
  std::uint8_t page = Get(d.ExitInfo, exit_info::StatusLinePage);
  ShowStatusPage(10);
  Set(d.ExitInfo, exit_info::StatusLinePage, page);
  LogRunTimeFailure();
  if (CarrierPresent()) {
    DoorWrite("");  // the device holds nothing back between writes; this is its flush
    DrainOutput();
  }
  if (!d.LocalMode) FossilDeinit();
  CloseLanguage();
  // A record that cannot be written back is reported there; the rest of the hand-back
  // still runs, so that the terminal, the activity file and the directory are in order.
  WriteBackExitInfo();
  RemoveDoorDevice();
  ClearActivity();
}

}  // namespace

void SessionEnd() {
  DoorState& d = Door();
  ++d.SessionEndRuns;
  // The program is ending already: the supervision that the writes below run (a carrier
  // found lost again, a minute charged) must not cut the hand-back short.
  d.SessionEnding = true;
  if (d.SessionOpen) HandBackSession();
  Host().SpeakerOff();
  Host().Files().ChangeDir(d.StartDir);
  // The BBS must not take a lost record for a good end: the write failure's code, unless
  // the program already ends with a failure code of its own.
  if (d.WriteBackFailed && d.ExitCode == 0) d.ExitCode = failure::kDiskWrite;
}

}  // namespace kovi
