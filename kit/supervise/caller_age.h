// The caller's age from the birth date of the user record, for the status line.
#pragma once

#include <cstdint>

namespace kovi {

// Completed years from UserBirthDate ("MM-DD-YY") to today; 0 when the date is not a
// date, or its two-digit year is not below today's (the year cannot be placed).
std::uint8_t CallerAge();

}  // namespace kovi
