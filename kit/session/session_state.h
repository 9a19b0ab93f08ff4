// Fields of the door's state that belong to start-up, the drop files, the BBS's system
// files and the way the program ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/session/config_ra.h"
#include "kit/session/drop_formats.h"
#include "kit/session/exit_info.h"
#include "kit/session/memory_reserve.h"
#include "kit/session/useron_bbs.h"
#include "kit/util/short_string.h"

namespace kovi {

// Where a run-time failure happened: two 16-bit numbers, shown as XXXX:XXXX in the log.
struct FailurePlace {
  std::uint16_t first = 0;
  std::uint16_t second = 0;
  bool operator==(const FailurePlace&) const = default;
};

struct SessionFields {
  bool SessionOpen = false;
  ShortString ProgramDir;
  BasicShortString<80> StartDir;
  BasicShortString<80> WorkDir;
  ShortString ExitInfoPath;
  ShortString ShellLeaveText;
  ShortString ShellReturnText;
  std::uint8_t ComPortNumber = 0;
  std::uint8_t NodeNumber = 1;
  bool NodeNumberKnown = false;  // USERON.BBS listed the caller, so NodeNumber is this run's own
  bool ActivityWritten = false;  // this run created its node's activity file
  bool DoorDeviceInstalled = false;

  // The session's source. For a drop file of another BBS, ExitInfo is made from it (and
  // never written back) and BbsName is the name the file gives.
  DropSource Source = DropSource::RemoteAccess;
  std::string BbsName;
  ExitInfoImage ExitInfo{};
  bool ExitInfoRead = false;
  ConfigImageBytes ConfigImage{};
  ModemImageBytes ModemImage{};
  bool ConfigRead = false;
  ShortString SystemDir;

  bool WriteBackFailed = false;  // a record could not be written back: the exit code says so

  std::int32_t UserOnIndex = -1;  // -1: the caller has no entry in USERON.BBS
  UserOnImage UserOnRecord{};

  // How the program ends: the exit code, and for a run-time failure its code and place.
  // Once Stopped is set the first stop stands: every later kit call throws it again.
  bool Stopped = false;
  // The door has caught the stop and gone on outside any handler once: the next time it
  // does, it has dropped the stop thrown again too, and the program ends there.
  bool StopDropped = false;
  int ExitCode = 0;
  std::uint8_t FailureCode = 0;
  FailurePlace FailureAt;
  // For a fault nobody handled: what it was and where it was caught, as one line.
  std::string FailureText;
  // Memory set aside at the start and given back when an allocation fails, so that the
  // report of it and the session end that hands the caller back find memory.
  kovi::MemoryReserve MemoryReserve;
  bool SessionEndInstalled = false;  // KitInit has run: every end goes through SessionEnd
  bool SessionEnding = false;  // the session end runs: nothing may stop the program again
  int SessionEndRuns = 0;
};

}  // namespace kovi
