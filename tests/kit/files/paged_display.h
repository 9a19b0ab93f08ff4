// A display file shown in a session of an ANSI caller: the file PAGE.ASC in the current
// directory, keys scripted at the local keyboard or from the caller, and what the display
// returned and left behind; with counts of what the caller got.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/files/display_file.h"
#include "kit/session/door_state.h"
#include "kit/session/open_session.h"
#include "platform/sim/sim_platform.h"
#include "tests/harness/door_session.h"

namespace kovi::paged_display {

inline platform::SimPlatform& Sim() { return static_cast<platform::SimPlatform&>(Host()); }

inline std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// How often `first` is followed by `then` with at most a colour change between them (the
// prompt sets its own colour and puts the earlier one back).
inline std::size_t CountFollowed(const std::string& text, const std::string& first, const std::string& then) {
  constexpr std::size_t kColourChange = 16;
  std::size_t n = 0;
  for (auto at = text.find(first); at != std::string::npos; at = text.find(first, at + 1)) {
    std::size_t after = at + first.size();
    std::size_t next = text.find(then, after);
    if (next != std::string::npos && next - after <= kColourChange) ++n;
  }
  return n;
}

inline constexpr char kPrompt[] = "Continue? [Yes/no/=]";

inline std::string Lines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "Line " + std::to_string(100 + i) + "\r\n";
  return text;
}

// One scripted key action: local keys, or bytes from the caller.
struct KeyAction {
  std::string_view bytes;
  bool caller = false;
};

struct Display {
  std::string hot_keys;
  bool paging = true;
};
inline Display display;
inline std::uint8_t display_result;

// The colour the display starts in, which the prompt puts back after itself.
inline constexpr std::uint8_t kPageColour = 0x1E;
inline std::uint8_t colour_after;

inline void ShowPage() {
  OpenSession();
  TextAttr() = kPageColour;
  display_result = DisplayFile("PAGE", display.hot_keys, display.paging);
  colour_after = TextAttr();
}

// A session of an ANSI caller with a screen of `screen_length` lines and the file
// PAGE.ASC in the current directory.
struct PagedSession {
  testing::DoorSession s;
  PagedSession(const std::string& file, std::uint16_t screen_length, const std::vector<KeyAction>& keys) {
    s.RemoteCaller();
    Set(s.exit_info, exit_info::UserScreenLength, screen_length);
    s.Install();
    s.WriteFile(s.NodeDir() / "PAGE.ASC", file);
    for (const KeyAction& k : keys) {
      if (k.bytes.empty()) continue;
      if (k.caller) {
        s.Sim().CallerTypes(k.bytes, 100);
      } else {
        s.Sim().Keys(k.bytes, 100);
      }
    }
  }
  std::uint8_t Show(const Display& d) {
    display = d;
    EXPECT_EQ(s.Run(ShowPage), 0);
    return display_result;
  }
};

}  // namespace kovi::paged_display
