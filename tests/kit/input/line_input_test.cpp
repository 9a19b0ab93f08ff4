// A line the caller types: echoed as it comes, Backspace taking the last character back,
// Enter ending it, and nothing beyond the length or outside the printable characters.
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
                      LineCase{"ControlKeysAndDeleteAreIgnored", "a\x07\x7f\tb\r", 20, "ab", "ab\r\n"},
                      LineCase{"CursorKeysAreIgnored", "a\x1b[Ab\r", 20, "ab", "ab\r\n"}),
    [](const ::testing::TestParamInfo<LineCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kovi
