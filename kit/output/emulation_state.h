// Fields of the door's state that belong to the local imitation of the caller's terminal:
// the AVATAR command being collected and the ANSI sequence being read.
#pragma once

#include <array>
#include <cstdint>

#include "kit/util/short_string.h"

namespace kovi {

struct EmulationFields {};

}  // namespace kovi
