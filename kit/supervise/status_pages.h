// The ten pages of the sysop's status line as texts, and the places on the two lines that
// the live refresh rewrites. Page 1 is the caller summary, 2 to 5 further details of the
// caller and the system, 6 the kit's credits, 7 the EMSI details, 8 two blank lines, 9 the
// sysop-key help and 10 no status line at all.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/util/short_string.h"

namespace kovi {

inline constexpr std::uint8_t kStatusPageCount = 10;
inline constexpr std::uint8_t kNoStatusLinePage = 10;

// Rows and columns as FastWrite counts them, from 0: screen lines 24 and 25.
inline constexpr std::uint8_t kUpperStatusRow = 23;
inline constexpr std::uint8_t kLowerStatusRow = 24;
inline constexpr std::uint8_t kMinutesColumn = 22;  // page 1: the minutes left
inline constexpr std::uint8_t kMinutesWidth = 10;
inline constexpr std::uint8_t kClockColumn = 67;     // page 4: the clock
inline constexpr std::uint8_t kWantsChatColumn = 56;  // page 1: the chat request
inline constexpr std::string_view kWantsChatMarker = "[WANTS CHAT]";

struct StatusPageLines {
  ShortString upper;  // screen line 24
  ShortString lower;  // screen line 25
};

// The two texts of page 1 to 10, from the caller's record and the system as they stand.
StatusPageLines BuildStatusPage(std::uint8_t page);

// The minutes left as page 1 shows them: "30 mins ".
ShortString MinutesText();
// The clock as page 4 shows it: "[Time:HH:MM]".
ShortString ClockText();
// The blinking "[WANTS CHAT]" on page 1, in the chat-request colour.
void DrawWantsChatMarker();

}  // namespace kovi
