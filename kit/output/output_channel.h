// The output channel: cursor moves, colours, clearing and repeated characters on the
// local console and, turned into the caller's emulation, on the caller's terminal; and
// the lowest step of all, a byte to the caller alone. The door's calls (DoorTextColor,
// DoorGotoXY, DoorClrScr, ...) are declared with their comments in kovi/output.h.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "kovi/output.h"  // DoorTextColor ... DoorWhereY

namespace kovi {

// The ANSI colour number of a PC colour 0 to 7 (blue and red, cyan and brown swap). The
// table is its own inverse, so it also turns an ANSI colour back into a PC colour.
inline constexpr std::array<std::uint8_t, 8> AnsiColorOrder{0, 4, 2, 6, 1, 5, 3, 7};

// A byte to the caller only; dropped without carrier, in a local session or without a
// driver.
void SendChar(std::uint8_t c);
void SendText(std::string_view text);

// Sends what turns the caller's colour (RemoteAttr) into TextAttr, then takes TextAttr
// as the caller's colour. A plain terminal gets nothing and RemoteAttr stays.
void SyncColor();

}  // namespace kovi
