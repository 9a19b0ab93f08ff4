// The caller's bytes as keys: terminal escape sequences and BBS control keys become PC
// extended keys, everything else comes through as it is.
#include <gtest/gtest.h>

#include <string>

#include "kit/input/keys.h"
#include "kit/session/open_session.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;

// The keys the door reads until the caller's "." (sent a second later).
std::string keys_read;

void ReadUntilFullStop() {
  OpenSession();
  keys_read.clear();
  for (std::uint8_t k = GetKey(); k != '.'; k = GetKey()) keys_read.push_back(static_cast<char>(k));
}

struct KeyCase {
  const char* name;
  std::string received;
  std::string keys;
};

// Parameterised cases are reported by name, not as a dump of their bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class RemoteKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(RemoteKeys, TranslatesAsAPcKeyboardWould) {
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  s.Sim().CallerTypes(GetParam().received, 100);
  s.Sim().CallerTypes(".", 1000);
  EXPECT_EQ(s.Run(ReadUntilFullStop), 0);
  EXPECT_EQ(keys_read, GetParam().keys);
}

std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(static_cast<char>(c));
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RemoteKeys,
    ::testing::Values(KeyCase{"CursorUp", "\x1b[A", Bytes({0, 72})}, KeyCase{"CursorDown", "\x1b[B", Bytes({0, 80})},
                      KeyCase{"CursorRight", "\x1b[C", Bytes({0, 77})}, KeyCase{"CursorLeft", "\x1b[D", Bytes({0, 75})},
                      KeyCase{"Home", "\x1b[H", Bytes({0, 71})}, KeyCase{"End", "\x1b[K", Bytes({0, 79})},
                      KeyCase{"OtherSequenceStaysAsItCame", "\x1b[9~", "\x1b[9~"},
                      KeyCase{"UnknownNumberStaysAsItCame", "\x1b[16~", "\x1b[16~"},
                      KeyCase{"LongNumberStaysAsItCame", "\x1b[123~", "\x1b[123~"},
                      // 267 is 11 (F1) in a byte: no key's number is that long.
                      KeyCase{"NumberBeyondAByteStaysAsItCame", "\x1b[267~", "\x1b[267~"},
                      KeyCase{"NumberWithAnotherEndStaysAsItCame", "\x1b[2$", "\x1b[2$"},
                      KeyCase{"SingleShiftOtherStaysAsItCame", "\x1bOx", "\x1bOx"},
                      KeyCase{"EndXterm", "\x1b[F", Bytes({0, 79})},
                      KeyCase{"HomeNumbered", "\x1b[1~", Bytes({0, 71})},
                      KeyCase{"EndNumbered", "\x1b[4~", Bytes({0, 79})},
                      KeyCase{"HomeSingleShift", "\x1bOH", Bytes({0, 71})},
                      KeyCase{"EndSingleShift", "\x1bOF", Bytes({0, 79})},
                      KeyCase{"UpSingleShift", "\x1bOA", Bytes({0, 72})},
                      KeyCase{"LeftSingleShift", "\x1bOD", Bytes({0, 75})},
                      KeyCase{"InsertNumbered", "\x1b[2~", Bytes({0, 82})},
                      KeyCase{"DeleteNumbered", "\x1b[3~", Bytes({0, 83})},
                      KeyCase{"PgUpNumbered", "\x1b[5~", Bytes({0, 73})},
                      KeyCase{"PgDnNumbered", "\x1b[6~", Bytes({0, 81})},
                      KeyCase{"F1SingleShift", "\x1bOP", Bytes({0, 59})},
                      KeyCase{"F2SingleShift", "\x1bOQ", Bytes({0, 60})},
                      KeyCase{"F3SingleShift", "\x1bOR", Bytes({0, 61})},
                      KeyCase{"F4SingleShift", "\x1bOS", Bytes({0, 62})},
                      KeyCase{"F1Numbered", "\x1b[11~", Bytes({0, 59})},
                      KeyCase{"F5Numbered", "\x1b[15~", Bytes({0, 63})},
                      KeyCase{"F6Numbered", "\x1b[17~", Bytes({0, 64})},
                      KeyCase{"F8Numbered", "\x1b[19~", Bytes({0, 66})},
                      KeyCase{"F10Numbered", "\x1b[21~", Bytes({0, 68})},
                      KeyCase{"TwoKeysInARow", "\x1b[3~\x1bOPz", Bytes({0, 83, 0, 59, 'z'})},
                      KeyCase{"EscapeThenCapitalO", "\x1bO", "\x1bO"},
                      KeyCase{"LowerCaseIsNoCursorKey", "\x1b[a", "\x1b[a"},
                      KeyCase{"EscapeAndALetter", "\x1bx", "\x1bx"}, KeyCase{"EscapeAlone", "\x1b", "\x1b"},
                      KeyCase{"CtrlA", "\x01", Bytes({0, 115})}, KeyCase{"CtrlC", "\x03", Bytes({0, 81})},
                      KeyCase{"CtrlF", "\x06", Bytes({0, 116})}, KeyCase{"CtrlG", "\x07", Bytes({0, 83})},
                      KeyCase{"CtrlR", "\x12", Bytes({0, 73})}, KeyCase{"CtrlV", "\x16", Bytes({0, 82})},
                      KeyCase{"Delete", "\x7f", Bytes({0, 83})}, KeyCase{"ZeroPair", Bytes({0, 59}), Bytes({0, 59})},
                      KeyCase{"LoneZeroIsDropped", Bytes({0}), ""}, KeyCase{"Ordinary", "aZ\r", "aZ\r"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RemoteKeys, LocalKeysGoFirstButNeverSplitACallersPair) {
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  s.Sim().CallerTypes("\x1b[A");
  s.Sim().Keys("L");
  s.Sim().CallerTypes(".", 1000);
  s.Run(ReadUntilFullStop);
  // The caller's ESC [ A arrived first and became 0, 72; the local "L" may come before
  // or after the pair, never between its two bytes.
  EXPECT_TRUE(keys_read == Bytes({0, 72, 'L'}) || keys_read == Bytes({'L', 0, 72})) << keys_read.size();
}

// The door has taken the 0 of the caller's pair when the sysop types: the scan code still
// comes next, the local key after it.
TEST(RemoteKeys, ALocalKeyTypedBetweenThePairsTwoBytesWaitsForTheScanCode) {
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  static DoorSession* session;
  session = &s;
  s.Sim().CallerTypes("\x1b[A");
  s.Run([] {
    OpenSession();
    keys_read.clear();
    keys_read.push_back(static_cast<char>(GetKey()));
    session->Sim().TypeNow("L");
    PollInput();  // takes the sysop's key into the local buffer
    keys_read.push_back(static_cast<char>(GetKey()));
    keys_read.push_back(static_cast<char>(GetKey()));
  });
  EXPECT_EQ(keys_read, Bytes({0, 72, 'L'}));
}

}  // namespace
}  // namespace kovi
