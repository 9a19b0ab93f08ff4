#include "kit/output/display_codes.h"

namespace kovi {

// Display codes and macros are not interpreted yet: every character passes unchanged.
ShortString InterpretChar(char ch) { return ShortString(std::string_view(&ch, 1)); }

}  // namespace kovi
