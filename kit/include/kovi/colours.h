// The sixteen PC text colours by name, for DoorTextColor and DoorTextBackground
// (kovi/output.h), which take them as the numbers 0 to 15 too. A background takes the
// first eight; the caller's terminal gets each colour in its own emulation.
#pragma once

#include <cstdint>

#include "kovi/output.h"  // DoorTextColor, DoorTextBackground (numbers)

namespace kovi {

enum class Colour : std::uint8_t {
  Black,
  Blue,
  Green,
  Cyan,
  Red,
  Magenta,
  Brown,
  LightGray,
  DarkGray,
  LightBlue,
  LightGreen,
  LightCyan,
  LightRed,
  LightMagenta,
  Yellow,
  White,
};

// The foreground colour of the text written next.
inline void DoorTextColor(Colour c) { DoorTextColor(static_cast<std::uint8_t>(c)); }
// The background colour of the text written next: Black to LightGray.
inline void DoorTextBackground(Colour c) { DoorTextBackground(static_cast<std::uint8_t>(c)); }
// Both at once.
inline void SetColours(Colour foreground, Colour background) {
  DoorTextColor(foreground);
  DoorTextBackground(background);
}

}  // namespace kovi
