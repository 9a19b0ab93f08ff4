// The door's own files beside the program: its screens and the rules it pages through.
// The session shows them and the set-up check looks for them by these names.
#pragma once

#include <array>
#include <string_view>

namespace norvel {

inline constexpr std::string_view kIntroScreen = "norvel.ans";
inline constexpr std::string_view kAcceptScreen = "ask1.ans";
inline constexpr std::string_view kHiddenScreen = "ask2.ans";
inline constexpr std::array kScreens = {kIntroScreen, kAcceptScreen, kHiddenScreen};
inline constexpr std::string_view kRulesFile = "NORVEL.TXT";

}  // namespace norvel
