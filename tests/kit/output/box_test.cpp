// Boxes in whole sessions: the frame, its title and its blanked inside, as the caller's
// terminal shows them (ANSI, AVATAR and plain) and on the local console.
#include <kovi/box.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "kit/output/text_output.h"
#include "kit/session/open_session.h"
#include "tests/harness/caller_screen.h"
#include "tests/harness/caller_terminal.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::CallerOn;
using testing::CallerScreen;
using testing::Terminal;
using testing::DoorSession;

Box box_drawn;

struct BoxCase {
  const char* title;
  Terminal terminal;
  Box box;
  std::vector<std::string> rows;  // from the box's top row down, as shown
  friend void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.title; }
};

class BoxDrawn : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxDrawn, ShowsTheFrameOnBothScreens) {
  const BoxCase& c = GetParam();
  DoorSession s;
  CallerOn(s, c.terminal);
  box_drawn = c.box;
  EXPECT_EQ(s.Run([] {
    OpenSession();
    DoorWrite("above");  // row 1 holds text the box leaves alone
    DrawBox(box_drawn);
  }), 0);
  const CallerScreen caller(s.CallerGot());
  EXPECT_EQ(caller.Row(1), "above");
  EXPECT_EQ(s.ScreenRow(1), "above");
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    const int y = c.box.y + static_cast<int>(i);
    EXPECT_EQ(caller.Row(y), c.rows[i]) << "caller's row " << y;
    EXPECT_EQ(s.ScreenRow(y), c.rows[i]) << "local row " << y;
  }
  EXPECT_EQ(caller.Row(c.box.y + static_cast<int>(c.rows.size())), "");
  if (c.terminal != Terminal::Plain) {
    EXPECT_EQ(caller.X(), c.box.x + 1);
    EXPECT_EQ(caller.Y(), c.box.y + 1);
  }
}

Box At(std::uint8_t x, std::uint8_t y, std::uint8_t w, std::uint8_t h, BoxLines lines, std::string_view title = {}) {
  Box b;
  b.x = x;
  b.y = y;
  b.width = w;
  b.height = h;
  b.lines = lines;
  b.title = title;
  return b;
}

const std::vector<std::string> kSingleWithTitle = {
    "  \xDA\xC4\xC4 Hi \xC4\xC4\xBF", "  \xB3        \xB3", "  \xB3        \xB3", "  \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9"};
const std::vector<std::string> kDouble = {"\xC9\xCD\xCD\xCD\xBB", "\xBA   \xBA", "\xC8\xCD\xCD\xCD\xBC"};
const std::vector<std::string> kAscii = {"    +-- `a` --+", "    |         |", "    +---------+"};

INSTANTIATE_TEST_SUITE_P(
    Table, BoxDrawn,
    ::testing::Values(BoxCase{"AnsiSingleTitled", Terminal::Ansi, At(3, 2, 10, 4, BoxLines::Single, "Hi"), kSingleWithTitle},
                      BoxCase{"AvatarSingleTitled", Terminal::Avatar, At(3, 2, 10, 4, BoxLines::Single, "Hi"),
                              kSingleWithTitle},
                      BoxCase{"PlainSingleTitled", Terminal::Plain, At(3, 2, 10, 4, BoxLines::Single, "Hi"),
                              kSingleWithTitle},
                      BoxCase{"AnsiDouble", Terminal::Ansi, At(1, 5, 5, 3, BoxLines::Double), kDouble},
                      BoxCase{"PlainDouble", Terminal::Plain, At(1, 5, 5, 3, BoxLines::Double), kDouble},
                      // A title is literal text: its back-quotes show, they start no code.
                      BoxCase{"AnsiAsciiLiteralTitle", Terminal::Ansi, At(5, 3, 11, 3, BoxLines::Ascii, "`a`"), kAscii},
                      BoxCase{"AvatarAscii", Terminal::Avatar, At(5, 3, 11, 3, BoxLines::Ascii, "`a`"), kAscii},
                      // A title too long for the box is cut to leave a line at each end.
                      BoxCase{"TitleCut", Terminal::Ansi, At(1, 2, 8, 2, BoxLines::Ascii, "Very long title"),
                              {"+- Ve -+", "+------+"}},
                      // A control character in a title is left out and takes no room.
                      BoxCase{"TitleControlLeftOut", Terminal::Plain, At(1, 2, 10, 2, BoxLines::Ascii, "A\x01" "B"),
                              {"+-- AB --+", "+--------+"}}),
    [](const auto& p) { return std::string(p.param.title); });

}  // namespace
}  // namespace kovi
