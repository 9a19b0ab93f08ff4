// The kit's built-in English texts, used when the caller's language file gives nothing for
// a number. Only the numbers listed have one.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/inline_text.h"

namespace kovi {

// The texts are kept in the table itself, which so holds no pointer and is not written
// when the program starts.
struct LangDefault {
  std::uint16_t number;
  platform::InlineText<80> text;
};

inline constexpr std::size_t kLangDefaultCount = 87;

// In ascending order of number.
extern const std::array<LangDefault, kLangDefaultCount> kLangDefaults;

// The built-in text for a number; empty for a number without one.
std::string_view DefaultLangText(std::uint16_t number);

}  // namespace kovi
