// Display files: paging with the more-prompt, and a file that cannot be read. The hot keys,
// nested displays and the state a display leaves behind are tested beside it; which file a
// screen name finds is in display_search_test.cpp.
#include "kit/files/display_file.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "kit/files/display_paging.h"
#include "kit/session/open_session.h"
#include "tests/harness/door_session.h"
#include "tests/kit/files/paged_display.h"

namespace kovi {
namespace {

using paged_display::colour_after;
using paged_display::Count;
using paged_display::CountFollowed;
using paged_display::KeyAction;
using paged_display::kPageColour;
using paged_display::kPrompt;
using paged_display::Lines;
using paged_display::PagedSession;
using testing::DoorSession;

// ---- Paging.

const std::string kErase = [] {
  std::string e;
  for (int i = 0; i < 20; ++i) e += "\b \b";
  return e;
}();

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
