// Runs of plain text: the bytes that no stage of the text pipeline acts on while none of
// them collects anything, found a block at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/output/avatar_filter.h"
#include "kit/output/display_codes.h"

namespace kovi {

// The bytes that some stage before the caller acts on even while none collects anything:
// the starts of AVATAR commands, the back-quote and the acting control characters.
inline constexpr std::array<bool, 256> kActedOn = [] {
  std::array<bool, 256> acted{};
  for (unsigned c = 0; c < acted.size(); ++c) {
    acted[c] = StartsAvatarCommand(static_cast<std::uint8_t>(c)) || InterpreterActsOn(static_cast<char>(c));
  }
  return acted;
}();

// The number of bytes at the start of the text that kActedOn does not name.
std::size_t PlainRunLength(std::string_view text);

}  // namespace kovi
