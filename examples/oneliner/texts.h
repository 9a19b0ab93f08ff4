// The door's own texts, with the kit's display codes for their colours.
#pragma once

#include <string_view>

namespace oneliner::text {

inline constexpr std::string_view kEmptyWall = "`f7:Nobody has written on the wall yet.";
inline constexpr std::string_view kAsk = "`f14:Add a line of your own? `f15:(Y/n) ";
inline constexpr std::string_view kPrompt = "`f14:Your line: `f15:";
inline constexpr std::string_view kThanks = "`f10:Your line is on the wall now.";
inline constexpr std::string_view kBusy = "`f12:The wall is busy just now; please try again later.";
inline constexpr std::string_view kBye = "`f7:Back to the BBS...";

}  // namespace oneliner::text
