#include "kit/session/security.h"

#include "kit/session/door_state.h"
#include "kit/util/text.h"

namespace kovi {

// The time and download limits of LIMITS.RA come with the security-level work; until
// then only the level itself changes.
void SetSecurity(std::uint16_t level) { Set(Door().ExitInfo, exit_info::UserSecurity, level); }

FlagSets ParseFlags(std::string_view flags) {
  FlagSets result{};
  ShortString s = UpperCase(flags);
  while (s.size() >= 2) {
    s = Trim(s);
    if (s.size() >= 2 && s[0] >= 'A' && s[0] <= 'D' && s[1] >= '1' && s[1] <= '8')
      result[static_cast<std::size_t>(s[0] - 'A')] |= static_cast<std::uint8_t>(1u << (s[1] - '1'));
    if (!s.empty()) s = ShortString(s.view().substr(1));
  }
  return result;
}

void SetUserFlags(std::span<std::uint8_t, 4> sets, std::string_view flags) {
  FlagSets named = ParseFlags(flags);
  for (std::size_t i = 0; i < 4; ++i) sets[i] = static_cast<std::uint8_t>(sets[i] | named[i]);
}

void ClearUserFlags(std::span<std::uint8_t, 4> sets, std::string_view flags) {
  FlagSets named = ParseFlags(flags);
  for (std::size_t i = 0; i < 4; ++i) sets[i] = static_cast<std::uint8_t>(sets[i] & (255 - named[i]));
}

std::span<std::uint8_t, 4> CallerFlags() {
  return std::span<std::uint8_t, 4>(Door().ExitInfo.data() + exit_info::UserFlags.offset, 4);
}

}  // namespace kovi
