#include "kit/util/fast_write.h"

#include <algorithm>
#include <cstddef>

#include "kit/session/door_state.h"
#include "kit/session/halt.h"

namespace kovi {
namespace {

constexpr std::size_t kColumns = 80;
constexpr std::size_t kRowBytes = kColumns * 2;
constexpr std::uint8_t kLastRow = 24;

}  // namespace

// The cells go straight into video memory in one pass. A column of 80 or more leaves no
// room on the row, so nothing is written rather than running into the next row (or past
// the end of the buffer on the last one).
void FastWrite(std::uint8_t x, std::uint8_t y, std::string_view text) {
  if (y > kLastRow) RunTimeFailure(failure::kProgramming);
  std::size_t room = x < kColumns ? kColumns - x : 0;
  std::size_t n = std::min({text.size(), kColumns, room});
  auto memory = Host().VideoMemory(Door().VideoSegment);
  std::uint8_t attr = TextAttr();
  std::size_t at = y * kRowBytes + std::size_t{x} * 2;
  for (std::size_t i = 0; i < n; ++i) {
    memory[at + 2 * i] = static_cast<std::uint8_t>(text[i]);
    memory[at + 2 * i + 1] = attr;
  }
}

}  // namespace kovi
