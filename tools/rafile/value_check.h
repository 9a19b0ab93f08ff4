// Strict reading of the value of one named field: a value the field cannot hold is
// refused with a message that names the field and says what it takes, in the form
// "NAME: VALUE is out of range LOW to HIGH" or "NAME: VALUE is not WHAT".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/rafile/failure.h"

namespace rafile {

// A number of ReadNumber's forms from `low` to `high`, into `number`.
Failure CheckNumber(std::string_view name, std::string_view value, std::int64_t low, std::int64_t high,
                    std::int64_t& number);

// "NAME: VALUE is not WHAT", the value shown as show prints texts, so that no byte of it
// reaches the terminal as it came.
std::string NotA(std::string_view name, std::string_view value, std::string_view what);

// "HH:MM" from 00:00 to 23:59, exactly five characters.
bool IsTime(std::string_view text);

// "MM-DD-YY": a month 01 to 12 and a day of that month (February 29 in years divisible
// by four, 00 included), exactly eight characters.
bool IsDate(std::string_view text);

}  // namespace rafile
