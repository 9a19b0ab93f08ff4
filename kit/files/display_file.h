// Showing a prepared screen file to the caller and on the local console: the variant that
// suits the caller's terminal, sent in pieces of 128 bytes, stopped by a hot key, and
// paged with the more-prompt when asked.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovi {

// A name without "\", "/" or "." is searched for as a screen; any other is the file
// itself. An empty hot-key set means that no key stops the display. A display started
// while another runs is nested: it leaves the hot keys and the keys typed to the outer one.
// 0: shown to the end; 1: no file could be opened; 2: stopped at the more-prompt; any
// other value: the hot key that stopped the display.
std::uint8_t DisplayFile(std::string_view name, std::string_view hot_keys, bool paging);

}  // namespace kovi
