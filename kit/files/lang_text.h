// Language texts by number: from the caller's open .RAL file when it has the number, with
// the sysop's colour as a display code, otherwise the kit's built-in default.
#pragma once

#include <cstdint>

#include "kit/util/short_string.h"

namespace kovi {

// Text n of the open .RAL file (RalFile, RalCount), or the built-in default when the file
// has no text for n; empty when there is neither, or when reading the file fails.
ShortString GetLangText(std::uint16_t n);

}  // namespace kovi
