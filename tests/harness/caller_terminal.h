// The caller's terminal for a widget test: ANSI, AVATAR or plain, set in the caller's
// record before the session is installed; and the colour of a cell on the local screen.
#pragma once

#include <cstdint>

#include "kit/session/exit_info.h"
#include "tests/harness/door_session.h"

namespace kovi::testing {

enum class Terminal { Ansi, Avatar, Plain };

inline void CallerOn(DoorSession& s, Terminal t) {
  s.RemoteCaller(38400, t == Terminal::Plain ? 0x00 : 0x08);
  if (t == Terminal::Avatar) Set(s.exit_info, exit_info::UserAttributes2, 0x02);
  s.Install();
}

// The text attribute of the local screen's cell (x and y from 1).
inline std::uint8_t LocalAttr(DoorSession& s, int x, int y) {
  return s.Sim().Console().Memory()[static_cast<std::size_t>((y - 1) * 160 + (x - 1) * 2 + 1)];
}

}  // namespace kovi::testing
