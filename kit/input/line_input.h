// Reading a line of text that the caller (or the sysop at the console) types: the keys
// are echoed to both sides as they come, Backspace takes the last one back, Enter ends
// the line.
#pragma once

#include <cstdint>

#include "kit/util/short_string.h"

namespace kovi {

// Waits for a line of at most `max_length` characters (1 to 255) and returns it without
// its Enter. Only printable characters are taken (a control character, Delete and an
// extended key are ignored); a key beyond the length is ignored too. The cursor ends on
// the next line.
ShortString ReadInputLine(std::uint8_t max_length);

}  // namespace kovi
