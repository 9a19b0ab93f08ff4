// Display files: the state a display leaves behind, whether it ends at the more-prompt or
// finds no file, and a display nested in another, which leaves the outer one's hot keys,
// keys and page counters alone. Paging and the hot keys are tested beside it.
#include "kit/files/display_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/input/keys.h"
#include "kit/session/door_state.h"
#include "kit/session/open_session.h"
#include "tests/harness/door_session.h"
#include "tests/kit/files/paged_display.h"

namespace kovi {
namespace {

using paged_display::Count;
using paged_display::CountFollowed;
using paged_display::display_result;
using paged_display::kPrompt;
using paged_display::Lines;
using paged_display::PagedSession;
using paged_display::Sim;
using testing::DoorSession;

TEST(DisplayState, AStopAtThePromptEndsTheDisplayAsAnOutermostOne) {
  PagedSession p(Lines(1, 10), 5, {{"n"}});
  EXPECT_EQ(p.s.Run([] {
    OpenSession();
    Door().HotKeys = "old";
    EXPECT_EQ(DisplayFile("PAGE", "sS", true), 2);
    EXPECT_FALSE(Door().DisplayInProgress);
    EXPECT_TRUE(Door().HotKeys.empty());
    EXPECT_TRUE(Door().DisplayPaging);
  }), 0);
}

TEST(DisplayState, NoFileFoundLeavesTheDisplayStateAsItWas) {
  for (bool in_progress : {false, true}) {
    DoorSession s;
    s.Install();
    static bool entry;
    entry = in_progress;
    EXPECT_EQ(s.Run([] {
      OpenSession();
      Door().DisplayInProgress = entry;
      Door().HotKeys = "kept";
      Sim().TypeNow("k");
      EXPECT_EQ(DisplayFile("MISSING", "sS", true), 1);
      EXPECT_EQ(Door().DisplayInProgress, entry);
      EXPECT_EQ(Door().HotKeys, "kept");
      EXPECT_TRUE(Door().DisplayPaging);
      EXPECT_EQ(GetKey(), 'k');
    }), 0);
    EXPECT_EQ(s.CallerGot(), "");
  }
}

TEST(DisplayState, ANestedDisplayLeavesTheOuterDisplaysHotKeysAndKeysAlone) {
  PagedSession p(Lines(1, 3), 24, {});
  EXPECT_EQ(p.s.Run([] {
    OpenSession();
    Door().DisplayInProgress = true;  // an outer display is under way with its own set
    Door().HotKeys = "zZ";
    EXPECT_EQ(DisplayFile("PAGE", "sS", false), 0);
    EXPECT_EQ(Door().HotKeys, "zZ") << "its own set is not installed";
    // The outer display's hot key stops the nested one too, but stays for the outer one.
    Sim().TypeNow("z");
    EXPECT_EQ(DisplayFile("PAGE", "", false), 0) << "no hot key result";
    EXPECT_EQ(Door().HotKeys, std::string_view("\0zZ", 3));
    EXPECT_TRUE(Door().DisplayInProgress);
    EXPECT_EQ(GetKey(), 'z') << "nothing is flushed";
  }), 0);
  EXPECT_EQ(Count(p.s.CallerGot(), Lines(1, 3)), 1u);
}

// A sysop key at the outer display's prompt shows another screen inside it. The inner
// display counts its own lines; the outer one's next page is still a whole page.
TEST(DisplayState, ADisplayInsideAnotherKeepsTheOuterCounters) {
  constexpr std::uint8_t kAltA = 30;
  const std::string alt_a = std::string("\0", 1) + static_cast<char>(kAltA);
  PagedSession p(Lines(1, 8), 5, {{alt_a}, {"\r"}, {"\r"}});
  p.s.WriteFile(p.s.NodeDir() / "INNER.ASC", "Inner 1\r\nInner 2\r\nInner 3\r\n");
  static std::uint8_t inner_result;
  EXPECT_EQ(p.s.Run([] {
    OpenSession();
    Door().SysopKeyHooks[kAltA] = [] {
      inner_result = DisplayFile("INNER", "", true);
      EXPECT_TRUE(Door().DisplayInProgress);
    };
    display_result = DisplayFile("PAGE", "sS", true);
  }), 0);
  EXPECT_EQ(inner_result, 0);
  EXPECT_EQ(display_result, 0);
  const std::string got = p.s.CallerGot();
  EXPECT_NE(got.find("Inner 3\r\n"), std::string::npos);
  EXPECT_EQ(CountFollowed(got, Lines(5, 8), kPrompt), 1u) << got;
  EXPECT_EQ(Count(got, kPrompt), 2u);
}

}  // namespace
}  // namespace kovi
