// Fields of the door's state that belong to the local imitation of the caller's terminal:
// the AVATAR command being collected and the ANSI sequence being read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "kit/util/short_string.h"

namespace kovi {

inline constexpr std::size_t kAnsiParamSlots = 100;

struct EmulationFields {
  // The AVATAR command collected so far; it carries over from one write to the next.
  ShortString AvatarBuffer;
  // Set while a repeat pattern is being written out: a pattern that completes inside that
  // text is not expanded again (a pattern can be built to rebuild itself without end).
  bool AvatarPatternActive = false;
  // An ANSI escape sequence is being read.
  bool EscActive = false;
  // The sequence's parameters: index 0 holds parameter 1.
  std::array<std::uint8_t, kAnsiParamSlots> AnsiParams{};
  // The number of the parameter being read; 0 before the first digit or semicolon.
  std::uint8_t AnsiParamCount = 0;
  // Where the save-cursor sequence left the cursor.
  std::uint8_t SavedCursorX = 0;
  std::uint8_t SavedCursorY = 0;
};

}  // namespace kovi
