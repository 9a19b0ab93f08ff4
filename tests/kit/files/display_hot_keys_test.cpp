// Display files: the hot keys that stop a display and become its result, typed before or
// during the display or at its more-prompt. Paging, nested displays and the state a
// display leaves behind are tested beside it.
#include "kit/files/display_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "kit/input/keys.h"
#include "kit/session/door_state.h"
#include "kit/session/open_session.h"
#include "tests/harness/door_session.h"
#include "tests/kit/files/paged_display.h"

namespace kovi {
namespace {

using paged_display::display;
using paged_display::display_result;
using paged_display::KeyAction;
using paged_display::Lines;
using paged_display::PagedSession;
using paged_display::Sim;

// ---- Hot keys and the result.

struct HotKeyCase {
  const char* title;
  std::string_view hot_keys;
  std::string_view typed;  // waiting when the display starts
  bool shown_whole;
  std::uint8_t result;
  friend void PrintTo(const HotKeyCase& c, std::ostream* os) { *os << c.title; }
};

class DisplayHotKeys : public ::testing::TestWithParam<HotKeyCase> {};

TEST_P(DisplayHotKeys, StopTheDisplayAndBecomeItsResult) {
  const HotKeyCase& c = GetParam();
  PagedSession p(Lines(1, 30), 24, {});
  static std::string typed;
  typed = c.typed;
  display = {std::string(c.hot_keys), false};
  EXPECT_EQ(p.s.Run([] {
    OpenSession();
    Sim().Line().Feed(typed);
    display_result = DisplayFile("PAGE", display.hot_keys, false);
    EXPECT_FALSE(PollInput()) << "nothing typed is left for the next read";
    EXPECT_TRUE(Door().HotKeys.empty());
    EXPECT_FALSE(Door().DisplayInProgress);
  }), 0);
  EXPECT_EQ(display_result, c.result);
  EXPECT_EQ(p.s.CallerGot().find(Lines(1, 30)) != std::string::npos, c.shown_whole);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DisplayHotKeys,
    ::testing::Values(HotKeyCase{"NoKeyShowsToTheEnd", "sS", "", true, 0},
                      HotKeyCase{"AKeyOutsideTheSetIsLost", "sS", "x", true, 0},
                      HotKeyCase{"AHotKeyStops", "sS", "xS", false, 'S'},
                      HotKeyCase{"ACursorKeyDoesNotStop", "sS", "\x1b[A", true, 0},
                      // Without a set nothing stops the display, but a key typed during it
                      // comes back as the result.
                      HotKeyCase{"AnEmptySetReturnsAKeyTypedMeanwhile", "", "q", true, 'q'},
                      HotKeyCase{"TheDoorsSpaceStops", " ", "a ", false, ' '},
                      // The set is empty once the hot key is taken: a key typed after it
                      // is taken as well and becomes the result.
                      HotKeyCase{"AKeyAfterTheHotKeyReplacesIt", "sS", "sq", false, 'q'}),
    [](const auto& p) { return std::string(p.param.title); });

TEST(DisplayHotKeys, AHotKeyTypedAtThePromptStopsTheNextPage) {
  // Enter and "s" at once: the page goes on, and the hot key stops it before the next
  // piece of the file.
  PagedSession p(Lines(1, 10), 5, {{"\rs"}});
  EXPECT_EQ(p.Show({"sS", true}), 's');
  EXPECT_NE(p.s.CallerGot().find(Lines(4, 4)), std::string::npos);
  EXPECT_EQ(p.s.CallerGot().find(Lines(5, 5)), std::string::npos);
}

// ---- A hot key typed while a long display goes out.

struct TypedDuringCase {
  const char* title;
  KeyAction keys;
  friend void PrintTo(const TypedDuringCase& c, std::ostream* os) { *os << c.title; }
};

class HotKeyTypedDuringTheDisplay : public ::testing::TestWithParam<TypedDuringCase> {};

// The keys come during a pause (Ctrl-W) in the middle of a piece, many pieces into the
// file: the key outside the set is lost, the hot key stops the output after the
// character that follows the pause, and what the driver still held of the display is
// dropped. The caller's bytes and the local screen stop at the same place, whichever side
// typed.
TEST_P(HotKeyTypedDuringTheDisplay, StopsTheOutputAfterTheNextCharacter) {
  const std::string lines = Lines(1, 400);
  constexpr std::size_t kPauseAt = 10 * 128 + 50;
  const std::string file = lines.substr(0, kPauseAt) + "\x17" + lines.substr(kPauseAt);
  PagedSession p(file, 24, {GetParam().keys});
  EXPECT_EQ(p.Show({"sS", false}), 's');
  const std::string got = p.s.CallerGot();
  const std::size_t start = got.find("Line 101");
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(got.substr(start), lines.substr(0, kPauseAt + 2));
  // The first key after the pause is taken (and lost) before "L", the hot key before "i".
  EXPECT_EQ(Sim().Console().RowText(22).substr(0, 9), "Line 233 ");
  EXPECT_EQ(Sim().Console().RowText(23).substr(0, 3), "Li ");
}

INSTANTIATE_TEST_SUITE_P(Sides, HotKeyTypedDuringTheDisplay,
                         ::testing::Values(TypedDuringCase{"AtTheLocalKeyboard", {"xs", false}},
                                           TypedDuringCase{"ByTheCaller", {"xs", true}}),
                         [](const auto& p) { return std::string(p.param.title); });

}  // namespace
}  // namespace kovi
