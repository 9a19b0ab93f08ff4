// Every way the program ends runs the session end once, with the right exit code, and
// hands EXITINFO.BBS back; a run-time failure is logged with its code and place. What an
// uncaught exception tells the sysop, and the ends a signal from the BBS brings, are
// tested beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <new>
#include <ostream>
#include <string>

#include "kit/session/halt.h"
#include "kit/session/open_session.h"
#include "tests/harness/door_session.h"
#include "tests/kit/session/program_end_support.h"

namespace kovi {
namespace {

using program_end_test::HasShape;
using program_end_test::UnhandledFault;
using testing::DoorSession;

struct EndCase {
  const char* name;
  DoorMain body;
  int exit_code;
};

// Parameterised cases are reported by name, not as a dump of their bytes.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

void NormalReturn() { OpenSession(); }
void StopWithZero() {
  OpenSession();
  Halt(0);
}
constexpr unsigned kReadPastEndLine = __LINE__ + 3;  // the line of the failure below
void ReadPastEnd() {
  OpenSession();
  RunTimeFailure(failure::kDiskRead);
}
// The failure below is raised on this line plus three.
constexpr std::uint16_t kFailureLine = __LINE__ + 3;
void FailOnAKnownLine() {
  OpenSession();
  RunTimeFailure(failure::kDiskWrite);
}
void OutOfMemory() {
  OpenSession();
  throw std::bad_alloc();
}

class ProgramEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(ProgramEnd, RunsSessionEndOnceAndWritesExitInfoBack) {
  DoorSession s;
  s.Install();
  int code = s.Run(GetParam().body);
  EXPECT_EQ(code, GetParam().exit_code);
  EXPECT_EQ(Door().SessionEndRuns, 1);
  // Written back: the time of writing is the only change these bodies make.
  ExitInfoImage after = s.ReadExitInfoFile();
  EXPECT_EQ(Get(after, exit_info::TimeOfCreation), "10:00");
  Set(s.exit_info, exit_info::TimeOfCreation, "10:00");
  EXPECT_EQ(after, s.exit_info);
}

INSTANTIATE_TEST_SUITE_P(EveryPath, ProgramEnd,
                         ::testing::Values(EndCase{"NormalReturn", NormalReturn, 0},
                                           EndCase{"StopWithZero", StopWithZero, 0},
                                           EndCase{"ReadPastEnd", ReadPastEnd, 100},
                                           EndCase{"OutOfMemory", OutOfMemory, 203},
                                           EndCase{"UnhandledFault", UnhandledFault, 255}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ProgramEnd, RunTimeFailureIsLoggedWithItsCodeAndPlace) {
  DoorSession s;
  s.Install();
  EXPECT_EQ(s.Run(ReadPastEnd), 100);
  EXPECT_TRUE(HasShape(s.LogText(),
                       "> ##-Mar ##:##:## RA01 Runtime error 100 at %%%%:%%%% within door, back to the BBS.\r\n"))
      << s.LogText();
  // The place's second number is the line of the failing call, not of the kit.
  char place[6];
  std::snprintf(place, sizeof place, ":%04X", kReadPastEndLine);
  EXPECT_NE(s.LogText().find(place), std::string::npos) << s.LogText();
}

TEST(ProgramEnd, ThePlaceOfAFailureIsTheLineThatRaisedIt) {
  DoorSession s;
  s.Install();
  EXPECT_EQ(s.Run(FailOnAKnownLine), 101);
  EXPECT_EQ(Door().FailureAt.second, kFailureLine);
  EXPECT_NE(Door().FailureAt.first, 0);
}

TEST(ProgramEnd, OrdinaryStopsLogNothing) {
  DoorSession s;
  s.Install();
  EXPECT_EQ(s.Run(StopWithZero), 0);
  EXPECT_EQ(s.LogText(), "");
}

TEST(ProgramEnd, StopBeforeTheBbsIsFoundTouchesNothing) {
  DoorSession s;  // nothing installed: no CONFIG.RA anywhere
  s.WriteImage(s.SystemDir() / "EXITINFO.BBS", s.exit_info);
  EXPECT_EQ(s.Run(NormalReturn), 0);
  EXPECT_EQ(Door().SessionEndRuns, 1);
  EXPECT_FALSE(Door().SessionOpen);
  EXPECT_EQ(s.ReadExitInfoFile(), s.exit_info);
  // Nobody watches the simulated console, so the message also went to standard error.
  EXPECT_EQ(testing::DoorSession::WithoutDetails(s.Sim().DiagnosticText()), " \xFE No BBS system detected, halting !\n");
}

TEST(ProgramEnd, SessionEndReturnsToTheStartDirectory) {
  DoorSession s;
  s.Install();
  s.Run([] {
    OpenSession();
    Host().Files().ChangeDir(Door().SystemDir.view());
  });
  EXPECT_EQ(s.Sim().Files().CurrentDir(), s.NodeDir().string());
}

}  // namespace
}  // namespace kovi
