// Reading a line of text that the caller (or the sysop at the console) types: the keys
// are echoed to both sides as they come, Backspace takes the last one back, Enter ends
// the line. And showing such a text again exactly as it was typed. The calls are the
// door's, declared with their comments in kovi/input.h.
#pragma once

#include "kovi/input.h"  // ReadInputLine, LiteralText
