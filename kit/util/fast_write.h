// A direct write of a text into text-mode video memory, for the status line.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovi {

// Stores the text as cells in TextAttr at column `x` (0 to 79) and row `y` (0 to 24),
// cut so that it never runs past the end of the row (from column 80 on nothing is
// written). The cursor does not move and nothing goes to the caller. A row above 24 is a
// programming error (run-time error 255).
void FastWrite(std::uint8_t x, std::uint8_t y, std::string_view text);

}  // namespace kovi
