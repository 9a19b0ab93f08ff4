// USERON.BBS: the BBS's list of callers online, one 214-byte record each. The kit finds
// the caller's entry by name to learn the node, and rewrites name, handle and city of
// that entry around DOS programs; the other bytes go back as they were read.
#pragma once

#include <cstddef>

#include "kit/util/byte_image.h"

namespace kovi {

inline constexpr std::size_t kUserOnSize = 214;
using UserOnImage = ByteImage<kUserOnSize>;

namespace useron_bbs {
#define KOVI_USERON_BBS_FIELDS(X) \
  X(TextField, Name, 0, 35)       \
  X(TextField, Handle, 36, 35)    \
  X(ByteField, Line, 72)          \
  X(TextField, City, 75, 25)
KOVI_RECORD_FIELDS(KOVI_USERON_BBS_FIELDS)
}  // namespace useron_bbs

}  // namespace kovi
