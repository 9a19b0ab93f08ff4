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

const RecordKind& ExitInfoKind() { return *FindRecordKind("exitinfo"); }

std::vector<std::uint8_t> Assigned(std::string_view assignment) {
  std::vector<std::uint8_t> record(ExitInfoKind().size, 0);
  Failure failed = ApplyAssignment(ExitInfoKind(), record, assignment);
  EXPECT_FALSE(failed) << assignment << ": " << failed.value_or("");
  return record;
}

std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& record, std::size_t at, std::size_t n) {
  return {record.begin() + static_cast<std::ptrdiff_t>(at), record.begin() + static_cast<std::ptrdiff_t>(at + n)};
}

struct GoodCase {
  std::string_view assignment;
  std::size_t offset;
  std::vector<std::uint8_t> bytes;
};

// Parameterised cases are reported by name, not as a dump of their bytes.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << kovi::testing::CaseLabel(c.assignment); }

class GoodAssignment : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodAssignment, StoresTheBytes) {
  const GoodCase& c = GetParam();
  EXPECT_EQ(Slice(Assigned(c.assignment), c.offset, c.bytes.size()), c.bytes) << c.assignment;
}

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
        GoodCase{"UserLastTime=14:05:33", 660, {5, '1', '4', ':', '0', '5'}},  // cut to 5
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
  std::string_view assignment;
  std::string_view message_part;
};

// Parameterised cases are reported by name, not as a dump of their bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << kovi::testing::CaseLabel(c.assignment); }

class BadAssignment : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadAssignment, IsRefusedWithAMessage) {
  const BadCase& c = GetParam();
  std::vector<std::uint8_t> record(ExitInfoKind().size, 0);
  Failure failed = ApplyAssignment(ExitInfoKind(), record, c.assignment);
  ASSERT_TRUE(failed) << c.assignment;
  EXPECT_NE(failed->find(c.message_part), std::string::npos) << *failed;
  EXPECT_EQ(record, std::vector<std::uint8_t>(ExitInfoKind().size, 0)) << "nothing written";
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BadAssignment,
    ::testing::Values(BadCase{"UserNmae=John", "unknown field 'UserNmae'"},
                      BadCase{"UserName", "expected Name=Value"},
                      BadCase{"=John", "expected Name=Value"},
                      BadCase{"BaudRate=-1", "0 to 65535"},
                      BadCase{"BaudRate=65536", "0 to 65535"},
                      BadCase{"UserElapsed=32768", "-32768 to 32767"},
                      BadCase{"UserLanguage=256", "0 to 255"},
                      BadCase{"TimeLimit=12abc", "bad value '12abc' for TimeLimit"},
                      BadCase{"TimeLimit=", "bad value"},
                      BadCase{"TimeLimit=0x", "bad value"},
                      BadCase{"WantsChat=yes", "0, 1, true or false"},
                      BadCase{"UserFlags=1,2,3,4,5", "up to 4 byte values"},
                      BadCase{"UserFlags=A9", "flags such as A1,B3"},
                      BadCase{"MenuStack.0=MAIN", "numbered from 1 to 50"},
                      BadCase{"MenuStack.51=MAIN", "numbered from 1 to 50"},
                      BadCase{"Menustak.1=MAIN", "unknown field"}),
    kovi::testing::NumberedCaseName());

TEST(Assignment, TextIsCutToItsFieldAndLeavesTheNextFieldAlone) {
  std::vector<std::uint8_t> record(ExitInfoKind().size, 0);
  record[277] = 0x55;  // the field after UserName
  std::string long_name = "UserName=" + std::string(40, 'x');
  ASSERT_FALSE(ApplyAssignment(ExitInfoKind(), record, long_name));
  EXPECT_EQ(record[241], 35);
  EXPECT_EQ(record[241 + 35], 'x');
  EXPECT_EQ(record[277], 0x55);
}

TEST(Assignment, PagingHoursAreNumberedFromSunday) {
  const RecordKind& config = *FindRecordKind("config");
  std::vector<std::uint8_t> record(config.size, 0);
  ASSERT_FALSE(ApplyAssignment(config, record, "PagingStart.0=10:00"));
  ASSERT_FALSE(ApplyAssignment(config, record, "PagingEnd.6=23:30"));
  EXPECT_EQ(Slice(record, 595, 6), (std::vector<std::uint8_t>{5, '1', '0', ':', '0', '0'}));
  EXPECT_EQ(Slice(record, 637 + 36, 6), (std::vector<std::uint8_t>{5, '2', '3', ':', '3', '0'}));
  EXPECT_TRUE(ApplyAssignment(config, record, "PagingStart.7=10:00"));
}

}  // namespace
}  // namespace rafile
