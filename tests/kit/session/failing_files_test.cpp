// The BBS's other files on a failing disk: the BBS log gets whole lines or none and the
// activity file is whole or absent, with the sysop told on standard error each time. The
// caller's USERON.BBS entry on a failing disk is tested beside it.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>

#include "kit/files/bbs_log.h"
#include "kit/session/open_session.h"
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

// Two table-driven tests put a fault on one file and compare what is left with the row's lands
// flag, which also decides whether the sysop's message must appear or be absent. The log test
// hands its rule over in the shared fault variable, so it takes effect only after OpenSession; the
// activity test adds its rule before the run, because its file is written while the session opens.
struct LogFault {
  const char* name;
  FileFault fault;   // on RA.LOG
  std::size_t room;  // NoSpace and WriteError: the bytes that still go through
  bool lands;
  friend void PrintTo(const LogFault& c, std::ostream* os) { *os << c.name; }
};

class LogOnAFailingDisk : public ::testing::TestWithParam<LogFault> {};

TEST_P(LogOnAFailingDisk, GetsWholeLinesOrNone) {
  DoorSession s;
  s.Install();
  // A whole line is there beforehand, so a piece left behind by a failed append would show up
  // after it in ExpectWholeLines.
  DoorSession::WriteFile(s.SystemDir() / "RA.LOG", "> 05-Mar 09:59:00 RA01 Earlier line\r\n");
  fault = FileFaultRule{GetParam().fault, "RA.LOG", GetParam().room};
  const int code = s.Run([] {
    OpenThenFail();
    BbsLog("Carrier lost.");
    // The fault covers just the one BbsLog call; whatever the session writes while ending meets a
    // working disk again.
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

// The first three rows must leave no trace of the line, even when 12 or 20 bytes of it went
// through. Short and interrupted writes are not failures: the rest has to follow until the line is
// complete.
const LogFault kLogFaults[] = {
    {"DiskFull", FileFault::NoSpace, 0, false},
    {"DiskFillsMidLine", FileFault::NoSpace, 12, false},
    {"DiskFailsMidLine", FileFault::WriteError, 20, false},
    {"ShortWrites", FileFault::ShortWrite, 0, true},
    {"InterruptedCalls", FileFault::Interrupted, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Faults, LogOnAFailingDisk, ::testing::ValuesIn(kLogFaults),
                         [](const auto& p) { return std::string(p.param.name); });

struct ActivityFault {
  const char* name;
  FileFault fault;   // on UserDoes.1
  std::size_t room;  // NoSpace: the bytes that still go through
  bool lands;
  friend void PrintTo(const ActivityFault& c, std::ostream* os) { *os << c.name; }
};

class ActivityOnAFailingDisk : public ::testing::TestWithParam<ActivityFault> {};

TEST_P(ActivityOnAFailingDisk, IsWholeOrAbsent) {
  DoorSession s;
  Set(s.config, config_ra::MultiNodeSystem, 1);
  s.Install();
  // With MultiNodeSystem set, EXITINFO.BBS is taken from the node directory, so the record has to
  // be there too.
  DoorSession::WriteImage(s.NodeDir() / "EXITINFO.BBS", s.exit_info);
  s.Sim().FileFaults().Add(FileFaultRule{GetParam().fault, "UserDoes.1", GetParam().room});
  static std::string seen;
  // Matches neither expected result, so a body that never got past OpenSession fails the check
  // below.
  seen = "unread";
  static fs::path file;
  file = s.SystemDir() / "UserDoes.1";
  const int code = s.Run([] {
    OpenSession();
    // Read inside the session, since the activity file is removed again by the time a session has
    // ended.
    seen = fs::exists(file) ? DoorSession::ReadFile(file) : "";
  });
  EXPECT_EQ(code, 0) << "the activity line is informative only";
  EXPECT_EQ(seen, GetParam().lands ? "Using a door created with KOVI v3.00\r\n" : "");
  EXPECT_EQ(Has(s.Sim().DiagnosticText(), "the activity file C:\\RA\\UserDoes.1 cannot be written"), !GetParam().lands)
      << s.Sim().DiagnosticText();
}

// With room for 10 bytes a plain write would leave "Using a do"; the test wants nothing left of
// it.
const ActivityFault kActivityFaults[] = {
    {"DiskFull", FileFault::NoSpace, 0, false},
    {"DiskFillsMidLine", FileFault::NoSpace, 10, false},
    {"ShortWrites", FileFault::ShortWrite, 0, true},
    {"InterruptedCalls", FileFault::Interrupted, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Faults, ActivityOnAFailingDisk, ::testing::ValuesIn(kActivityFaults),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kovi
