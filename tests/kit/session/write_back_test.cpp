// Handing the session back on a failing disk: EXITINFO.BBS, the caller's USERON.BBS entry,
// the BBS log and the activity file are each either written whole or left as they were,
// the sysop is told on standard error (and, for a lost record, on the console, in the log
// and by the exit code), and nothing the door does is reported as a success it was not.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "kit/files/bbs_log.h"
#include "kit/input/keys.h"
#include "kit/session/drop_files.h"
#include "kit/session/halt.h"
#include "kit/session/open_session.h"
#include "tests/harness/bbs_records.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using platform::FileFault;
using platform::FileFaultRule;
using testing::DoorSession;
namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

platform::SimPlatform& Sim() { return static_cast<platform::SimPlatform&>(Host()); }

// The fault a session body turns on once its session is open (the drop files read).
FileFaultRule fault;

void OpenThenFail() {
  OpenSession();
  Sim().FileFaults().Add(fault);
}

// Every line of a log is whole: its prefix and its line end.
void ExpectWholeLines(const std::string& log) {
  std::size_t start = 0;
  while (start < log.size()) {
    const std::size_t end = log.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "a piece of a line ends the log: " << log.substr(start);
    EXPECT_EQ(log.compare(start, 2, "> "), 0) << log.substr(start, end - start);
    start = end + 2;
  }
}

struct ExitInfoFault {
  const char* name;
  FileFaultRule rule;
  std::size_t file_size;  // the EXITINFO.BBS the BBS left (a short one is accepted)
  const char* failure;    // the first line shown, or nullptr when the record lands
  const char* reason;
  friend void PrintTo(const ExitInfoFault& c, std::ostream* os) { *os << c.name; }
};

class ExitInfoOnAFailingDisk : public ::testing::TestWithParam<ExitInfoFault> {};

TEST_P(ExitInfoOnAFailingDisk, IsWrittenWholeOrLeftAsItWas) {
  const ExitInfoFault& c = GetParam();
  DoorSession s;
  s.exit_info = testing::PatternedExitInfo();
  Set(s.exit_info, exit_info::UserName, "Test Caller");
  Set(s.exit_info, exit_info::BaudRate, 0);
  s.Install();
  const fs::path file = s.SystemDir() / "EXITINFO.BBS";
  fs::resize_file(file, c.file_size);
  const std::string before = DoorSession::ReadFile(file);

  fault = c.rule;
  const int code = s.Run([] {
    OpenThenFail();
    Set(Door().ExitInfo, exit_info::UserSecurity, 4321);
  });

  const std::string after = DoorSession::ReadFile(file);
  const std::string diagnostics = s.Sim().DiagnosticText();
  const std::string log = s.LogText();
  ExpectWholeLines(log);
  if (c.failure == nullptr) {
    EXPECT_EQ(code, 0) << diagnostics;
    EXPECT_EQ(Get(s.ReadExitInfoFile(), exit_info::UserSecurity), 4321);
    EXPECT_EQ(after.size(), kExitInfoSize);
    EXPECT_FALSE(Has(diagnostics, "Error")) << diagnostics;
    return;
  }
  EXPECT_EQ(code, failure::kDiskWrite);
  EXPECT_EQ(after, before) << "the record on disk is half-written";
  const std::string shown = std::string(c.failure) + "C:\\RA\\EXITINFO.BBS (Write)\nPlease check this out and run again.\n";
  EXPECT_TRUE(Has(diagnostics, shown)) << diagnostics;
  EXPECT_TRUE(Has(diagnostics, "tried C:\\RA\\EXITINFO.BBS = " + file.string() + ", drive C: is " +
                                   s.Root().string() + " (KOVI_DRIVE_C): " + c.reason + "; the file is as it was"))
      << diagnostics;
  EXPECT_TRUE(Has(log, " " + std::string(c.failure) + "C:\\RA\\EXITINFO.BBS (Write); the caller's changes are lost.\r\n"))
      << log;
  EXPECT_EQ(Door().SessionEndRuns, 1);
  EXPECT_FALSE(Door().DoorDeviceInstalled) << "the rest of the hand-back still ran";
}

constexpr const char* kOpening = "Error while opening: ";
constexpr const char* kWriting = "Error while writing: ";

INSTANTIATE_TEST_SUITE_P(
    Faults, ExitInfoOnAFailingDisk,
    ::testing::Values(
        ExitInfoFault{"HeldByAnotherProcess", {FileFault::SharingConflict, "EXITINFO.BBS"}, kExitInfoSize, kOpening,
                      "the file is in use by another process"},
        ExitInfoFault{"DiskFullAsTheShortFileGrows", {FileFault::NoSpace, "EXITINFO.BBS", 300}, 1000, kWriting,
                      "the disk is full"},
        ExitInfoFault{"DiskFailsMidRecord", {FileFault::WriteError, "exitinfo.bbs", 1200, 1}, kExitInfoSize,
                      kWriting, "the disk failed"},
        ExitInfoFault{"FullDiskOverwritesInPlace", {FileFault::NoSpace, "EXITINFO.BBS"}, kExitInfoSize, nullptr, ""},
        ExitInfoFault{"ShortWrites", {FileFault::ShortWrite, "EXITINFO.BBS"}, 1000, nullptr, ""},
        ExitInfoFault{"ShortReads", {FileFault::ShortRead, ""}, kExitInfoSize, nullptr, ""},
        ExitInfoFault{"InterruptedCalls", {FileFault::Interrupted, ""}, 1000, nullptr, ""}),
    [](const auto& p) { return std::string(p.param.name); });

// A disk that fails for good cannot even take the old bytes back: the sysop is told that
// the record on disk is damaged, not that it is as it was.
TEST(ExitInfoNotWritten, ADiskThatFailsForGoodIsReportedAsDamage) {
  DoorSession s;
  s.Install();
  fault = {FileFault::WriteError, "EXITINFO.BBS", 1200};
  EXPECT_EQ(s.Run(OpenThenFail), failure::kDiskWrite);
  EXPECT_TRUE(Has(s.Sim().DiagnosticText(), ": the disk failed; the record on disk is damaged\n"))
      << s.Sim().DiagnosticText();
  EXPECT_TRUE(Has(s.LogText(), "Error while writing: C:\\RA\\EXITINFO.BBS (Write); the record on disk is damaged.\r\n"))
      << s.LogText();
}

// The caller gets the two lines and the bells as the BBS's own doors send them.
TEST(ExitInfoNotWritten, TheCallerGetsTheMessageAndTheBells) {
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  fault = {FileFault::SharingConflict, "EXITINFO.BBS"};
  const int code = s.Run(OpenThenFail);
  EXPECT_EQ(code, failure::kDiskWrite);
  EXPECT_TRUE(Has(s.CallerGot(),
                  "Error while opening: C:\\RA\\EXITINFO.BBS (Write)\r\nPlease check this out and run again.\r\n\a\a\a"))
      << s.CallerGot();
}

// The usual end of a remote session: the caller is gone. Writing the report to the line
// that is gone must not end the session end a second time, before its work is done.
TEST(ExitInfoNotWritten, AfterTheCallerHungUpIsStillReportedAndLoggedOnce) {
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  s.Sim().DropCarrier(1000);
  fault = {FileFault::SharingConflict, "EXITINFO.BBS"};
  const int code = s.Run([] {
    OpenThenFail();
    for (;;) GetKey();
  });
  EXPECT_EQ(code, failure::kDiskWrite);
  const std::string log = s.LogText();
  EXPECT_EQ(log.find("Carrier lost."), log.rfind("Carrier lost.")) << log;
  EXPECT_TRUE(Has(log, "(Write); the caller's changes are lost.\r\n")) << log;
  EXPECT_TRUE(Has(s.Sim().DiagnosticText(), "Please check this out and run again.\n"));
  EXPECT_EQ(Door().SessionEndRuns, 1);
  EXPECT_FALSE(Door().DoorDeviceInstalled) << "the rest of the hand-back still ran";
}

// A stop with a failure code of its own keeps it; the lost record is still reported.
TEST(ExitInfoNotWritten, ARunTimeFailureKeepsItsCode) {
  DoorSession s;
  s.Install();
  fault = {FileFault::SharingConflict, "EXITINFO.BBS"};
  const int code = s.Run([] {
    OpenThenFail();
    RunTimeFailure(failure::kDiskRead);
  });
  EXPECT_EQ(code, failure::kDiskRead);
  EXPECT_TRUE(Has(s.LogText(), "Runtime error 100 at "));
  EXPECT_TRUE(Has(s.LogText(), "(Write); the caller's changes are lost."));
}

// Before a DOS program the record goes back too; when it cannot, the program does not run
// and the session ends at once, reported once.
TEST(ExitInfoNotWritten, BeforeADosProgramStopsTheSession) {
  DoorSession s;
  s.Install();
  fault = {FileFault::SharingConflict, "EXITINFO.BBS"};
  const int code = s.Run([] {
    OpenThenFail();
    WriteExitInfo();
    ADD_FAILURE() << "the session went on";
  });
  EXPECT_EQ(code, failure::kDiskWrite);
  const std::string log = s.LogText();
  EXPECT_EQ(log.find("(Write)"), log.rfind("(Write)")) << log;
}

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
