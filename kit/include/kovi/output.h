// Writing to the caller and the local console at once: text with the kit's display codes,
// colours, the cursor and the screen, each sent in the caller's emulation (ANSI, AVATAR
// or plain). Colours by name: kovi/colours.h. Reports meant only for the sysop go to
// standard error (SysopNote).
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/output/sysop_notes.h"  // SysopNote(text), TriedPath(path)

namespace kovi {

// --- Text.

// Writes the text, its display codes (` and a command, such as `f14: for yellow) and
// macros carried out, to the caller and the local console.
void DoorWrite(std::string_view text);
// The same followed by a line end (carriage return, line feed).
void DoorWriteLine(std::string_view text = {});

// --- Colours, as the PC's text attribute has them (0 to 15).

// The foreground colour of the text written next; 16 and above blink.
void DoorTextColor(std::uint8_t colour);
// The background colour of the text written next: 0 to 7.
void DoorTextBackground(std::uint8_t colour);
// The foreground's dark and bright halves: the bright bit off or on.
void DoorLowVideo();
void DoorHighVideo();

// --- The cursor and the screen (columns 1 to 80, rows 1 to 25; the rows of the
// status line, when it shows, are left alone).

void DoorGotoXY(std::uint8_t x, std::uint8_t y);
// Clears the screen, the cursor to the top left; in a session the colour becomes cyan on
// black, as the BBS leaves it.
void DoorClrScr();
// Clears from the cursor to the end of its line.
void DoorClrEol();
// Writes `count` times the character `c` (one AVATAR command where the caller has one).
void DoorRepeatChar(char c, std::uint8_t count);
// The cursor's column and row.
std::uint8_t DoorWhereX();
std::uint8_t DoorWhereY();

}  // namespace kovi
