// The caller's answers reach the BBS however the session ends after them: a malformed
// norvel.cfg, a stop or a run-time failure in the door, the BBS's signals. EXITINFO.BBS
// differs from the file the BBS left in exactly the fields the answers changed and the
// time of writing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/answers.h"
#include "app/door_flow.h"
#include "app/door_settings.h"
#include "kit/session/door_state.h"
#include "kit/session/exit_info.h"
#include "kit/session/halt.h"
#include "kit/session/open_session.h"
#include "kit/session/program.h"
#include "platform/platform.h"
#include "tests/app/answers_support.h"
#include "tests/harness/bbs_records.h"
#include "tests/harness/door_session.h"

namespace norvel {
namespace {

using kovi::ExitInfoImage;
using kovi::Get;
using kovi::testing::DoorSession;
namespace f = kovi::exit_info;

// Other ways out. Where the door itself cannot end that way after an answer (norvel.cfg
// is read before the first question), a body of its own makes the answer first.
DoorSettings AnswerSettings() {
  DoorSettings s;
  s.START_FLAG = "A2";
  s.HIDDEN_LEVEL = 20;
  return s;
}
void AcceptThenStop() {
  kovi::OpenSession();
  AcceptRules(AnswerSettings());
  kovi::Halt(0);  // what a malformed norvel.cfg line ends with
}
void HideThenRunTimeFailure() {
  kovi::OpenSession();
  BeHidden(AnswerSettings());
  kovi::RunTimeFailure(kovi::failure::kDiskRead);
}

const std::string kGoodSettings = SettingsFile("YES");

struct EndCase {
  const char* name;
  kovi::DoorMain body;
  const char* more_settings;  // norvel.cfg: the good settings, then these lines
  const char* keys;
  platform::Signal signal;  // raised 3 s after the keys, while the door waits for a key
  bool broken_limits;       // LIMITS.RA with a short last record
  int exit_code;
  Change change;
  friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class EndAfterAnswer : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndAfterAnswer, WritesTheChangesBack) {
  const EndCase& c = GetParam();
  DoorSession s;
  s.exit_info = kovi::testing::PatternedExitInfo();
  s.Install();
  InstallLimits(s);
  InstallDoor(s, kGoodSettings + c.more_settings);
  if (c.broken_limits) s.WriteFile(s.SystemDir() / "LIMITS.RA", std::string(81, '\x05'));
  s.Sim().Keys(c.keys, 200);
  if (c.signal != platform::Signal::None) s.Sim().RaiseSignal(c.signal, 3000);
  EXPECT_EQ(s.Run(c.body), c.exit_code);
  EXPECT_EQ(kovi::Door().SessionEndRuns, 1);
  EXPECT_FALSE(s.Sim().ScriptExhausted());
  ExpectWrittenBack(s, c.change);
}

const Change kClearedStartFlag = [](ExitInfoImage& e) { FlagBits(e, 0, 0x02, 0); };

const EndCase kEndCases[] = {
    // A line without "=" in norvel.cfg: the door stops before any question.
    {"ConfigurationError", RunNorvelDoor, "NORMAL_LEVEL 50\r\n", "", platform::Signal::None, false, 0,
     [](ExitInfoImage&) {}},
    {"StopAfterAnAnswer", AcceptThenStop, "", "", platform::Signal::None, false, 0, kClearedStartFlag},
    {"RunTimeFailureAfterAnAnswer", HideThenRunTimeFailure, "", "", platform::Signal::None, false, 100,
     [](ExitInfoImage& e) {
       InvertBits(e, f::UserAttributes2, 0x08);
       Limits(e, 20, 45);
     }},
    // LIMITS.RA that cannot be read to its end stops the door before the level changes,
    // and before NORMAL_FLAG is applied; the cleared START_FLAG still goes back.
    {"RunTimeFailureInLimits", RunNorvelDoor, "", "\r\r\r", platform::Signal::None, true, 100, kClearedStartFlag},
    // The BBS stops the door during question 2, after the rules were accepted.
    {"TerminateSignal", RunNorvelDoor, "", "\r\r", platform::Signal::Terminate, false, 0, kClearedStartFlag},
    {"HangUpSignal", RunNorvelDoor, "", "\r\r", platform::Signal::HangUp, false, 0, kClearedStartFlag},
};

INSTANTIATE_TEST_SUITE_P(EveryEnd, EndAfterAnswer, ::testing::ValuesIn(kEndCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(EndAfterAnswer, ConfigurationErrorIsReported) {
  DoorSession s;
  s.Install();
  InstallDoor(s, kGoodSettings + "NORMAL_LEVEL 50\r\n");
  EXPECT_EQ(s.RunNorvel(), 0);
  std::string screen;
  for (int y = 1; y <= 25; ++y) screen += s.ScreenRow(y) + "\n";
  EXPECT_NE(screen.find("\xFE Missing '=' in line 23"), std::string::npos) << screen;
}

TEST(EndAfterAnswer, RunTimeFailureInLimitsIsLogged) {
  DoorSession s;
  s.Install();
  InstallDoor(s, kGoodSettings);
  s.WriteFile(s.SystemDir() / "LIMITS.RA", std::string(79, '\0'));
  s.Sim().Keys("\r\r\r", 200);
  EXPECT_EQ(s.RunNorvel(), 100);
  EXPECT_NE(s.LogText().find("Runtime error 100 at "), std::string::npos) << s.LogText();
  EXPECT_EQ(Get(s.ReadExitInfoFile(), f::UserSecurity), 10);
}

}  // namespace
}  // namespace norvel
