// A line the caller types: echoed as it comes, Backspace taking the last character back,
// Enter ending it, and nothing beyond the length or below a blank; and such a text shown
// again as it was typed.
#include <gtest/gtest.h>

#include <string>

#include "kit/input/keys.h"
#include "kit/input/line_input.h"
#include "kit/output/text_output.h"
#include "kit/session/halt.h"
#include "kit/session/open_session.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;

std::string line_read;
std::size_t echo_start = 0;
DoorSession* session = nullptr;

struct LineCase {
  const char* name;
  std::string typed;
  std::uint8_t max_length;
  std::string line;
  std::string echo;  // what the caller sees from the first key to the end of the line
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineInput : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineInput, EchoesAndEditsTheLine) {
  DoorSession s;
  session = &s;
  s.RemoteCaller();
  s.Install();
  s.Sim().CallerTypes(GetParam().typed, 500);
  static std::uint8_t max_length;
  max_length = GetParam().max_length;
  EXPECT_EQ(s.Run([] {
    OpenSession();
    DoorWrite(">");
    KitDelay(200);  // lets the prompt leave before the first key comes
    echo_start = session->CallerGot().size();
    line_read = ReadInputLine(max_length).str();
    DoorWrite("<");
    KitDelay(200);
    Halt(0);
  }),
            0);
  EXPECT_EQ(line_read, GetParam().line);
  std::string got = s.CallerGot().substr(echo_start);
  EXPECT_EQ(got.substr(0, got.find('<')), GetParam().echo);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LineInput,
    ::testing::Values(LineCase{"Plain", "hello\r", 20, "hello", "hello\r\n"},
                      LineCase{"Empty", "\r", 20, "", "\r\n"},
                      LineCase{"BackspaceTakesBack", "hex\blp\r", 20, "help", "hex\b \blp\r\n"},
                      LineCase{"BackspaceOnEmptyLineDoesNothing", "\b\bok\r", 20, "ok", "ok\r\n"},
                      LineCase{"KeysBeyondTheLengthAreIgnored", "abcdef\r", 3, "abc", "abc\r\n"},
                      LineCase{"ControlKeysAreIgnored", "a\x07\tb\r", 20, "ab", "ab\r\n"},
                      LineCase{"BackQuoteIsEchoedAsNoCode", "`b\r", 20, "`b", "`b\r\n"},
                      LineCase{"CursorKeysAreIgnored", "a\x1b[Ab\r", 20, "ab", "ab\r\n"}),
    [](const ::testing::TestParamInfo<LineCase>& p) { return std::string(p.param.name); });

TEST(LiteralText, DoublesBackQuotesAndDropsControlCharacters) {
  struct Case {
    std::string text, shown;
  };
  for (const Case& c : {Case{"plain words", "plain words"}, Case{"`f8:red", "``f8:red"},
                        Case{"a\x06" "Bb\x0b" "Cc\x16\x01\x1b[2J", "aBbCc[2J"}, Case{"", ""}}) {
    EXPECT_EQ(LiteralText(c.text), c.shown) << c.text;
  }
}

// What the wall of a door shows of another caller's text is that text, not what its
// codes would do.
TEST(LiteralText, IsShownOnTheCallersScreenAsTyped) {
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  s.Run([] {
    OpenSession();
    DoorWrite(LiteralText("say `f8:hi ``"));
  });
  EXPECT_NE(s.CallerGot().find("say `f8:hi ``"), std::string::npos);
}

}  // namespace
}  // namespace kovi
