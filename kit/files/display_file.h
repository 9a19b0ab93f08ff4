// Showing a prepared screen file to the caller and on the local console.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovi {

// 0: shown to the end; 1: no file could be opened; 2: stopped at the more-prompt; any
// other value: the hot key that stopped the display.
std::uint8_t DisplayFile(std::string_view name, std::string_view hot_keys, bool paging);

}  // namespace kovi
