// One input of the remote_keys target, on a session started afresh or put back from
// the one saved (the target runs the saved one; tests/fuzz compares the two).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/started_sessions.h"
#include "kit/input/keys.h"
#include "kit/output/video.h"

namespace kovi::fuzz {

// Whether the caller can still give a key: bytes are still to come or wait unread on the
// line, or a terminal key has begun. A key begun is finished by what follows, by the
// Escape key's wait, or only by the session's own limits (ESC "[" with no more after it
// waits until the caller's time is up).
inline bool MoreKeysCanCome() {
  auto& sim = static_cast<platform::SimPlatform&>(Host());
  return !sim.ScriptDone() || sim.Line().Unread() > 0 || Door().RemoteHeld != HeldEscape::None;
}

// Reads keys as a door's wait for a key does, until none is held and none can come; the
// session then ends as the door's work does.
inline void ReadKeysUntilTheEnd() {
  for (;;) {
    const DoorState& d = Door();
    if (!d.RemoteKeys.empty() || !d.LocalKeys.empty()) {
      (void)GetKey();
      continue;
    }
    if (!MoreKeysCanCome()) return;
    if (!PollInput()) GiveTimeSlice();
  }
}

inline Ran RemoteKeys(const std::uint8_t* data, std::size_t size, Started how) {
  Ran ran;
  if (size < 1) return ran;
  const SessionStart start{38400, 0x08, 0, true};
  platform::SimPlatform& sim = ran.Machine(start, how);
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t split = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);
  sim.CallerTypes(bytes.substr(0, split), 100);
  sim.CallerTypes(bytes.substr(split), 5);
  ran.Run<ReadKeysUntilTheEnd>(start, how);
  return ran;
}

}  // namespace kovi::fuzz
