// The sysop's keys as the local keyboard gives them (an extended key is 0 and its scan
// code), and the door's wait for its own key after a handler has taken the sysop's.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kit/input/keys.h"
#include "kit/session/door_state.h"
#include "kit/session/open_session.h"
#include "kit/supervise/sysop_keys.h"

namespace kovi::sysop_keys {

inline std::string Ext(std::uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }
inline const std::string kAltS = Ext(scan::kAltS);
inline const std::string kAltO = Ext(scan::kAltO);

inline constexpr std::uint8_t kDoorColour = 0x1E;

// The door waits for a key; the handler must take exactly its own keys and leave the
// door's colour as it was, so the "x" typed after them is the door's next key.
inline void WaitForTheDoorsKey() {
  OpenSession();
  TextAttr() = kDoorColour;
  EXPECT_EQ(GetKey(), 'x');
  EXPECT_EQ(TextAttr(), kDoorColour);
}

}  // namespace kovi::sysop_keys
