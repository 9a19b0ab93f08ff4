// The door text device passes plain text on in runs: whatever the places where a write
// is cut, a display code, a macro or an AVATAR command at a run's edge or across two
// writes gives the caller the same bytes and the local screen the same cells as the text
// written whole, and as the text written a character at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "tests/kit/output/emulation_rig.h"

namespace kovi {
namespace {

using testing::EmulationRig;
using testing::Visible;

// Plain runs around everything the stages act on: codes (a move, a colour, a rejected
// one, a doubled back-quote), control characters with an action (the bell, Ctrl-Z),
// AVATAR commands (an attribute, a repeat, a move, a clear to the line end), a form
// feed, ANSI sequences, and control characters that go straight through.
const std::string kRichText = std::string("ab`G10,5:cd`F14:efg``h`Q1i\x07jk\x1Al") +
                              "\x16\x01\x1Emno\x19*\x05pq\x16\x08\x03\x07rs\x16\x07t" + "\x1b[1;31muv\x1b[2Cw\r\n" +
                              "x\x0Cyz\tA\x08" "B`E:C\x16\x03" "D`X+3:E``";

struct Outcome {
  std::string sent;
  std::vector<std::uint8_t> cells;
  int x = 0;
  int y = 0;
  std::uint8_t attr = 0;
};

enum class Caller : std::uint8_t { Ansi, Avatar };

// The text written as the writes given, each a write statement of its own.
Outcome Written(Caller caller, const std::vector<std::string>& writes, bool hot_keys) {
  EmulationRig rig;
  Door().AnsiMode = true;
  Door().AvatarMode = caller == Caller::Avatar;
  if (hot_keys) Door().HotKeys = "sS";  // watched, and never typed
  for (const std::string& write : writes) DoorWrite(write);
  Outcome o;
  o.sent = rig.Sent();
  o.cells.assign(rig.Screen().Memory().begin(), rig.Screen().Memory().end());
  o.x = DoorWhereX();
  o.y = DoorWhereY();
  o.attr = TextAttr();
  return o;
}

void ExpectSame(const Outcome& got, const Outcome& whole, const std::string& how) {
  EXPECT_EQ(got.sent, whole.sent) << how;
  EXPECT_TRUE(got.cells == whole.cells) << how;
  EXPECT_EQ(got.x, whole.x) << how;
  EXPECT_EQ(got.y, whole.y) << how;
  EXPECT_EQ(got.attr, whole.attr) << how;
}

TEST(TextRuns, AWriteCutAnywhereGivesTheSameBytesAndCellsAsTheWholeText) {
  for (const Caller caller : {Caller::Ansi, Caller::Avatar}) {
    for (const bool hot_keys : {false, true}) {
      const std::string how = std::string(caller == Caller::Ansi ? "ANSI" : "AVATAR") +
                              (hot_keys ? ", hot keys watched" : "");
      const Outcome whole = Written(caller, {kRichText}, hot_keys);
      // The text did what it says: the codes acted and were not shown; of the back-quotes
      // only the rejected code's and one of each doubled pair reached the caller.
      EXPECT_EQ(std::count(whole.sent.begin(), whole.sent.end(), '`'), 3) << how << ": " << whole.sent;
      EXPECT_EQ(whole.sent.find("`G"), std::string::npos) << how;
      EXPECT_NE(whole.sent.find("<07>"), std::string::npos) << how;
      ASSERT_EQ(whole.cells.size(), 4000u);
      for (std::size_t cut = 1; cut < kRichText.size(); ++cut) {
        ExpectSame(Written(caller, {kRichText.substr(0, cut), kRichText.substr(cut)}, hot_keys), whole,
                   how + ", cut at " + std::to_string(cut));
      }
      std::vector<std::string> one_by_one;
      for (char ch : kRichText) one_by_one.emplace_back(1, ch);
      ExpectSame(Written(caller, one_by_one, hot_keys), whole, how + ", a character at a time");
    }
  }
}

// A write longer than a piece goes in pieces of 128 characters: codes and commands that
// straddle a piece's end are collected across it as across two writes.
TEST(TextRuns, ALongWriteIsTheSameAsItsPiecesWrittenAlone) {
  std::string text;
  while (text.size() < 600) text += kRichText;
  for (const std::size_t shift : {0u, 1u, 5u, 13u, 40u}) {
    const std::string shifted = std::string(shift, '.') + text;
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < shifted.size(); at += 128) pieces.push_back(shifted.substr(at, 128));
    ExpectSame(Written(Caller::Avatar, {shifted}, false), Written(Caller::Avatar, pieces, false),
               "shifted by " + std::to_string(shift));
  }
}

}  // namespace
}  // namespace kovi
