#include "kit/files/display_file.h"

namespace kovi {

// The search for a screen's variants, the sending with paging and hot keys and the local
// drawing of ANSI screens are still to be written; until then no screen is shown.
std::uint8_t DisplayFile(std::string_view, std::string_view, bool) { return 1; }

}  // namespace kovi
