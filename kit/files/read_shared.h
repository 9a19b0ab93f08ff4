// How the kit opens the BBS's files that it only reads: read-only, and while it holds them
// other programs may read them too but not change them.
#pragma once

#include <cstdint>

#include "platform/dos_files.h"

namespace kovi {

inline constexpr std::uint8_t kReadDenyWrite = platform::open_mode::kRead | platform::open_mode::kDenyWrite;

}  // namespace kovi
