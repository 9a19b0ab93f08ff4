// The exact bytes a rich display file gives the caller and the local screen: ANSI
// sequences, AVATAR commands, display codes, macros, a nested display and paging, for each
// kind of terminal. The figures are fingerprints of a run checked by eye when they were
// taken; any change of output, however small, changes them.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "kit/files/display_file.h"
#include "kit/session/door_state.h"
#include "kit/session/open_session.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;

// FNV-1a, 64 bits.
std::uint64_t Fingerprint(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : bytes) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 1099511628211ull;
  }
  return h;
}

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
  bool remote;
  std::uint8_t attributes;   // ANSI 0x08
  std::uint8_t attributes2;  // AVATAR 0x02
  const char* hot_keys;      // a key of the set stops the display; none is pressed
  std::uint64_t caller;
  std::uint64_t screen;
  friend void PrintTo(const BytesCase& c, std::ostream* os) { *os << c.title; }
};

class DisplayBytes : public ::testing::TestWithParam<BytesCase> {};

// The local screen with its cursor and attribute, as the display left it.
std::string ScreenNow() {
  const platform::ConsoleGrid& console = LocalScreen();
  const auto memory = console.Memory();
  std::string screen(reinterpret_cast<const char*>(memory.data()), memory.size());
  screen += static_cast<char>(console.WhereX());
  screen += static_cast<char>(console.WhereY());
  screen += static_cast<char>(console.text_attr);
  return screen;
}

std::string screens;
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
  EXPECT_EQ(Fingerprint(got), c.caller) << got.size() << " bytes to the caller";
  EXPECT_EQ(Fingerprint(screens), c.screen);
}

INSTANTIATE_TEST_SUITE_P(EveryTerminal, DisplayBytes,
                         ::testing::Values(BytesCase{"ansi", true, 0x08, 0x00, "", 3815884149856981403ull, 10161757705851122509ull},
                                           BytesCase{"avatar", true, 0x08, 0x02, "", 6123187232842553218ull, 12401470835140404667ull},
                                           BytesCase{"plain", true, 0x00, 0x00, "", 5327606661920400926ull, 889857664257446075ull},
                                           BytesCase{"local", false, 0x08, 0x00, "", 14695981039346656037ull, 417635465768499571ull},
                                           BytesCase{"ansi, hot keys", true, 0x08, 0x00, " xX", 3815884149856981403ull, 10161757705851122509ull},
                                           BytesCase{"avatar, hot keys", true, 0x08, 0x02, " xX", 6123187232842553218ull, 12401470835140404667ull},
                                           BytesCase{"local, hot keys", false, 0x08, 0x00, " xX", 14695981039346656037ull, 417635465768499571ull}));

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
