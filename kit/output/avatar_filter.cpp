#include "kit/output/avatar_filter.h"

namespace kovi {

// AVATAR commands are not recognised yet: every character passes unchanged.
ShortString AvatarFilter(char ch) { return ShortString(std::string_view(&ch, 1)); }

}  // namespace kovi
