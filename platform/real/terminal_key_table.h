// What the keys of a terminal send (xterm, VT220, rxvt and the Linux console, in both the
// "ESC [" and the "ESC O" forms) and the PC scan code each stands for. A decoded key
// reaches the kit as 0 followed by the scan code.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/inline_text.h"

namespace platform {

// The bytes are kept in the table itself, which so holds no pointer and is not written
// when the program starts.
struct KeySequence {
  InlineText<8> bytes;
  std::uint8_t scan;
};

inline constexpr auto kKeySequences = std::to_array<KeySequence>({
    // Cursor keys: ESC [ A-D (normal mode), ESC O A-D (application mode).
    {"\033[A", 72}, {"\033OA", 72},  // up
    {"\033[B", 80}, {"\033OB", 80},             // down
    {"\033[C", 77}, {"\033OC", 77},             // right
    {"\033[D", 75}, {"\033OD", 75},             // left
    // Home and End: xterm ESC [ H / ESC O H, VT220 ESC [ 1~ / 4~, rxvt ESC [ 7~ / 8~.
    {"\033[H", 71}, {"\033OH", 71}, {"\033[1~", 71}, {"\033[7~", 71},
    {"\033[F", 79}, {"\033OF", 79}, {"\033[4~", 79}, {"\033[8~", 79},
    // The editing block: ESC [ 2~ Insert, 3~ Delete, 5~ Page Up, 6~ Page Down.
    {"\033[2~", 82}, {"\033[3~", 83}, {"\033[5~", 73}, {"\033[6~", 81},
    // F1-F4: xterm ESC O P-S, VT220 ESC [ 11~-14~, Linux console ESC [ [ A-E (F5 too).
    {"\033OP", 59}, {"\033[11~", 59}, {"\033[[A", 59},
    {"\033OQ", 60}, {"\033[12~", 60}, {"\033[[B", 60},
    {"\033OR", 61}, {"\033[13~", 61}, {"\033[[C", 61},
    {"\033OS", 62}, {"\033[14~", 62}, {"\033[[D", 62},
    // F5-F12: ESC [ 15~, 17~-21~, 23~, 24~.
    {"\033[15~", 63}, {"\033[[E", 63}, {"\033[17~", 64}, {"\033[18~", 65},
    {"\033[19~", 66}, {"\033[20~", 67}, {"\033[21~", 68}, {"\033[23~", 133},
    {"\033[24~", 134},
    // Alt-F1 to Alt-F10: the xterm modifier 3 (Alt), ESC [ 1;3P-S and ESC [ n;3~.
    {"\033[1;3P", 104}, {"\033[1;3Q", 105}, {"\033[1;3R", 106}, {"\033[1;3S", 107},
    {"\033[15;3~", 108}, {"\033[17;3~", 109}, {"\033[18;3~", 110}, {"\033[19;3~", 111},
    {"\033[20;3~", 112}, {"\033[21;3~", 113},
    // Shift-F1 to Shift-F10: modifier 2.
    {"\033[1;2P", 84}, {"\033[1;2Q", 85}, {"\033[1;2R", 86}, {"\033[1;2S", 87},
    {"\033[15;2~", 88}, {"\033[17;2~", 89}, {"\033[18;2~", 90}, {"\033[19;2~", 91},
    {"\033[20;2~", 92}, {"\033[21;2~", 93},
    // Ctrl-F1 to Ctrl-F10: modifier 5.
    {"\033[1;5P", 94}, {"\033[1;5Q", 95}, {"\033[1;5R", 96}, {"\033[1;5S", 97},
    {"\033[15;5~", 98}, {"\033[17;5~", 99}, {"\033[18;5~", 100}, {"\033[19;5~", 101},
    {"\033[20;5~", 102}, {"\033[21;5~", 103},
    // Ctrl with the editing and cursor keys: ESC [ 5;5~ Page Up, 6;5~ Page Down,
    // ESC [ 1;5 H/F/D/C Home, End, left, right.
    {"\033[5;5~", 132}, {"\033[6;5~", 118}, {"\033[1;5H", 119}, {"\033[1;5F", 117},
    {"\033[1;5D", 115}, {"\033[1;5C", 116},
    // Shift-Tab: ESC [ Z.
    {"\033[Z", 15},
    // Alt with a letter: the terminal sends ESC and the letter (either case).
    {"\033q", 16}, {"\033Q", 16}, {"\033w", 17}, {"\033W", 17}, {"\033e", 18}, {"\033E", 18},
    {"\033r", 19}, {"\033R", 19}, {"\033t", 20}, {"\033T", 20}, {"\033y", 21}, {"\033Y", 21},
    {"\033u", 22}, {"\033U", 22}, {"\033i", 23}, {"\033I", 23}, {"\033o", 24}, {"\033O", 24},
    {"\033p", 25}, {"\033P", 25},
    {"\033a", 30}, {"\033A", 30}, {"\033s", 31}, {"\033S", 31}, {"\033d", 32}, {"\033D", 32},
    {"\033f", 33}, {"\033F", 33}, {"\033g", 34}, {"\033G", 34}, {"\033h", 35}, {"\033H", 35},
    {"\033j", 36}, {"\033J", 36}, {"\033k", 37}, {"\033K", 37}, {"\033l", 38}, {"\033L", 38},
    {"\033z", 44}, {"\033Z", 44}, {"\033x", 45}, {"\033X", 45}, {"\033c", 46}, {"\033C", 46},
    {"\033v", 47}, {"\033V", 47}, {"\033b", 48}, {"\033B", 48}, {"\033n", 49}, {"\033N", 49},
    {"\033m", 50}, {"\033M", 50},
    // Alt with a digit: ESC 1 to ESC 9, ESC 0.
    {"\0331", 120}, {"\0332", 121}, {"\0333", 122}, {"\0334", 123}, {"\0335", 124},
    {"\0336", 125}, {"\0337", 126}, {"\0338", 127}, {"\0339", 128}, {"\0330", 129},
});

}  // namespace platform
