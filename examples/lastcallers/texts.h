// The door's texts. Colours are set by name (kovi::Colour) in door.cpp; these are the
// words.
#pragma once

namespace lastcallers::text {

inline constexpr const char* kTitle = "Last callers";
inline constexpr const char* kHeads = "When            Node  Caller                     From";
inline constexpr const char* kNobodyElse = "You are the first caller here.";
inline constexpr const char* kUnknownPlace = "-";
inline constexpr const char* kBusy = "The list of callers is busy; your call is not on it this time.";
inline constexpr const char* kKeys = "PgUp/PgDn or the cursor keys turn the page; Enter or Esc leaves.";
inline constexpr const char* kBye = "Thanks for calling, ";

}  // namespace lastcallers::text
