// The second stage of the text pipeline: back-quote display codes and the control-
// character macros in any text the door writes.
#pragma once

#include <cstdint>

#include "kit/util/short_string.h"

namespace kovi {

// Takes one character; returns the text that replaces it: the character, nothing (it
// was taken into a code or macro), or an inserted value.
ShortString InterpretChar(char ch);

// The control characters with an action of their own, one bit each: Ctrl-A (wait for
// Enter), Ctrl-F and Ctrl-K (macros), Ctrl-G (bell), Ctrl-W (pause), Ctrl-X (a command)
// and Ctrl-Z (nothing shown).
inline constexpr std::uint32_t kActingControls =
    1u << 0x01 | 1u << 0x06 | 1u << 0x07 | 1u << 0x0B | 1u << 0x17 | 1u << 0x18 | 1u << 0x1A;

// True for the control characters that the interpreter acts on.
constexpr bool IsActingControl(char ch) {
  const auto c = static_cast<std::uint8_t>(ch);
  return c < 0x20 && (kActingControls >> c & 1u) != 0;
}

// True for the characters that start a code or a macro, or act: the back-quote and the
// acting control characters.
constexpr bool InterpreterActsOn(char ch) { return ch == '`' || IsActingControl(ch); }

// True while no code or macro is being collected: InterpretChar then returns every
// character it does not act on as it is, and changes nothing.
bool InterpreterIdle();

}  // namespace kovi
