// The ways a caller's line goes while the real door waits for a key, made to happen to a
// door started with tests/harness/real_door.h. Shared by the line-end tests and the
// benchmark that times them. Header only.
#pragma once

#include <signal.h>

#include <fstream>
#include <optional>
#include <string>

#include "tests/harness/child_signal.h"
#include "tests/harness/real_door.h"

namespace kovi::testing {

enum class LineEnding { SysopAltH, DisplayCtrlKX, CallerHangsUp, CallerStopsReading, BbsSighup, BbsSigterm };

inline const char* LineEndingName(LineEnding e) {
  switch (e) {
    case LineEnding::SysopAltH: return "AltH";
    case LineEnding::DisplayCtrlKX: return "CtrlKX";
    case LineEnding::CallerHangsUp: return "CallerHangsUp";
    case LineEnding::CallerStopsReading: return "CallerStopsReading";
    case LineEnding::BbsSighup: return "Sighup";
    case LineEnding::BbsSigterm: return "Sigterm";
  }
  return "";
}

// What `ending` needs of the BBS before the door starts: for Ctrl-K X, the first question
// hangs up once it is drawn, just before the door waits for a key.
inline void PrepareLineEnding(const RealDoorBbs& bbs, LineEnding ending) {
  if (ending == LineEnding::DisplayCtrlKX) {
    std::ofstream(bbs.DoorDir() / "ask1.ans", std::ios::binary | std::ios::app) << "\x0bX";
  }
}

// Makes the line go on a door waiting in its rules window; the moment it went (for Ctrl-K
// X, when the caller saw the line end), or nothing when that could not be done.
inline std::optional<RealClock::time_point> EndTheLine(RealDoor& door, LineEnding ending) {
  const RealClock::time_point now = RealClock::now();
  switch (ending) {
    case LineEnding::SysopAltH:
      if (!door.SysopKey(std::string("\0\x23", 2))) return std::nullopt;
      return now;
    case LineEnding::DisplayCtrlKX:
      door.Send("\r\r\r");  // through the rules to question 1: the rules window keeps keys typed ahead
      if (!door.WaitForLineEnd()) return std::nullopt;
      return door.LineEndedAt();
    case LineEnding::CallerHangsUp:
      door.Drop();
      return now;
    case LineEnding::CallerStopsReading:
      door.StopReading();
      return now;
    case LineEnding::BbsSighup:
      SignalChild(door.Pid(), SIGHUP);
      return now;
    case LineEnding::BbsSigterm:
      SignalChild(door.Pid(), SIGTERM);
      return now;
  }
  return std::nullopt;
}

}  // namespace kovi::testing
