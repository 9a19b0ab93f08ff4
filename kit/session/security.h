// Changes to the caller's rights in the user record: the security level with the limits
// that go with it, and the user flags named in a flag string such as A1 or B3C7.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace kovi {

using FlagSets = std::array<std::uint8_t, 4>;  // sets A to D; flag n is bit n - 1

void SetSecurity(std::uint16_t level);
FlagSets ParseFlags(std::string_view flags);
void SetUserFlags(std::span<std::uint8_t, 4> sets, std::string_view flags);
void ClearUserFlags(std::span<std::uint8_t, 4> sets, std::string_view flags);
// The caller's four flag sets in ExitInfo.
std::span<std::uint8_t, 4> CallerFlags();

}  // namespace kovi
