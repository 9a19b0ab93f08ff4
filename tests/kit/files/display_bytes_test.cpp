// The exact bytes a rich display file gives the caller and the local screen: ANSI
// sequences, AVATAR commands, display codes, macros, a nested display and paging, for each
// kind of terminal. The expected output is kept as readable text in golden/ (checked by
// eye when it was taken): the caller's bytes escaped, a line to each line end, and the
// screens as rows of characters with their attributes. Any change of output, however
// small, shows as a difference of lines; KOVI_UPDATE_GOLDENS=1 writes the files anew for
// a change that is meant.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "kit/files/display_file.h"
#include "kit/session/door_state.h"
#include "kit/session/open_session.h"
#include "tests/harness/door_session.h"
#include "tests/harness/golden.h"

namespace kovi {
namespace {

using platform::ConsoleGrid;
using testing::DoorSession;

const std::filesystem::path kGoldenDir = std::filesystem::path(KOVI_SOURCE_DIR) / "tests/kit/files/golden";

std::string LongScreen() {
  std::string text = "\x1b[2J\x1b[H\x1b[1;33;44mTitle\x1b[0m \x0b[1Ehex colour\x1b[K\r\n";
  text += "\x1b[5C\x1b[1;31mright\x1b[2Dback\x1b[3;10Hat 3,10\x1b[s\x1b[12;1Hrow 12\x1b[u saved\r\n";
  text += "\x16\x01\x1e avatar attr \x16\x02" "blink\x16\x08\x05\x14pos\x16\x07\x19*\x0a stars\r\n";
  text += "\x16\x19\x03" "ab-\x04 pattern \x16\x09ins\x16\x0e del\x16\x03\x16\x04\x16\x05\x16\x06 moves\r\n";
  text += "\x16\x0c\x1f\x03\x05 area \x16\x0d\x2e#\x02\x04 fill \x16\x0a\x01\x01\x01\x05\x50 up\x16\x0b\x01\x01\x01\x05\x50\r\n";
  text += "codes `F14:fg `B2:bg `H:high `L:low `A31:attr `X5:col `Y7:row `G10,8:go `D=5:rep `E:\r\n";
  text += "`C:centred ``quote `Q: not a code `Fx: `123 tail\r\n";
  text += "macros \x06" "A name \x06O sec \x0bO limit \x0bR baud \x06" "W first \x0b]001 text \x0b!NESTED| after\r\n";
  text += "\x16\x7f not avatar \x0c cleared\r\n";
  for (int i = 1; i <= 30; ++i) text += "\x1b[" + std::to_string(30 + i % 8) + "mline " + std::to_string(i) + "\x1b[0m\r\n";
  return text + "\x1a";
}

struct BytesCase {
  const char* title;
  const char* golden;  // the golden files: golden/NAME.caller and golden/NAME.screen
  bool remote;
  std::uint8_t attributes;   // ANSI 0x08
  std::uint8_t attributes2;  // AVATAR 0x02
  const char* hot_keys;      // a key of the set stops the display; none is pressed
  friend void PrintTo(const BytesCase& c, std::ostream* os) { *os << c.title; }
};

class DisplayBytes : public ::testing::TestWithParam<BytesCase> {};

// The local screen with its cursor and attribute, as the display left it: the grid's
// bytes, then the cursor's column and row and the text attribute.
std::string ScreenNow() {
  const ConsoleGrid& console = LocalScreen();
  const auto memory = console.Memory();
  std::string screen(reinterpret_cast<const char*>(memory.data()), memory.size());
  screen += static_cast<char>(console.WhereX());
  screen += static_cast<char>(console.WhereY());
  screen += static_cast<char>(console.text_attr);
  return screen;
}

std::string Hex(unsigned value) {
  char hex[4];
  std::snprintf(hex, sizeof hex, "%02X", value & 0xFFu);
  return hex;
}

std::string RowNumber(std::size_t row) {
  char number[8];
  std::snprintf(number, sizeof number, "%02zu", row);
  return number;
}

// A character on the screen as text: printable ASCII as it is (a backslash doubled), any
// other byte as \xNN.
std::string CellText(std::uint8_t c) {
  if (c == '\\') return "\\\\";
  if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
  return "\\x" + Hex(c);
}

// A screen as ScreenNow took it, as text: the cursor and the attribute, then each row's
// characters between bars and beneath them its attributes as runs ("1E x5, 07 x75").
std::string ScreenText(std::string_view snapshot) {
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(snapshot[at]); };
  const auto cell = [](int row, int column) { return 2 * static_cast<std::size_t>(row * ConsoleGrid::kCols + column); };
  constexpr std::size_t grid = ConsoleGrid::kBytes;
  std::string out = "cursor " + std::to_string(byte(grid)) + "," + std::to_string(byte(grid + 1)) + ", attribute " +
                    Hex(byte(grid + 2)) + "\n";
  for (int row = 0; row < ConsoleGrid::kRows; ++row) {
    std::string text;
    std::string runs;
    for (int column = 0; column < ConsoleGrid::kCols;) {
      const std::uint8_t attribute = byte(cell(row, column) + 1);
      int length = 0;
      for (; column < ConsoleGrid::kCols && byte(cell(row, column) + 1) == attribute; ++column, ++length) {
        text += CellText(byte(cell(row, column)));
      }
      runs += (runs.empty() ? "" : ", ") + Hex(attribute) + " x" + std::to_string(length);
    }
    out += RowNumber(static_cast<std::size_t>(row) + 1) + " |" + text + "|\n   " + runs + "\n";
  }
  return out;
}

std::string screens;  // as ScreenNow took them after the display without paging, then with it
std::string_view hot_keys;

void ShowRich() {
  OpenSession();
  DisplayFile("RICH", hot_keys, false);
  screens = ScreenNow();
  DisplayFile("RICH", hot_keys, true);
  screens += ScreenNow();
}

TEST_P(DisplayBytes, ARichFileGivesTheSameBytesAsBefore) {
  const BytesCase& c = GetParam();
  DoorSession s;
  if (c.remote) s.RemoteCaller(38400, c.attributes);
  Set(s.exit_info, exit_info::UserAttributes, c.attributes);
  Set(s.exit_info, exit_info::UserAttributes2, c.attributes2);
  Set(s.exit_info, exit_info::UserName, "Ada Lovelace");
  Set(s.exit_info, exit_info::UserSecurity, 20);
  Set(s.exit_info, exit_info::TimeLimit, 60);
  Set(s.exit_info, exit_info::UserScreenLength, 20);
  s.Install();
  s.WriteFile(s.NodeDir() / "RICH.ANS", LongScreen());
  s.WriteFile(s.NodeDir() / "NESTED.ANS", "\x1b[1;32m[nested]\x1b[0m");
  s.WriteFile(s.NodeDir() / "RICH.AVT", LongScreen());
  s.WriteFile(s.NodeDir() / "NESTED.AVT", "\x16\x01\x0a[nested]\x16\x01\x07");
  s.WriteFile(s.NodeDir() / "RICH.ASC", LongScreen());
  s.WriteFile(s.NodeDir() / "NESTED.ASC", "[nested]");
  // Enter at the more-prompts of the paged showing.
  for (int i = 0; i < 6; ++i) {
    if (c.remote) {
      s.Sim().CallerTypes("\r", 200);
    } else {
      s.Sim().Keys("\r", 200);
    }
  }

  hot_keys = c.hot_keys;
  EXPECT_EQ(s.Run(ShowRich), 0);
  const std::string got = s.CallerGot();
  if (c.remote) {
    testing::ExpectMatchesGolden(kGoldenDir / (std::string(c.golden) + ".caller"), testing::EscapedBytes(got));
  } else {
    EXPECT_EQ(got, "") << "a local session sends nothing to a line";
  }
  constexpr std::size_t one = ConsoleGrid::kBytes + 3;
  ASSERT_EQ(screens.size(), 2 * one);
  const std::string_view taken(screens);
  std::string screen_text = "after the display without paging: " + ScreenText(taken.substr(0, one)) +
                            "after the display with paging: " + ScreenText(taken.substr(one));
  // The pages of a local session are seen on the local screen only: the text of each as
  // it stood when Enter was pressed at its prompt.
  for (const platform::SimPlatform::ScreenText& rows : s.Sim().ScreensAtKeys()) {
    screen_text += "as a key was typed:\n";
    for (std::size_t row = 0; row < rows.size(); ++row) {
      std::string text;
      for (char ch : rows[row]) text += CellText(static_cast<std::uint8_t>(ch));
      screen_text += RowNumber(row + 1) + " |" + text + "|\n";
    }
  }
  testing::ExpectMatchesGolden(kGoldenDir / (std::string(c.golden) + ".screen"), screen_text);
}

// Hot keys watched, none of them pressed, change nothing: those cases share the files.
INSTANTIATE_TEST_SUITE_P(EveryTerminal, DisplayBytes,
                         ::testing::Values(BytesCase{"ansi", "rich-ansi", true, 0x08, 0x00, ""},
                                           BytesCase{"avatar", "rich-avatar", true, 0x08, 0x02, ""},
                                           BytesCase{"plain", "rich-plain", true, 0x00, 0x00, ""},
                                           BytesCase{"local", "rich-local", false, 0x08, 0x00, ""},
                                           BytesCase{"ansi, hot keys", "rich-ansi", true, 0x08, 0x00, " xX"},
                                           BytesCase{"avatar, hot keys", "rich-avatar", true, 0x08, 0x02, " xX"},
                                           BytesCase{"local, hot keys", "rich-local", false, 0x08, 0x00, " xX"}));

}  // namespace
}  // namespace kovi

namespace kovi {
namespace {

// Files of sizes around the pieces the display sends and the blocks it reads reach the
// caller whole, once, and in order.
TEST(DisplayBytes, FilesOfEverySizeAroundPiecesAndBlocksArriveWhole) {
  for (std::size_t size : {1u, 127u, 128u, 129u, 32767u, 32768u, 32769u, 65536u + 128u, 100000u}) {
    DoorSession s;
    s.RemoteCaller(38400, 0x08);
    Set(s.exit_info, exit_info::UserScreenLength, 24);
    s.Install();
    std::string file;
    for (std::size_t i = 0; file.size() < size; ++i) file += i % 71 == 70 ? '\n' : static_cast<char>('a' + i % 26);
    s.WriteFile(s.NodeDir() / "BIG.ASC", file);
    EXPECT_EQ(s.Run([] {
      OpenSession();
      DisplayFile("BIG", "", false);
    }), 0);
    const std::string got = s.CallerGot();
    const auto at = got.find(file);
    ASSERT_NE(at, std::string::npos) << size;
    EXPECT_EQ(got.find(file, at + 1), std::string::npos) << size;
  }
}

}  // namespace
}  // namespace kovi
