// The DOS clock as text, in the kit's internal forms.
#pragma once

#include "kit/util/short_string.h"

namespace kovi {

// Today's date, month first: "MM-DD-YY".
ShortString DateStr();
// The time: "HH:MM", then ":SS" with the seconds flag, then ".hh" with the hundredths flag.
ShortString TimeStr(bool seconds, bool hundredths);

}  // namespace kovi
