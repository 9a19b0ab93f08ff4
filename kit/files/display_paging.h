// Paging a display: the line and column counters that follow the caller's screen while a
// file goes out, and the more-prompt at the end of each page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "kit/util/short_string.h"

namespace kovi {

// Both counters start at 1 when a file is opened. Every byte counts, so display codes and
// escape sequences count as printable characters.
struct PageCounters {
  std::uint16_t line = 1;
  std::uint16_t column = 1;
};

// Updates the counters for one byte sent.
void CountByte(PageCounters& counters, std::uint8_t byte);
// Counts bytes from the front while the line counter is below the screen length; returns
// how many were counted (the byte that completes the page included).
std::size_t WalkPage(PageCounters& counters, std::span<const std::uint8_t> bytes, std::uint16_t screen_length);

// Language text 68: the continue, stop and non-stop keys, a separator, then the prompt.
using MorePromptText = BasicShortString<80>;
MorePromptText FetchMorePrompt();

struct MoreAnswer {
  bool next_page = false;  // the continue key (or Enter): a fresh page
  bool non_stop = false;   // no more prompts in this display
  bool stop = false;       // the caller stops the display
};

// Shows the prompt in light grey, waits for one of its three keys, then restores the
// colour and erases the prompt again.
MoreAnswer AskMore(const MorePromptText& prompt);

}  // namespace kovi
