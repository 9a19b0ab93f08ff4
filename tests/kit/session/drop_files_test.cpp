// The drop files on a Remote Access installation laid out as on DOS: the COM port from
// DORINFO1.DEF, the caller's node from USERON.BBS, the caller's USERON.BBS entry
// rewritten alone, and EXITINFO.BBS and DORINFO1.DEF taken from where MultiNodeSystem
// puts them.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "kit/session/drop_files.h"
#include "kit/session/open_session.h"
#include "tests/harness/bbs_records.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;
using testing::RecordFile;
using testing::UserOnEntry;
namespace fs = std::filesystem;

void Open() { OpenSession(); }

// DORINFO1.DEF as Remote Access writes it, with the given COM line as its fourth line.
std::string DorInfo(std::string_view com_line) {
  return "NORVEL TEST BBS\r\nJOHN\r\nSYSOP\r\n" + std::string(com_line) +
         "\r\n19200 BAUD,N,8,1\r\n 0\r\nTEST\r\nCALLER\r\nSpringfield\r\n1\r\n10\r\n30\r\n";
}

struct PortCase {
  const char* name;
  std::string file;  // empty: no DORINFO1.DEF
  std::uint8_t port;
  friend void PrintTo(const PortCase& c, std::ostream* os) { *os << c.name; }
};

class ComPort : public ::testing::TestWithParam<PortCase> {};

TEST_P(ComPort, ComesFromTheFourthLine) {
  DoorSession s;
  s.Install();
  if (!GetParam().file.empty()) s.WriteFile(s.SystemDir() / "DORINFO1.DEF", GetParam().file);
  EXPECT_EQ(s.Run(Open), 0);
  EXPECT_EQ(Door().ComPortNumber, GetParam().port);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ComPort,
    ::testing::Values(PortCase{"Com2", DorInfo("COM2"), 2},
                      PortCase{"Com0IsLocal", DorInfo("COM0"), 0},
                      PortCase{"OnlyOneDigit", DorInfo("COM12"), 1},
                      PortCase{"BareLineEnds", "BBS\nJOHN\nSYSOP\nCOM3\n", 3},
                      // Too short for a port digit: taken as COM0.
                      PortCase{"ShortLine", DorInfo("COM"), 0},
                      PortCase{"EmptyLine", DorInfo(""), 0},
                      PortCase{"FewerThanFourLines", "BBS\r\nJOHN\r\nSYSOP\r\n", 0},
                      PortCase{"NoFile", "", 0}),
    [](const auto& p) { return std::string(p.param.name); });

struct OnlineCase {
  const char* name;
  std::optional<std::string> file;  // USERON.BBS, if there is one
  std::uint8_t node;
  std::int32_t index;
  friend void PrintTo(const OnlineCase& c, std::ostream* os) { *os << c.name; }
};

const UserOnImage kOther1 = UserOnEntry("Another Caller", 1);
const UserOnImage kOther3 = UserOnEntry("Third Caller", 3);

class CallerOnline : public ::testing::TestWithParam<OnlineCase> {};

TEST_P(CallerOnline, GivesTheNode) {
  DoorSession s;  // the caller is "Test Caller"
  s.Install();
  if (GetParam().file) s.WriteFile(s.SystemDir() / "USERON.BBS", *GetParam().file);
  EXPECT_EQ(s.Run(Open), 0);
  EXPECT_EQ(Door().NodeNumber, GetParam().node);
  EXPECT_EQ(Door().UserOnIndex, GetParam().index);
  EXPECT_EQ(Door().NodeNumberKnown, GetParam().index >= 0);
  if (GetParam().index >= 0) {
    auto at = static_cast<std::size_t>(GetParam().index) * kUserOnSize;
    EXPECT_EQ(0, GetParam().file->compare(at, kUserOnSize, reinterpret_cast<const char*>(Door().UserOnRecord.data()),
                                         kUserOnSize));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, CallerOnline,
    ::testing::Values(
        OnlineCase{"ThirdRecordOnLine4", RecordFile({kOther1, kOther3, UserOnEntry("Test Caller", 4)}), 4, 2},
        OnlineCase{"LaterMatchWins",
                   RecordFile({UserOnEntry("Test Caller", 3), kOther1, UserOnEntry("Test Caller", 6)}), 6, 2},
        OnlineCase{"CaseCounts", RecordFile({kOther1, UserOnEntry("TEST CALLER", 2), UserOnEntry("test caller", 3)}),
                   1, -1},
        OnlineCase{"WholeNameOnly", RecordFile({UserOnEntry("Test Calle", 2), UserOnEntry("Test Caller Jr", 3)}), 1,
                   -1},
        // A short last record ends the scan quietly, even when it holds the caller's name.
        OnlineCase{"ShortLastRecord",
                   RecordFile({kOther1, UserOnEntry("Test Caller", 5)}) +
                       RecordFile({UserOnEntry("Test Caller", 7)}).substr(0, 100),
                   5, 1},
        OnlineCase{"EmptyFile", "", 1, -1},
        OnlineCase{"NoFile", std::nullopt, 1, -1}),
    [](const auto& p) { return std::string(p.param.name); });

// The caller's entry takes the current name, handle and city; every other byte of the
// file, the rest of that entry included, stays as it was.
void RenameThenUpdate() {
  OpenSession();
  Set(Door().ExitInfo, exit_info::UserHandle, "New Handle");
  Set(Door().ExitInfo, exit_info::UserLocation, "Shelbyville");
  UpdateUserOn();
}

TEST(UpdateUserOn, RewritesOnlyTheCallersEntry) {
  DoorSession s;
  s.Install();
  std::string before = RecordFile({kOther1, kOther3, UserOnEntry("Test Caller", 4), UserOnEntry("Last", 9)});
  s.WriteFile(s.SystemDir() / "USERON.BBS", before);
  EXPECT_EQ(s.Run(RenameThenUpdate), 0);

  UserOnImage caller = UserOnEntry("Test Caller", 4);
  Set(caller, useron_bbs::Handle, "New Handle");
  Set(caller, useron_bbs::City, "Shelbyville");
  std::string expected = before;
  expected.replace(2 * kUserOnSize, kUserOnSize, reinterpret_cast<const char*>(caller.data()), kUserOnSize);
  EXPECT_EQ(s.ReadFile(s.SystemDir() / "USERON.BBS"), expected);
}

TEST(UpdateUserOn, WritesNothingForACallerWithoutAnEntry) {
  DoorSession s;
  s.Install();
  std::string before = RecordFile({kOther1, kOther3});
  s.WriteFile(s.SystemDir() / "USERON.BBS", before);
  EXPECT_EQ(s.Run(RenameThenUpdate), 0);
  EXPECT_EQ(s.ReadFile(s.SystemDir() / "USERON.BBS"), before);
}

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
