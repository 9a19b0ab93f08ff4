// Reading the keys of the caller and the sysop (both sides count alike), lines of text,
// and the hot keys that stop a display. Every wait here runs the kit's supervision: the
// time limit, the carrier, inactivity and the sysop's keys.
#pragma once

#include "kit/input/hot_keys.h"    // SetHotKeys, HotKeyPressed, TakeHotKey, FlushInput
#include "kit/input/keys.h"        // GetKey, GetKeyFrom(set), PollInput, KitDelay(ms)
#include "kit/input/line_input.h"  // ReadInputLine(max_length)
