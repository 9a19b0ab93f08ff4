// The node activity file: one line saying what this node's caller is doing, for the
// BBS's who-is-online lists on a multi-node system.
#pragma once

#include <string_view>

namespace kovi {

void SetActivity(std::string_view text);
void ClearActivity();

}  // namespace kovi
