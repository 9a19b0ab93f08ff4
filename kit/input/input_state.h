// Fields of the door's state that belong to the caller's line and the keys of both sides.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/util/short_string.h"
#include "kovi/hooks.h"  // IdleWarningAction

namespace kovi {

// Either key buffer takes no more keys once it holds this many.
inline constexpr std::size_t kKeyBufferFull = 250;

// Any callable: the door sets it with SetIdleWarning.
using IdleWarningHandler = IdleWarningAction;

// A terminal key the caller has begun and not finished: its ESC, ESC "[", ESC "[" with
// digits, or ESC "O", is held until the byte that completes it comes, while the door goes
// on polling.
enum class HeldEscape : std::uint8_t { None, Escape, Bracket, Number, SingleShift };

struct InputFields {
  std::uint16_t FossilPort = 255;
  bool LocalMode = false;
  bool SendBreak = false;
  ShortString LocalKeys;
  ShortString RemoteKeys;
  bool RemotePairPending = false;
  HeldEscape RemoteHeld = HeldEscape::None;
  std::uint32_t RemoteHeldTick = 0;  // the tick count when the held ESC came
  ShortString RemoteHeldDigits;      // the digits of a held ESC "[" number
  bool LastKeyLocal = false;
  std::uint16_t IdleTicks = 0;
  std::uint16_t IdleMark = 0;
  IdleWarningHandler IdleWarningHook = nullptr;
  // While the disconnection's text goes out: a wait inside it (Ctrl-A asks for Enter)
  // lasts one more inactivity step at most, and keys do not restart the count.
  bool DisconnectTextShowing = false;
  ShortString HotKeys;
  // Driver calls through the kit's line operations (status, receive, DTR, ...), counted,
  // and the status word the last of them returned when it was a status request: a poll
  // whose only call was its carrier check reads the caller's data bit from that word.
  std::uint32_t LineCalls = 0;
  std::uint32_t LastStatusCall = 0;  // the number of the last status request
  std::uint16_t LastLineStatus = 0;
};

}  // namespace kovi
