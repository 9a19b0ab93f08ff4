// Keys as events through ReadKey in whole sessions: the caller's terminal keys and the
// sysop's local keys come as the same named keys, characters as themselves, and the
// sysop's cursor keys reach the door unless it asks for the time keys.
#include <kovi/keys.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "kit/input/keys.h"
#include "kit/session/door_state.h"
#include "kit/session/exit_info.h"
#include "kit/session/open_session.h"
#include "kit/supervise/supervision.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;

std::string Ext(std::uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// The keys the door reads until the key '.' (typed a second after the case's keys).
std::vector<Key> keys_read;

void ReadUntilFullStop() {
  OpenSession();
  keys_read.clear();
  for (Key k = ReadKey(); k != '.'; k = ReadKey()) keys_read.push_back(k);
}

enum class From { Caller, Sysop };

struct KeyCase {
  const char* title;
  From from;
  std::string typed;
  KeyName name;
  std::uint8_t character;  // 0 for an extended key
  std::uint8_t scan;       // 0 for a character
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.title; }
};

class ReadKeyCase : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ReadKeyCase, GivesOneKeyWithItsNameCharacterAndScanCode) {
  const KeyCase& c = GetParam();
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  if (c.from == From::Caller) {
    s.Sim().CallerTypes(c.typed, 100);
    s.Sim().CallerTypes(".", 1000);
  } else {
    s.Sim().Keys(c.typed, 100);
    s.Sim().Keys(".", 1000);
  }
  EXPECT_EQ(s.Run(ReadUntilFullStop), 0);
  ASSERT_EQ(keys_read.size(), 1u);
  const Key k = keys_read[0];
  EXPECT_EQ(k.Name(), c.name);
  EXPECT_TRUE(k == c.name);
  EXPECT_EQ(k.Character(), c.character);
  EXPECT_EQ(k.scan(), c.scan);
  EXPECT_EQ(k.IsChar(), c.scan == 0);
  if (k.IsChar()) {
    EXPECT_TRUE(k == static_cast<char>(c.character));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ReadKeyCase,
    ::testing::Values(
        // The four cursor keys and Home/End from an ANSI terminal, and the same keys at
        // the sysop's keyboard.
        KeyCase{"CallerUp", From::Caller, "\x1b[A", KeyName::Up, 0, 72},
        KeyCase{"CallerDown", From::Caller, "\x1b[B", KeyName::Down, 0, 80},
        KeyCase{"CallerRight", From::Caller, "\x1b[C", KeyName::Right, 0, 77},
        KeyCase{"CallerLeft", From::Caller, "\x1b[D", KeyName::Left, 0, 75},
        KeyCase{"CallerHome", From::Caller, "\x1b[H", KeyName::Home, 0, 71},
        KeyCase{"CallerEnd", From::Caller, "\x1b[K", KeyName::End, 0, 79},
        // The other named keys as the common terminals send them.
        KeyCase{"CallerHomeNumbered", From::Caller, "\x1b[1~", KeyName::Home, 0, 71},
        KeyCase{"CallerEndSingleShift", From::Caller, "\x1bOF", KeyName::End, 0, 79},
        KeyCase{"CallerPgUp", From::Caller, "\x1b[5~", KeyName::PgUp, 0, 73},
        KeyCase{"CallerPgDn", From::Caller, "\x1b[6~", KeyName::PgDn, 0, 81},
        KeyCase{"CallerInsert", From::Caller, "\x1b[2~", KeyName::Insert, 0, 82},
        KeyCase{"CallerDelete", From::Caller, "\x1b[3~", KeyName::Delete, 0, 83},
        KeyCase{"CallerF1", From::Caller, "\x1bOP", KeyName::F1, 0, 59},
        KeyCase{"CallerF4", From::Caller, "\x1bOS", KeyName::F4, 0, 62},
        KeyCase{"CallerF5", From::Caller, "\x1b[15~", KeyName::F5, 0, 63},
        KeyCase{"CallerF10", From::Caller, "\x1b[21~", KeyName::F10, 0, 68},
        KeyCase{"SysopUp", From::Sysop, Ext(72), KeyName::Up, 0, 72},
        KeyCase{"SysopDown", From::Sysop, Ext(80), KeyName::Down, 0, 80},
        KeyCase{"SysopRight", From::Sysop, Ext(77), KeyName::Right, 0, 77},
        KeyCase{"SysopLeft", From::Sysop, Ext(75), KeyName::Left, 0, 75},
        KeyCase{"SysopHome", From::Sysop, Ext(71), KeyName::Home, 0, 71},
        KeyCase{"SysopEnd", From::Sysop, Ext(79), KeyName::End, 0, 79},
        KeyCase{"SysopPgUp", From::Sysop, Ext(73), KeyName::PgUp, 0, 73},
        KeyCase{"SysopPgDn", From::Sysop, Ext(81), KeyName::PgDn, 0, 81},
        KeyCase{"SysopInsert", From::Sysop, Ext(82), KeyName::Insert, 0, 82},
        KeyCase{"SysopDelete", From::Sysop, Ext(83), KeyName::Delete, 0, 83},
        // The BBS terminals' control keys.
        KeyCase{"CallerCtrlRIsPgUp", From::Caller, "\x12", KeyName::PgUp, 0, 73},
        KeyCase{"CallerCtrlCIsPgDn", From::Caller, "\x03", KeyName::PgDn, 0, 81},
        KeyCase{"CallerCtrlVIsInsert", From::Caller, "\x16", KeyName::Insert, 0, 82},
        KeyCase{"CallerDelIsDelete", From::Caller, "\x7f", KeyName::Delete, 0, 83},
        KeyCase{"CallerCtrlAIsCtrlLeft", From::Caller, "\x01", KeyName::CtrlLeft, 0, 115},
        KeyCase{"CallerCtrlFIsCtrlRight", From::Caller, "\x06", KeyName::CtrlRight, 0, 116},
        // An extended key without a name keeps its scan code.
        KeyCase{"SysopAltXIsOther", From::Sysop, Ext(45), KeyName::Other, 0, 45},
        // Characters, the four named ones from either side.
        KeyCase{"CallerLetter", From::Caller, "y", KeyName::None, 'y', 0},
        KeyCase{"SysopCapital", From::Sysop, "Y", KeyName::None, 'Y', 0},
        KeyCase{"CallerCp437Byte", From::Caller, "\xe1", KeyName::None, 0xE1, 0},
        KeyCase{"CallerEnter", From::Caller, "\r", KeyName::Enter, 13, 0},
        KeyCase{"SysopEnter", From::Sysop, "\r", KeyName::Enter, 13, 0},
        KeyCase{"CallerLoneEsc", From::Caller, "\x1b", KeyName::Esc, 27, 0},
        KeyCase{"SysopEsc", From::Sysop, "\x1b", KeyName::Esc, 27, 0},
        KeyCase{"CallerBackspace", From::Caller, "\b", KeyName::Backspace, 8, 0},
        KeyCase{"SysopTab", From::Sysop, "\t", KeyName::Tab, 9, 0}),
    [](const auto& p) { return std::string(p.param.title); });

// Keys of both sides mixed come one by one, in order, and the bytes GetKey reads in
// between are the same keys.
TEST(ReadKey, TakesEachExtendedKeyWholeAmongCharactersAndGetKey) {
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  s.Sim().CallerTypes("a\x1b[Ab", 100);
  s.Sim().Keys(Ext(81) + "c" + Ext(72), 300);
  s.Sim().CallerTypes("\x1b[D.", 300);
  EXPECT_EQ(s.Run([] {
    OpenSession();
    EXPECT_TRUE(ReadKey() == 'a');
    EXPECT_TRUE(ReadKey() == KeyName::Up);
    EXPECT_EQ(GetKey(), 'b');
    EXPECT_TRUE(ReadKey() == KeyName::PgDn);
    EXPECT_EQ(GetKey(), 'c');
    EXPECT_EQ(GetKey(), 0);
    EXPECT_EQ(GetKey(), 72);
    EXPECT_EQ(ReadKey(), Key::Extended(75));
    EXPECT_EQ(ReadKey(), Key::Char('.'));
  }), 0);
}

TEST(KeyValue, ComparesByNameByCharacterAndWhole) {
  EXPECT_TRUE(Key::Char('y') == 'y');
  EXPECT_FALSE(Key::Char('y') == 'Y');
  EXPECT_TRUE(Key::Char('y') == KeyName::None);
  EXPECT_TRUE(Key::Char('\r') == KeyName::Enter);
  EXPECT_TRUE(Key::Char('\r') == '\r');
  EXPECT_TRUE(KeyName::Esc == Key::Char(27));
  // An extended key is no character: Up (72) is not 'H'.
  EXPECT_FALSE(Key::Extended(72) == 'H');
  EXPECT_FALSE(Key::Extended(72) == '\0');
  EXPECT_TRUE(Key::Extended(72) == KeyName::Up);
  EXPECT_NE(Key::Extended(72), Key::Char('H'));
  EXPECT_EQ(NameOfScan(59), KeyName::F1);
  EXPECT_EQ(NameOfScan(68), KeyName::F10);
  EXPECT_EQ(NameOfScan(16), KeyName::Other);
}

// ---- The sysop's cursor keys.

struct TimeKeyCase {
  const char* title;
  bool time_keys;
  std::uint16_t minutes_after;  // the caller had 30
  friend void PrintTo(const TimeKeyCase& c, std::ostream* os) { *os << c.title; }
};

class SysopCursorKeys : public ::testing::TestWithParam<TimeKeyCase> {};

// The sysop presses cursor up; the door reads keys until the caller's '.'.
TEST_P(SysopCursorKeys, ReachTheDoorUnlessItAskedForTheTimeKeys) {
  const TimeKeyCase& c = GetParam();
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  s.Sim().Keys(Ext(72), 100);
  s.Sim().CallerTypes(".", 1000);
  static bool time_keys;
  time_keys = c.time_keys;
  EXPECT_EQ(s.Run([] {
    UseSysopTimeKeys(time_keys);
    ReadUntilFullStop();
  }), 0);
  EXPECT_EQ(Get(s.ReadExitInfoFile(), exit_info::TimeLimit), c.minutes_after);
  if (c.time_keys) {
    EXPECT_TRUE(keys_read.empty());
  } else {
    ASSERT_EQ(keys_read.size(), 1u);
    EXPECT_TRUE(keys_read[0] == KeyName::Up);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, SysopCursorKeys,
                         ::testing::Values(TimeKeyCase{"LeftToTheDoor", false, 30},
                                           TimeKeyCase{"TimeKeysAsked", true, 31}),
                         [](const auto& p) { return std::string(p.param.title); });

// Cursor down, once asked for, ends the session in a minute; given back, it is a key.
TEST(SysopCursorKeys, GivenBackAfterTheTimeKeysAreKeysAgain) {
  DoorSession s;
  s.Install();
  s.Sim().Keys(Ext(80), 100);
  s.Sim().Keys("x", 100);
  s.Sim().Keys(Ext(80), 100);
  EXPECT_EQ(s.Run([] {
    OpenSession();
    UseSysopTimeKeys(true);
    EXPECT_TRUE(ReadKey() == 'x');
    EXPECT_LE(Door().SessionTicks, kTicksPerMinute) << "a minute left at most";
    UseSysopTimeKeys(false);
    EXPECT_TRUE(ReadKey() == KeyName::Down);
  }), 0);
}

}  // namespace
}  // namespace kovi
