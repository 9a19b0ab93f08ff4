// The drop files on a Remote Access installation laid out as on DOS: the COM port from
// DORINFO1.DEF, the time limit EXITINFO.BBS starts with, and EXITINFO.BBS and
// DORINFO1.DEF taken from where MultiNodeSystem puts them. The caller's USERON.BBS entry
// is tested beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "tests/harness/bbs_records.h"
#include "tests/harness/door_session.h"
#include "tests/kit/session/drop_files_support.h"

namespace kovi {
namespace {

using drop_files_test::kOther1;
using drop_files_test::Open;
using testing::DoorSession;
using testing::RecordFile;
using testing::UserOnEntry;
namespace fs = std::filesystem;

// DORINFO1.DEF as Remote Access writes it, with the given COM line as its fourth line.
std::string DorInfo(std::string_view com_line) {
  return "NORVEL TEST BBS\r\nJOHN\r\nSYSOP\r\n" + std::string(com_line) +
         "\r\n19200 BAUD,N,8,1\r\n 0\r\nTEST\r\nCALLER\r\nSpringfield\r\n1\r\n10\r\n30\r\n";
}

struct PortCase {
  const char* name;
  const char* com_line;  // the fourth line of a DORINFO1.DEF as Remote Access writes it
  const char* file;      // or a whole DORINFO1.DEF of its own; neither: no DORINFO1.DEF
  std::uint8_t port;
  friend void PrintTo(const PortCase& c, std::ostream* os) { *os << c.name; }
};

class ComPort : public ::testing::TestWithParam<PortCase> {};

TEST_P(ComPort, ComesFromTheFourthLine) {
  DoorSession s;
  s.Install();
  if (GetParam().file != nullptr) {
    s.WriteFile(s.SystemDir() / "DORINFO1.DEF", GetParam().file);
  } else if (GetParam().com_line != nullptr) {
    s.WriteFile(s.SystemDir() / "DORINFO1.DEF", DorInfo(GetParam().com_line));
  }
  EXPECT_EQ(s.Run(Open), 0);
  EXPECT_EQ(Door().ComPortNumber, GetParam().port);
}

const PortCase kPortCases[] = {
    {"Com2", "COM2", nullptr, 2},
    {"Com0IsLocal", "COM0", nullptr, 0},
    {"OnlyOneDigit", "COM12", nullptr, 1},
    {"BareLineEnds", nullptr, "BBS\nJOHN\nSYSOP\nCOM3\n", 3},
    // Too short for a port digit: taken as COM0.
    {"ShortLine", "COM", nullptr, 0},
    {"EmptyLine", "", nullptr, 0},
    {"FewerThanFourLines", nullptr, "BBS\r\nJOHN\r\nSYSOP\r\n", 0},
    {"NoFile", nullptr, nullptr, 0},
};

INSTANTIATE_TEST_SUITE_P(Lines, ComPort, ::testing::ValuesIn(kPortCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ReadExitInfo, TimeLimitOfZeroStartsWithOneMinute) {
  DoorSession s;
  s.exit_info = testing::PatternedExitInfo();
  Set(s.exit_info, exit_info::TimeLimit, 0);
  s.Install();
  EXPECT_EQ(s.Run(Open), 0);
  ExitInfoImage expected = s.exit_info;
  Set(expected, exit_info::TimeLimit, 1);
  Set(expected, exit_info::TimeOfCreation, "10:00");
  EXPECT_EQ(s.ReadExitInfoFile(), expected);
}

// A whole Remote Access directory as copied from DOS: upper-case names, DOS paths in
// CONFIG.RA, drive C mapped. With MultiNodeSystem the drop files come from the directory
// the door was started in; without it from the system directory.
struct LayoutCase {
  const char* name;
  bool multi_node;
  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

class DosLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(DosLayout, TakesTheDropFilesFromWhereRemoteAccessPutsThem) {
  DoorSession s;
  Set(s.config, config_ra::MultiNodeSystem, GetParam().multi_node ? 1 : 0);
  s.exit_info = testing::PatternedExitInfo();
  s.Install();
  ExitInfoImage node_info = s.exit_info;
  Set(node_info, exit_info::UserSecurity, 222);  // tells the two files apart
  s.WriteImage(s.NodeDir() / "EXITINFO.BBS", node_info);
  s.WriteFile(s.NodeDir() / "DORINFO1.DEF", DorInfo("COM3"));
  s.WriteFile(s.SystemDir() / "DORINFO1.DEF", DorInfo("COM2"));
  s.WriteFile(s.SystemDir() / "USERON.BBS", RecordFile({kOther1, UserOnEntry("Test Caller", 2)}));
  std::string system_info = s.ReadFile(s.SystemDir() / "EXITINFO.BBS");
  std::string start_info = s.ReadFile(s.NodeDir() / "EXITINFO.BBS");

  EXPECT_EQ(s.Run(Open), 0);
  const bool multi = GetParam().multi_node;
  EXPECT_EQ(Door().ComPortNumber, multi ? 3 : 2);
  EXPECT_EQ(Door().NodeNumber, 2);
  EXPECT_EQ(Get(Door().ExitInfo, exit_info::UserSecurity), multi ? 222 : 10);
  fs::path used = (multi ? s.NodeDir() : s.SystemDir()) / "EXITINFO.BBS";
  fs::path unused = (multi ? s.SystemDir() : s.NodeDir()) / "EXITINFO.BBS";
  EXPECT_EQ(s.ReadFile(unused), multi ? system_info : start_info);
  ExitInfoImage expected = multi ? node_info : s.exit_info;
  Set(expected, exit_info::TimeOfCreation, "10:00");
  std::string written = s.ReadFile(used);
  EXPECT_EQ(written, std::string(reinterpret_cast<const char*>(expected.data()), expected.size()));
  EXPECT_FALSE(fs::exists(s.SystemDir() / "UserDoes.2"));  // the activity line is gone again
}

INSTANTIATE_TEST_SUITE_P(Systems, DosLayout,
                         ::testing::Values(LayoutCase{"SingleNode", false}, LayoutCase{"MultiNode", true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kovi
