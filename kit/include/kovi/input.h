// Reading the keys of the caller and the sysop (both sides count alike), lines of text,
// and the hot keys that stop a display. Every wait here runs the kit's supervision: the
// time limit, the carrier, inactivity and the sysop's keys. One key as one event, named
// keys included: ReadKey (kovi/keys.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/util/short_string.h"  // ShortString

namespace kovi {

// --- Keys, byte by byte.

// One round of background work and key collection; true when a key waits.
bool PollInput();
// One key byte (an extended key is 0, then its scan code); waits for it.
std::uint8_t GetKey();
// The first key whose character is in the set (an extended key counts as character 0).
std::uint8_t GetKeyFrom(std::string_view set);
// Waits the time, rounded to whole 55 ms timer ticks, polling meanwhile.
void KitDelay(std::uint16_t milliseconds);

// --- Lines.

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

// --- Hot keys: the keys that stop a display while it goes out (an empty set: any key).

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
