// Handing the session back on a failing disk: EXITINFO.BBS is either written whole or left
// as it was, the sysop is told on standard error, on the console, in the log and by the
// exit code, and nothing is reported as a success it was not. The BBS log and the activity
// file on a failing disk are in failing_files_test.cpp, USERON.BBS in
// failing_useron_test.cpp.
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
#include "tests/kit/session/failing_disk.h"

namespace kovi {
namespace {

using platform::FileFault;
using platform::FileFaultRule;
using failing_disk::ExpectWholeLines;
using failing_disk::fault;
using failing_disk::Has;
using failing_disk::OpenThenFail;
using failing_disk::Sim;
using testing::DoorSession;
namespace fs = std::filesystem;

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
  EXPECT_TRUE(Has(log, std::string(" ").append(c.failure).append("C:\\RA\\EXITINFO.BBS (Write); the caller's changes are lost.\r\n")))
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

}  // namespace
}  // namespace kovi
