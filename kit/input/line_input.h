// Reading a line of text that the caller (or the sysop at the console) types: the keys
// are echoed to both sides as they come, Backspace takes the last one back, Enter ends
// the line. And showing such a text again exactly as it was typed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/util/short_string.h"

namespace kovi {

// Waits for a line of at most `max_length` characters (1 to 255) and returns it without
// its Enter. Characters below a blank and extended keys are ignored, and so is a key
// beyond the length. A back-quote is echoed as one, starting no display code. The cursor
// ends on the next line.
ShortString ReadInputLine(std::uint8_t max_length);

// The text as DoorWrite is to show it character for character: each back-quote doubled
// (shown as one, starting no display code) and characters below a blank, which would
// be macros, AVATAR commands or cursor moves, left out. For text from the caller or from
// a file that anyone may write.
std::string LiteralText(std::string_view text);

}  // namespace kovi
