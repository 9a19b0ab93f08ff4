// The caller's entry in USERON.BBS: the node it gives the session, found by the caller's
// whole name, and its rewrite with the current name, handle and city that leaves every
// other byte of the file as it was.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "kit/session/drop_files.h"
#include "kit/session/open_session.h"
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

const UserOnImage kOther3 = UserOnEntry("Third Caller", 3);

struct OnlineCase {
  const char* name;
  std::optional<std::string> file;  // USERON.BBS, if there is one
  std::uint8_t node;
  std::int32_t index;
  friend void PrintTo(const OnlineCase& c, std::ostream* os) { *os << c.name; }
};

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

}  // namespace
}  // namespace kovi
