// The BBS's other files on a failing disk: the BBS log gets whole lines or none, the
// activity file is whole or absent, and the caller's USERON.BBS entry is kept whole, with
// the sysop told on standard error each time.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "kit/files/bbs_log.h"
#include "kit/session/drop_files.h"
#include "kit/session/halt.h"
#include "kit/session/open_session.h"
#include "tests/harness/bbs_records.h"
#include "tests/harness/door_session.h"
#include "tests/kit/session/failing_disk.h"

namespace kovi {
namespace {

using failing_disk::ExpectWholeLines;
using failing_disk::fault;
using failing_disk::Has;
using failing_disk::OpenThenFail;
using failing_disk::Sim;
using platform::FileFault;
using platform::FileFaultRule;
using testing::DoorSession;
namespace fs = std::filesystem;

struct LogFault {
  const char* name;
  FileFaultRule rule;
  bool lands;
  friend void PrintTo(const LogFault& c, std::ostream* os) { *os << c.name; }
};

class LogOnAFailingDisk : public ::testing::TestWithParam<LogFault> {};

TEST_P(LogOnAFailingDisk, GetsWholeLinesOrNone) {
  DoorSession s;
  s.Install();
  DoorSession::WriteFile(s.SystemDir() / "RA.LOG", "> 05-Mar 09:59:00 RA01 Earlier line\r\n");
  fault = GetParam().rule;
  const int code = s.Run([] {
    OpenThenFail();
    BbsLog("Carrier lost.");
    Sim().FileFaults().Clear();
  });
  EXPECT_EQ(code, 0) << "a lost log line ends nothing";
  const std::string log = s.LogText();
  ExpectWholeLines(log);
  EXPECT_EQ(Has(log, "Carrier lost.\r\n"), GetParam().lands) << log;
  EXPECT_EQ(Has(s.Sim().DiagnosticText(), "the BBS log C:\\RA\\RA.LOG cannot be written ("), !GetParam().lands);
  if (!GetParam().lands) {
    EXPECT_TRUE(Has(s.Sim().DiagnosticText(), "its line was: Carrier lost."));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LogOnAFailingDisk,
    ::testing::Values(LogFault{"DiskFull", {FileFault::NoSpace, "RA.LOG"}, false},
                      LogFault{"DiskFillsMidLine", {FileFault::NoSpace, "RA.LOG", 12}, false},
                      LogFault{"DiskFailsMidLine", {FileFault::WriteError, "RA.LOG", 20}, false},
                      LogFault{"ShortWrites", {FileFault::ShortWrite, "RA.LOG"}, true},
                      LogFault{"InterruptedCalls", {FileFault::Interrupted, "RA.LOG"}, true}),
    [](const auto& p) { return std::string(p.param.name); });

struct ActivityFault {
  const char* name;
  FileFaultRule rule;
  bool lands;
  friend void PrintTo(const ActivityFault& c, std::ostream* os) { *os << c.name; }
};

class ActivityOnAFailingDisk : public ::testing::TestWithParam<ActivityFault> {};

TEST_P(ActivityOnAFailingDisk, IsWholeOrAbsent) {
  DoorSession s;
  Set(s.config, config_ra::MultiNodeSystem, 1);
  s.Install();
  DoorSession::WriteImage(s.NodeDir() / "EXITINFO.BBS", s.exit_info);
  s.Sim().FileFaults().Add(GetParam().rule);
  static std::string seen;
  seen = "unread";
  static fs::path file;
  file = s.SystemDir() / "UserDoes.1";
  const int code = s.Run([] {
    OpenSession();
    seen = fs::exists(file) ? DoorSession::ReadFile(file) : "";
  });
  EXPECT_EQ(code, 0) << "the activity line is informative only";
  EXPECT_EQ(seen, GetParam().lands ? "Using a door created with KOVI v3.00\r\n" : "");
  EXPECT_EQ(Has(s.Sim().DiagnosticText(), "the activity file C:\\RA\\UserDoes.1 cannot be written"), !GetParam().lands)
      << s.Sim().DiagnosticText();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ActivityOnAFailingDisk,
    ::testing::Values(ActivityFault{"DiskFull", {FileFault::NoSpace, "UserDoes.1"}, false},
                      ActivityFault{"DiskFillsMidLine", {FileFault::NoSpace, "UserDoes.1", 10}, false},
                      ActivityFault{"ShortWrites", {FileFault::ShortWrite, "UserDoes.1"}, true},
                      ActivityFault{"InterruptedCalls", {FileFault::Interrupted, "UserDoes.1"}, true}),
    [](const auto& p) { return std::string(p.param.name); });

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
