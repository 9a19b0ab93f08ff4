// Hot keys: the keys that stop a display while it goes out. The set lives in HotKeys; a
// leading character 0 marks a display that is to stop at the next test, and an empty set
// means that any key counts. The calls are the door's, declared with their comments in
// kovi/input.h.
#pragma once

#include "kovi/input.h"  // SetHotKeys, HotKeyPressed, TakeHotKey, FlushInput, PutKeyBack

namespace kovi {

// HotKeyPressed between the pieces of a display: the poll is left out when none is due,
// as PollInputWhenDue leaves it out.
bool HotKeyPressedWhenDue();

}  // namespace kovi
