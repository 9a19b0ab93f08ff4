// The caller's USERON.BBS entry on a failing disk: every entry of the file stays whole,
// the caller's own either rewritten or left as it was, and when it is left the session
// goes on, the sysop is told on standard error and in the log, and the exit code says so.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "kit/session/drop_files.h"
#include "kit/session/halt.h"
#include "tests/harness/bbs_records.h"
#include "tests/harness/door_session.h"
#include "tests/kit/session/failing_disk.h"

namespace kovi {
namespace {

using failing_disk::fault;
using failing_disk::Has;
using failing_disk::OpenThenFail;
using failing_disk::Sim;
using platform::FileFault;
using platform::FileFaultRule;
using testing::DoorSession;

struct UserOnFault {
  const char* name;
  FileFaultRule rule;
  bool lands;
  friend void PrintTo(const UserOnFault& c, std::ostream* os) { *os << c.name; }
};

class UserOnOnAFailingDisk : public ::testing::TestWithParam<UserOnFault> {};

TEST_P(UserOnOnAFailingDisk, KeepsEveryEntryWholeAndSaysSo) {
  DoorSession s;
  s.Install();
  const std::string others = testing::RecordFile({testing::UserOnEntry("Another Caller", 1)});
  const std::string mine = testing::RecordFile({testing::UserOnEntry("Test Caller", 2, 7)});
  DoorSession::WriteFile(s.SystemDir() / "USERON.BBS", others + mine);
  fault = GetParam().rule;
  const int code = s.Run([] {
    OpenThenFail();
    Set(Door().ExitInfo, exit_info::UserHandle, "New Handle");
    UpdateUserOn();
    Sim().FileFaults().Clear();
    EXPECT_TRUE(Door().SessionOpen) << "the session goes on";
  });
  const std::string after = DoorSession::ReadFile(s.SystemDir() / "USERON.BBS");
  ASSERT_EQ(after.size(), others.size() + mine.size());
  EXPECT_EQ(after.substr(0, others.size()), others);
  if (GetParam().lands) {
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(Has(after.substr(others.size()), "New Handle"));
    return;
  }
  EXPECT_EQ(code, failure::kDiskWrite);
  EXPECT_EQ(after.substr(others.size()), mine) << "the caller's entry is half-written";
  EXPECT_TRUE(Has(s.Sim().DiagnosticText(), "\xFE Error while writing: C:\\RA\\UserOn.BBS\n"));
  EXPECT_TRUE(Has(s.LogText(), "Error while writing: C:\\RA\\UserOn.BBS; the caller's entry is not updated.\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UserOnOnAFailingDisk,
    ::testing::Values(UserOnFault{"DiskFailsMidEntry", {FileFault::WriteError, "USERON.BBS", 100, 1}, false},
                      UserOnFault{"ShortWrites", {FileFault::ShortWrite, "USERON.BBS"}, true},
                      UserOnFault{"InterruptedCalls", {FileFault::Interrupted, "USERON.BBS"}, true}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kovi
