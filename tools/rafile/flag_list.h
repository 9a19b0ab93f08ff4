// User flags named the way the sysop writes them: set letter and flag digit, such as
// A1,B3 or A1B3. Stricter than the door's own flag strings, so that a typing error in a
// sample file is reported instead of silently naming nothing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rafile {

using FlagSets = std::array<std::uint8_t, 4>;  // sets A to D; flag n is bit n - 1

// Pairs of a letter A to D (either case) and a digit 1 to 8, in groups separated by
// commas or blanks. Any other character gives nothing.
std::optional<FlagSets> ParseFlagList(std::string_view text);

// The flags that are set, such as A1,A3,B2, in set and flag order; empty when none is.
std::string FlagListText(const FlagSets& sets);

// Whether a value is meant as a flag list rather than as byte numbers.
bool LooksLikeFlagList(std::string_view text);

}  // namespace rafile
