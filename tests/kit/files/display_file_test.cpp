// Display files: paging with the more-prompt, hot keys, nested displays and the state a
// display leaves behind. Which file a screen name finds is in display_search_test.cpp.
#include "kit/files/display_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "kit/files/display_paging.h"
#include "kit/input/keys.h"
#include "kit/session/door_state.h"
#include "kit/session/open_session.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;

platform::SimPlatform& Sim() { return static_cast<platform::SimPlatform&>(Host()); }

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// How often `first` is followed by `then` with at most a colour change between them (the
// prompt sets its own colour and puts the earlier one back).
std::size_t CountFollowed(const std::string& text, const std::string& first, const std::string& then) {
  constexpr std::size_t kColourChange = 16;
  std::size_t n = 0;
  for (auto at = text.find(first); at != std::string::npos; at = text.find(first, at + 1)) {
    std::size_t after = at + first.size();
    std::size_t next = text.find(then, after);
    if (next != std::string::npos && next - after <= kColourChange) ++n;
  }
  return n;
}

// ---- Paging.

constexpr char kPrompt[] = "Continue? [Yes/no/=]";
const std::string kErase = [] {
  std::string e;
  for (int i = 0; i < 20; ++i) e += "\b \b";
  return e;
}();

std::string Lines(int from, int to) {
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
Display display;
std::uint8_t display_result;

// The colour the display starts in, which the prompt puts back after itself.
constexpr std::uint8_t kPageColour = 0x1E;
std::uint8_t colour_after;

void ShowPage() {
  OpenSession();
  TextAttr() = kPageColour;
  display_result = DisplayFile("PAGE", display.hot_keys, display.paging);
  colour_after = TextAttr();
}

// A session of an ANSI caller with a screen of `screen_length` lines and the file
// PAGE.ASC in the current directory.
struct PagedSession {
  DoorSession s;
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

struct PromptCase {
  const char* title;
  KeyAction keys[6];  // up to the first empty one
  std::size_t prompts;
  int last_line;  // the last line of the file the caller got
  std::uint8_t result;
  friend void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.title; }
};

class MorePrompt : public ::testing::TestWithParam<PromptCase> {};

// Ten lines on a screen of 5: a page holds 4 lines before the prompt.
TEST_P(MorePrompt, AnswersAtTheEndOfEachPage) {
  const PromptCase& c = GetParam();
  PagedSession p(Lines(1, 10), 5, {std::begin(c.keys), std::end(c.keys)});
  EXPECT_EQ(p.Show({"sS", true}), c.result);
  const std::string got = p.s.CallerGot();
  EXPECT_EQ(Count(got, kPrompt), c.prompts);
  EXPECT_EQ(CountFollowed(got, kPrompt, kErase), c.prompts) << "each prompt is erased";
  EXPECT_EQ(CountFollowed(got, Lines(1, 4), kPrompt), 1u) << "the first page ends with the first prompt";
  EXPECT_EQ(colour_after, kPageColour);
  EXPECT_NE(got.find(Lines(c.last_line, c.last_line)), std::string::npos);
  EXPECT_EQ(got.find(Lines(c.last_line + 1, c.last_line + 1)), std::string::npos);
  EXPECT_TRUE(p.s.Sim().ScriptDone());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MorePrompt,
    ::testing::Values(PromptCase{"EnterContinues", {{"\r"}, {"\r"}}, 2, 10, 0},
                      PromptCase{"TheContinueKeyInEitherCase", {{"y"}, {"Y"}}, 2, 10, 0},
                      PromptCase{"NonStopShowsTheRest", {{"="}}, 1, 10, 0},
                      PromptCase{"TheStopKeyStops", {{"n"}}, 1, 4, 2},
                      PromptCase{"StopOnTheSecondPage", {{"\r"}, {"N"}}, 2, 8, 2},
                      // Other keys, hot keys, cursor and function keys wait on.
                      PromptCase{"OtherKeysAreIgnored",
                                 {{"x"}, {"s"}, {"\x1b[A", true}, {std::string_view("\0;", 2), true},
                                  {std::string_view("\0G", 2)}, {"n"}},
                                 1, 4, 2}),
    [](const auto& p) { return std::string(p.param.title); });

TEST(DisplayPaging, AFormFeedStartsTheCountAfresh) {
  // Two lines, a form feed, then a whole page of 5 counted from 0.
  PagedSession p("A\r\nB\r\n\fC\r\nD\r\nE\r\nF\r\nG\r\nH\r\n", 5, {{"\r"}});
  EXPECT_EQ(p.Show({"", true}), 0);
  EXPECT_EQ(CountFollowed(p.s.CallerGot(), "F\r\nG\r\n", kPrompt), 1u) << p.s.CallerGot();
  EXPECT_EQ(Count(p.s.CallerGot(), kPrompt), 1u);
}

TEST(DisplayPaging, WithoutPagingOrRoomForAPageTheFileGoesOutWhole) {
  struct Case {
    bool paging;
    std::uint16_t screen_length;
  };
  const std::string file = Lines(1, 60);  // several pieces of 128 bytes
  for (Case c : {Case{false, 24}, Case{true, 1}, Case{true, 0}}) {
    PagedSession p(file, c.screen_length, {});
    EXPECT_EQ(p.Show({"sS", c.paging}), 0);
    EXPECT_NE(p.s.CallerGot().find(file), std::string::npos) << c.screen_length;
    EXPECT_EQ(Count(p.s.CallerGot(), kPrompt), 0u);
  }
}

TEST(DisplayPaging, CountsLinesAsTheCallersScreenWrapsThem) {
  struct Case {
    std::string bytes;
    std::uint16_t line;
    std::uint16_t column;
  };
  for (const Case& c : {Case{std::string(79, 'x') + "\r\n", 3, 0}, Case{std::string(78, 'x') + "\r\n", 2, 1},
                        Case{"ab\b\b\bc", 1, 2}, Case{"\a\a", 1, 1}, Case{"ab\r\nc\f", 0, 0}}) {
    PageCounters counters;
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(WalkPage(counters, bytes, 25), c.bytes.size());
    EXPECT_EQ(counters.line, c.line) << c.bytes;
    EXPECT_EQ(counters.column, c.column) << c.bytes;
  }
}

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

// ---- State left behind.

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

// ---- Failures.

TEST(DisplayFailure, AReadErrorIsARunTimeFailure) {
  DoorSession s;
  s.Install();
  // Reading the process's own memory at offset 0 fails with an I/O error.
  EXPECT_EQ(s.Run([] {
    OpenSession();
    DisplayFile("/proc/self/mem", "", false);
  }), 100);
  EXPECT_NE(s.LogText().find("Runtime error 100 at "), std::string::npos) << s.LogText();
}

}  // namespace
}  // namespace kovi
