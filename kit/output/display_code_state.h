// Fields of the door's state that belong to the display-code and macro interpreter: the
// code or macro being collected, which lives on from one character and one write to the
// next.
#pragma once

#include <cstdint>

#include "kit/util/short_string.h"

namespace kovi {

struct DisplayCodeFields {};

}  // namespace kovi
