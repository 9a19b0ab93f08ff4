// Assignments of rafile: values by field type, cutting, numbered entries and errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/case_names.h"
#include "kit/session/exit_info.h"
#include "tools/rafile/assign.h"
#include "tools/rafile/record_kinds.h"

namespace rafile {
namespace {

// Applies Name=Value texts to zeroed records in memory and compares the result with literal bytes
// at literal offsets, so a moved or resized field shows here. Two parameterised suites carry most
// cases: accepted assignments go through Assigned and Slice, refused ones are checked for their
// exact message and an untouched record. The single tests at the end cover what needs more than
// one look at a record. A Failure that tests false means the assignment was taken; otherwise it
// holds the message.
const RecordKind& ExitInfoKind() { return *FindRecordKind("exitinfo"); }

std::vector<std::uint8_t> Assigned(std::string_view assignment) {
  std::vector<std::uint8_t> record(ExitInfoKind().size, 0);
  // The check does not stop the caller: a refused assignment is reported here, and the record is
  // returned as it stands.
  Failure failed = ApplyAssignment(ExitInfoKind(), record, assignment);
  EXPECT_FALSE(failed) << assignment << ": " << failed.value_or("");
  return record;
}

// at + n must not pass the end of the record, since nothing here checks it.
std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& record, std::size_t at, std::size_t n) {
  return {record.begin() + static_cast<std::ptrdiff_t>(at), record.begin() + static_cast<std::ptrdiff_t>(at + n)};
}

struct GoodCase {
  std::string_view assignment;
  std::size_t offset;
  // What the record must hold from offset on; bytes outside this stretch are not compared.
  std::vector<std::uint8_t> bytes;
};

// Parameterised cases are reported by name, not as a dump of their bytes.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << kovi::testing::CaseLabel(c.assignment); }

class GoodAssignment : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodAssignment, StoresTheBytes) {
  const GoodCase& c = GetParam();
  EXPECT_EQ(Slice(Assigned(c.assignment), c.offset, c.bytes.size()), c.bytes) << c.assignment;
}

// Numbers are stored low byte first: 38400 is 0x9600, so 00 96, and -5 is 0xFFFB, so FB FF. Texts
// start with a length byte. Flag n of a set is bit n - 1 of that set's byte: A1 and A2 give 3, b3
// gives 4, nothing sets C, and D8 gives 0x80. MenuStack entries take 9 bytes, a length and 8
// characters, and count from 1, so entry 2 is at 1320 + 9 = 1329 and entry 50 at 1320 + 441 =
// 1761, where T_HANGUPXX is cut to T_HANGUP.
INSTANTIATE_TEST_SUITE_P(
    Types, GoodAssignment,
    ::testing::Values(
        GoodCase{"BaudRate=38400", 0, {0x00, 0x96}},
        GoodCase{"baudrate=0x1C20", 0, {0x20, 0x1C}},  // names in any case, hexadecimal
        GoodCase{"UserElapsed=-5", 721, {0xFB, 0xFF}},
        GoodCase{"UserElapsed=-32768", 721, {0x00, 0x80}},
        GoodCase{"SystemCallCount=-2", 2, {0xFE, 0xFF, 0xFF, 0xFF}},
        GoodCase{"SystemCallCount=305419896", 2, {0x78, 0x56, 0x34, 0x12}},
        GoodCase{"UserSecurity=65535", 691, {0xFF, 0xFF}},
        GoodCase{"WantsChat=true", 1317, {1}},
        GoodCase{"WantsChat=0", 1317, {0}},
        GoodCase{"UserLastTime=14:05", 660, {5, '1', '4', ':', '0', '5'}},
        GoodCase{"usersubdate=02-29-00", 1146, {8, '0', '2', '-', '2', '9', '-', '0', '0'}},
        GoodCase{"UserBirthDate=12-31-99", 1137, {8, '1', '2', '-', '3', '1', '-', '9', '9'}},
        GoodCase{"UserLastDate=", 666, {0}},  // a time or a date may be empty
        GoodCase{"WantsChat=255", 1317, {255}},
        GoodCase{"UserSecurity=+7", 691, {7, 0}},
        GoodCase{"UserElapsed=-0x10", 721, {0xF0, 0xFF}},
        GoodCase{"UserName=A=B", 241, {3, 'A', '=', 'B'}},  // split at the first "="
        GoodCase{"UserLocation=", 277, {0}},
        GoodCase{"UserComment=\\xDB\\\\x", 543, {3, 0xDB, '\\', 'x'}},
        GoodCase{"UserDataPhone=C:\\RA\\", 628, {6, 'C', ':', '\\', 'R', 'A', '\\'}},
        GoodCase{"UserFlags=1, 2 0x80", 677, {1, 2, 0x80, 0}},
        GoodCase{"UserFlags=A1,b3 D8A2", 677, {3, 4, 0, 0x80}},
        GoodCase{"MenuStack.2=NEWUSER", 1329, {7, 'N', 'E', 'W', 'U', 'S', 'E', 'R'}},
        GoodCase{"MenuStack.50=T_HANGUPXX", 1320 + 9 * 49, {8, 'T', '_', 'H', 'A', 'N', 'G', 'U', 'P'}}),
    kovi::testing::NumberedCaseName());

struct BadCase {
  std::string_view kind;
  std::string_view assignment;
  // The whole message, compared exactly. A known field appears in its own spelling however it was
  // typed: baudrate is reported as BaudRate.
  std::string_view message;
};

// Parameterised cases are reported by name, not as a dump of their bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << kovi::testing::CaseLabel(c.assignment); }

class BadAssignment : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadAssignment, IsRefusedWithTheFieldAndWhatItTakes) {
  const BadCase& c = GetParam();
  const RecordKind& kind = *FindRecordKind(c.kind);
  std::vector<std::uint8_t> record(kind.size, 0);
  Failure failed = ApplyAssignment(kind, record, c.assignment);
  // This has to be an ASSERT, because the next line reads the message, which is there only after a
  // refusal.
  ASSERT_TRUE(failed) << c.assignment;
  EXPECT_EQ(*failed, c.message);
  // A value must be checked in full before any of it is stored: UserFlags=1,2,3,4,5 fails on its
  // fifth byte, and the four that would fit must not be in the record.
  EXPECT_EQ(record, std::vector<std::uint8_t>(kind.size, 0)) << "nothing written";
}

// Many cases sit just past a limit, such as 32768 for a signed 16-bit field or 23:60 for a time.
// 02-29-97 is refused because 1997 had no such day, while the accepted cases include 02-29-00.
// Control bytes in the input come back as escapes like \x1B, so a message cannot drive the
// terminal it is printed on. The literal "\x9B" "2J" is split because a hex escape takes every hex
// digit that follows, and would swallow the 2. An entry number must be decimal and in the field's
// own range, which starts at 1 for MenuStack and at 0 for PagingStart.
INSTANTIATE_TEST_SUITE_P(
    Errors, BadAssignment,
    ::testing::Values(
        BadCase{"exitinfo", "UserNmae=John",
                "unknown field 'UserNmae' in EXITINFO.BBS (rafile fields exitinfo lists them)"},
        BadCase{"exitinfo", "User\x1B]0;t\x07Name=x",
                "unknown field 'User\\x1B]0;t\\x07Name' in EXITINFO.BBS (rafile fields exitinfo lists them)"},
        BadCase{"exitinfo", "UserName", "expected Name=Value, got 'UserName'"},
        BadCase{"exitinfo", "\x9B" "2J", "expected Name=Value, got '\\x9B2J'"},
        BadCase{"exitinfo", "=John", "expected Name=Value, got '=John'"},
        BadCase{"exitinfo", "BaudRate=-1", "BaudRate: -1 is out of range 0 to 65535"},
        BadCase{"exitinfo", "baudrate=0x10000", "BaudRate: 0x10000 is out of range 0 to 65535"},
        BadCase{"exitinfo", "UserElapsed=32768", "UserElapsed: 32768 is out of range -32768 to 32767"},
        BadCase{"exitinfo", "UserLanguage=300", "UserLanguage: 300 is out of range 0 to 255"},
        BadCase{"exitinfo", "SystemCallCount=2147483648",
                "SystemCallCount: 2147483648 is out of range -2147483648 to 2147483647"},
        BadCase{"exitinfo", "TimeLimit=12abc", "TimeLimit: 12abc is not a number (0 to 65535)"},
        BadCase{"exitinfo", "TimeLimit=", "TimeLimit: an empty value is not a number (0 to 65535)"},
        BadCase{"exitinfo", "TimeLimit=0x", "TimeLimit: 0x is not a number (0 to 65535)"},
        BadCase{"exitinfo", "TimeLimit= 5", "TimeLimit:  5 is not a number (0 to 65535)"},
        BadCase{"exitinfo", "TimeLimit=5\x1B]0;t\x07", "TimeLimit: 5\\x1B]0;t\\x07 is not a number (0 to 65535)"},
        BadCase{"exitinfo", "WantsChat=yes",
                "WantsChat: yes is not a boolean (0, 1, true or false, or a byte value 0 to 255)"},
        BadCase{"exitinfo", "WantsChat=256", "WantsChat: 256 is out of range 0 to 255"},
        BadCase{"exitinfo", "UserFlags=1,2,3,4,5",
                "UserFlags: 1,2,3,4,5 is not a list of up to 4 byte values (each 0 to 255) or flags such as A1,B3"},
        BadCase{"exitinfo", "UserFlags=1,256",
                "UserFlags: 1,256 is not a list of up to 4 byte values (each 0 to 255) or flags such as A1,B3"},
        BadCase{"exitinfo", "UserFlags=A9", "UserFlags: A9 is not a flag list (sets A to D, flags 1 to 8, such as A1,B3)"},
        BadCase{"exitinfo", "UserFlags=A1,E2",
                "UserFlags: A1,E2 is not a flag list (sets A to D, flags 1 to 8, such as A1,B3)"},
        BadCase{"exitinfo", "UserLastTime=24:00", "UserLastTime: 24:00 is not a time (HH:MM)"},
        BadCase{"exitinfo", "UserLastTime=9:30", "UserLastTime: 9:30 is not a time (HH:MM)"},
        BadCase{"exitinfo", "UserLastTime=14:05:33", "UserLastTime: 14:05:33 is not a time (HH:MM)"},
        BadCase{"exitinfo", "EventStartTime=12:60", "EventStartTime: 12:60 is not a time (HH:MM)"},
        BadCase{"exitinfo", "timeofcreation=ab:cd", "TimeOfCreation: ab:cd is not a time (HH:MM)"},
        BadCase{"exitinfo", "UserBirthDate=13-01-80", "UserBirthDate: 13-01-80 is not a date (MM-DD-YY)"},
        BadCase{"exitinfo", "UserLastDate=02-29-97", "UserLastDate: 02-29-97 is not a date (MM-DD-YY)"},
        BadCase{"exitinfo", "UserFirstDate=04-31-99", "UserFirstDate: 04-31-99 is not a date (MM-DD-YY)"},
        BadCase{"exitinfo", "UserSubDate=00-10-99", "UserSubDate: 00-10-99 is not a date (MM-DD-YY)"},
        BadCase{"exitinfo", "UserSubDate=1-2-03", "UserSubDate: 1-2-03 is not a date (MM-DD-YY)"},
        BadCase{"exitinfo", "UserSubDate=01/02/03", "UserSubDate: 01/02/03 is not a date (MM-DD-YY)"},
        BadCase{"exitinfo", "UserLastDate=\\x0A", "UserLastDate: \\x0A is not a date (MM-DD-YY)"},
        BadCase{"exitinfo", "MenuStack.0=MAIN", "no entry MenuStack.0 in EXITINFO.BBS: MenuStack is numbered from 1 to 50"},
        BadCase{"exitinfo", "MenuStack.51=MAIN",
                "no entry MenuStack.51 in EXITINFO.BBS: MenuStack is numbered from 1 to 50"},
        BadCase{"exitinfo", "MenuStack.0x2=MAIN",
                "no entry MenuStack.0x2 in EXITINFO.BBS: MenuStack is numbered from 1 to 50"},
        BadCase{"exitinfo", "Menustak.1=MAIN",
                "unknown field 'Menustak.1' in EXITINFO.BBS (rafile fields exitinfo lists them)"},
        BadCase{"config", "PagingStart.0=xx", "PagingStart.0: xx is not a time (HH:MM)"},
        BadCase{"config", "pagingend.6=23:60", "PagingEnd.6: 23:60 is not a time (HH:MM)"},
        BadCase{"config", "PagingStart.7=10:00",
                "no entry PagingStart.7 in CONFIG.RA: PagingStart is numbered from 0 to 6"},
        BadCase{"config", "StatusLineFore=300", "StatusLineFore: 300 is out of range 0 to 255"},
        BadCase{"limits", "Level=70000", "Level: 70000 is out of range 0 to 65535"},
        BadCase{"useron", "Line=-1", "Line: -1 is out of range 0 to 255"}),
    kovi::testing::NumberedCaseName());

TEST(Assignment, TextIsCutToItsFieldAndLeavesTheNextFieldAlone) {
  std::vector<std::uint8_t> record(ExitInfoKind().size, 0);
  // The marker is not zero, so that a stray zero written past the name would show as well as a
  // stray x.
  record[277] = 0x55;  // the field after UserName
  // Forty characters are five more than the field holds: a length byte at 241 and 35 characters at
  // 242 to 276.
  std::string long_name = "UserName=" + std::string(40, 'x');
  ASSERT_FALSE(ApplyAssignment(ExitInfoKind(), record, long_name));
  // The length byte must give the cut length, not the 40 that were typed.
  EXPECT_EQ(record[241], 35);
  EXPECT_EQ(record[241 + 35], 'x');
  EXPECT_EQ(record[277], 0x55);
}

TEST(Assignment, PagingHoursAreNumberedFromSunday) {
  const RecordKind& config = *FindRecordKind("config");
  std::vector<std::uint8_t> record(config.size, 0);
  // Both assignments go into the same record, so the second must also leave the first one's bytes
  // alone.
  ASSERT_FALSE(ApplyAssignment(config, record, "PagingStart.0=10:00"));
  ASSERT_FALSE(ApplyAssignment(config, record, "PagingEnd.6=23:30"));
  EXPECT_EQ(Slice(record, 595, 6), (std::vector<std::uint8_t>{5, '1', '0', ':', '0', '0'}));
  // Each time takes 6 bytes, a length and five characters. Seven PagingStart entries from 595 end
  // at 595 + 42 = 637, where PagingEnd begins, and its entry 6 lies 36 bytes further on, at 673.
  EXPECT_EQ(Slice(record, 637 + 36, 6), (std::vector<std::uint8_t>{5, '2', '3', ':', '3', '0'}));
  // Entry 7 would fall at 637, on the first PagingEnd time, so it has to be refused rather than
  // stored.
  EXPECT_TRUE(ApplyAssignment(config, record, "PagingStart.7=10:00"));
}

}  // namespace
}  // namespace rafile
