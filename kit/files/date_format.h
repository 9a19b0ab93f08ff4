// The caller's display form of the kit's "MM-DD-YY" dates, and a user flag set as marks.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/util/short_string.h"

namespace kovi {

// Formats 1 "DD-MM-YY", 2 "MM-DD-YY" and 3 "YY-MM-DD" end in a space; 4 "DD-Mmm-YY" takes
// the month name from language texts 384 to 395. Format 0 is the caller's UserDateFormat,
// any other number format 4. A date that fails the checks gives "Invalid  ".
ShortString FormatDate(std::string_view date, std::uint8_t format);

// Eight characters, flag 1 (bit 0) first: "X" for a set flag, "-" for a clear one.
ShortString FlagsToStr(std::uint8_t flags);

}  // namespace kovi
