// The kit's handler for the caller's last minutes and the end of the time limit.
#pragma once

#include <cstdint>

namespace kovi {

void TimeWarning(std::uint16_t minutes_left);

}  // namespace kovi
