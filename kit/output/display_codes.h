// The second stage of the text pipeline: back-quote display codes and the control-
// character macros in any text the door writes.
#pragma once

#include "kit/util/short_string.h"

namespace kovi {

// Takes one character; returns the text that replaces it: the character, nothing (it
// was taken into a code or macro), or an inserted value.
ShortString InterpretChar(char ch);

// True when InterpretChar would return the character itself and change nothing: no code
// or macro is being collected and the character starts none.
bool InterpreterPassesOn(char ch);

}  // namespace kovi
