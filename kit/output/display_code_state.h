// Fields of the door's state that belong to the display-code and macro interpreter: the
// code or macro being collected, which lives on from one character and one write to the
// next.
#pragma once

#include <cstdint>

#include "kit/util/short_string.h"

namespace kovi {

// A collecting buffer holds the marker "x" in front of what it has collected, so that a
// buffer that is not empty is collecting; a character added to a full buffer is lost.
struct DisplayCodeFields {
  BasicShortString<10> CodeBuffer;      // the back-quote code, back-quote included
  BasicShortString<81> FileNameBuffer;  // Ctrl-K "!": a display file's name
  BasicShortString<81> CommandBuffer;   // Ctrl-X: a DOS command
  BasicShortString<3> ColorBuffer;      // Ctrl-K "[": two hexadecimal digits
  BasicShortString<4> TextNoBuffer;     // Ctrl-K "]": three decimal digits
  bool SysMacroPending = false;         // Ctrl-K seen: the next character picks the macro
  bool UserMacroPending = false;        // Ctrl-F seen: likewise
};

}  // namespace kovi
