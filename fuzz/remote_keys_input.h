// One input of the remote_keys target, on a session started afresh or put back from
// the one saved (the target runs the saved one; tests/fuzz compares the two).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/started_sessions.h"
#include "kit/input/keys.h"

namespace kovi::fuzz {

inline void ReadKeysUntilTheEnd() {
  for (;;) (void)GetKey();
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
