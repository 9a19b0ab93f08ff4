// Hot keys: the keys that stop a display while it goes out. The set lives in HotKeys; a
// leading character 0 marks a display that is to stop at the next test, and an empty set
// means that any key counts.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovi {

// Installs the set; in a remote session, first lets everything already sent leave the
// driver (or the carrier go).
void SetHotKeys(std::string_view set);
// True when the display is to stop. A hot key found stays waiting for the next GetKey;
// other keys are thrown away, extended keys whole.
bool HotKeyPressed();
// Waits for the hot key and takes it, discards the output still queued in the driver and
// empties the set.
std::uint8_t TakeHotKey();
// Drops every key that waits on either side.
void FlushInput();
// Puts a key back in front of the buffer the last key came from, so that the next read
// gets it again.
void PutKeyBack(char key);

}  // namespace kovi
