// The caller's answers reach the BBS: after a whole run of the door, EXITINFO.BBS differs
// from the file the BBS left in exactly the fields the answer changed and the time of
// writing, however the session ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "app/answers.h"
#include "app/door_flow.h"
#include "kit/session/halt.h"
#include "kit/session/open_session.h"
#include "tests/harness/bbs_records.h"
#include "tests/harness/door_session.h"

namespace norvel {
namespace {

using kovi::ExitInfoImage;
using kovi::Get;
using kovi::Set;
using kovi::testing::DoorSession;
namespace f = kovi::exit_info;

constexpr std::string_view kWritten = "10:00";  // the simulated clock when the door ends

// norvel.cfg; ASK_HIDDEN as given, or no such line for nullptr.
std::string SettingsFile(const char* ask_hidden) {
  std::string cfg =
      "; test settings\r\nMENU_X_POS = 30\r\nMENU_Y_POS = 18\r\nWINDOW_X_POS = 5\r\nWINDOW_Y_POS = 3\r\n"
      "WINDOW_LENGTH = 12\r\nWINDOW_WIDTH = 70\r\nTEXT_COLOR = 7\r\nMENU_COLOR = 7\r\n"
      "LIGHTBAR_FOREGROUND_COLOR = 15\r\nLIGHTBAR_BACKGROUND_COLOR = 1\r\n"
      "BAR_1 = Next page\r\nBAR_2 = Back a page\r\nBAR_3 = I accept\r\nBAR_4 = I refuse\r\n"
      "BAR_5 = Stay visible\r\nBAR_6 = Be hidden\r\n"
      "HIDDEN_LEVEL = 20\r\nNORMAL_LEVEL = 50\r\nSTART_FLAG = A2\r\nNORMAL_FLAG = B1\r\n";
  if (ask_hidden != nullptr) cfg += "ASK_HIDDEN = " + std::string(ask_hidden) + "\r\n";
  return cfg;
}

// The door's directory: its settings and one page of rules, so that the first Enter ends
// the rules window.
void InstallDoor(DoorSession& s, const std::string& settings) {
  s.WriteFile(s.DoorDir() / "norvel.cfg", settings);
  s.WriteFile(s.DoorDir() / "NORVEL.TXT", "1. Be kind.\r\n2. No spam.\r\n");
}

// LIMITS.RA as the BBS keeps it, upper-case name, levels in no particular order.
void InstallLimits(DoorSession& s) {
  using kovi::testing::LimitsEntry;
  s.WriteFile(s.SystemDir() / "LIMITS.RA", kovi::testing::RecordFile({LimitsEntry(100, 120), LimitsEntry(10, 40),
                                                                       LimitsEntry(50, 90), LimitsEntry(20, 45)}));
}

void InvertBits(ExitInfoImage& e, kovi::ByteField field, std::uint8_t bits) {
  Set(e, field, static_cast<std::uint8_t>(Get(e, field) ^ bits));
}
void FlagBits(ExitInfoImage& e, std::size_t set, std::uint8_t clear, std::uint8_t add) {
  std::uint8_t& b = e[f::UserFlags.offset + set];
  b = static_cast<std::uint8_t>((b & ~clear) | add);
}
// The limits that LIMITS.RA gives a level in a local session: the day's minutes less the
// 5 minutes already used, and the local download column.
void Limits(ExitInfoImage& e, std::uint16_t level, std::uint16_t minutes) {
  Set(e, f::UserSecurity, level);
  Set(e, f::TimeLimit, static_cast<std::uint16_t>(minutes - 5));
  Set(e, f::DownloadLimit, 1026);
}

using Change = std::function<void(ExitInfoImage&)>;

// Runs a session on a caller with every byte of EXITINFO.BBS set, and compares the file
// afterwards with the one the BBS left plus the expected change, byte for byte.
void ExpectWrittenBack(DoorSession& s, const Change& change) {
  ExitInfoImage expected = s.exit_info;
  change(expected);
  Set(expected, f::TimeOfCreation, kWritten);
  ExitInfoImage after = s.ReadExitInfoFile();
  EXPECT_EQ(after, expected) << "differing offsets: " << kovi::testing::DifferingOffsets(after, expected);
}

struct AnswerCase {
  const char* name;
  const char* ask_hidden;
  const char* keys;  // after the Enter that ends the rules window
  Change prepare;    // the caller before the door
  Change change;     // what the answers change
  friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
};

class Answers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(Answers, ChangeExactlyTheirFieldsOfExitInfo) {
  const AnswerCase& c = GetParam();
  DoorSession s;
  s.exit_info = kovi::testing::PatternedExitInfo();
  if (c.prepare) c.prepare(s.exit_info);
  s.Install();
  InstallLimits(s);
  InstallDoor(s, SettingsFile(c.ask_hidden));
  s.Sim().Keys(std::string("\r").append(c.keys), 200);
  EXPECT_EQ(s.RunNorvel(), 0);
  EXPECT_FALSE(s.Sim().ScriptExhausted());
  EXPECT_TRUE(s.Sim().ScriptDone());
  ExpectWrittenBack(s, c.change);
}

const auto kNothing = nullptr;

INSTANTIATE_TEST_SUITE_P(
    EachAnswer, Answers,
    ::testing::Values(
        // The lower bar of question 1: entry MenuStackTop - 1 becomes the hang-up menu and the
        // deleted bit is inverted; nothing else, and question 2 is never asked.
        AnswerCase{"Refuse", "YES", "2\r", kNothing,
                   [](ExitInfoImage& e) {
                     Set(e, f::MenuStackEntry(2), "T_HANGUP");
                     InvertBits(e, f::UserAttributes, 0x01);
                   }},
        AnswerCase{"RefuseADeletedAccountRestoresIt", "YES", "8\r",
                   [](ExitInfoImage& e) { Set(e, f::UserAttributes, 0x09); },
                   [](ExitInfoImage& e) {
                     Set(e, f::MenuStackEntry(2), "T_HANGUP");
                     Set(e, f::UserAttributes, 0x08);
                   }},
        // Accept (START_FLAG A2 cleared), stay visible: level 50 with its limits, B1 set.
        AnswerCase{"AcceptAndStayVisible", "YES", "\r\r", kNothing,
                   [](ExitInfoImage& e) {
                     FlagBits(e, 0, 0x02, 0);
                     FlagBits(e, 1, 0, 0x01);
                     Limits(e, 50, 90);
                   }},
        AnswerCase{"StayVisibleAboveNormalLevelKeepsLevelAndLimits", "YES", "\r\r",
                   [](ExitInfoImage& e) { Set(e, f::UserSecurity, 100); },
                   [](ExitInfoImage& e) {
                     FlagBits(e, 0, 0x02, 0);
                     FlagBits(e, 1, 0, 0x01);
                   }},
        // Accept, be hidden: the hidden bit inverted and level 20, whatever the level was.
        AnswerCase{"AcceptAndBeHidden", "YES", "\r2\r", kNothing,
                   [](ExitInfoImage& e) {
                     FlagBits(e, 0, 0x02, 0);
                     InvertBits(e, f::UserAttributes2, 0x08);
                     Limits(e, 20, 45);
                   }},
        AnswerCase{"BeHiddenWhenHiddenLowersLevelAndShows", "YES", "\rP\r",
                   [](ExitInfoImage& e) {
                     Set(e, f::UserSecurity, 100);
                     Set(e, f::UserAttributes2, 0x0A);
                   },
                   [](ExitInfoImage& e) {
                     FlagBits(e, 0, 0x02, 0);
                     Set(e, f::UserAttributes2, 0x02);
                     Limits(e, 20, 45);
                   }},
        // Only ASK_HIDDEN "NO" exactly skips question 2.
        AnswerCase{"QuestionTwoSkipped", "NO", "\r", kNothing, [](ExitInfoImage& e) { FlagBits(e, 0, 0x02, 0); }},
        AnswerCase{"LowerCaseNoAsksQuestionTwo", "no", "\r\r", kNothing,
                   [](ExitInfoImage& e) {
                     FlagBits(e, 0, 0x02, 0);
                     FlagBits(e, 1, 0, 0x01);
                     Limits(e, 50, 90);
                   }},
        AnswerCase{"MissingAskHiddenAsksQuestionTwo", nullptr, "\r2\r", kNothing,
                   [](ExitInfoImage& e) {
                     FlagBits(e, 0, 0x02, 0);
                     InvertBits(e, f::UserAttributes2, 0x08);
                     Limits(e, 20, 45);
                   }}),
    [](const auto& p) { return std::string(p.param.name); });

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

struct EndCase {
  const char* name;
  kovi::DoorMain body;
  std::string settings;     // norvel.cfg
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
  InstallDoor(s, c.settings);
  if (c.broken_limits) s.WriteFile(s.SystemDir() / "LIMITS.RA", std::string(81, '\x05'));
  s.Sim().Keys(c.keys, 200);
  if (c.signal != platform::Signal::None) s.Sim().RaiseSignal(c.signal, 3000);
  EXPECT_EQ(s.Run(c.body), c.exit_code);
  EXPECT_EQ(kovi::Door().SessionEndRuns, 1);
  EXPECT_FALSE(s.Sim().ScriptExhausted());
  ExpectWrittenBack(s, c.change);
}

const Change kClearedStartFlag = [](ExitInfoImage& e) { FlagBits(e, 0, 0x02, 0); };
const std::string kGoodSettings = SettingsFile("YES");

INSTANTIATE_TEST_SUITE_P(
    EveryEnd, EndAfterAnswer,
    ::testing::Values(
        // A line without "=" in norvel.cfg: the door stops before any question.
        EndCase{"ConfigurationError", RunNorvelDoor, kGoodSettings + "NORMAL_LEVEL 50\r\n", "", platform::Signal::None,
                false, 0, [](ExitInfoImage&) {}},
        EndCase{"StopAfterAnAnswer", AcceptThenStop, kGoodSettings, "", platform::Signal::None, false, 0,
                kClearedStartFlag},
        EndCase{"RunTimeFailureAfterAnAnswer", HideThenRunTimeFailure, kGoodSettings, "", platform::Signal::None, false,
                100,
                [](ExitInfoImage& e) {
                  InvertBits(e, f::UserAttributes2, 0x08);
                  Limits(e, 20, 45);
                }},
        // LIMITS.RA that cannot be read to its end stops the door before the level changes,
        // and before NORMAL_FLAG is applied; the cleared START_FLAG still goes back.
        EndCase{"RunTimeFailureInLimits", RunNorvelDoor, kGoodSettings, "\r\r\r", platform::Signal::None, true, 100,
                kClearedStartFlag},
        // The BBS stops the door during question 2, after the rules were accepted.
        EndCase{"TerminateSignal", RunNorvelDoor, kGoodSettings, "\r\r", platform::Signal::Terminate, false, 0,
                kClearedStartFlag},
        EndCase{"HangUpSignal", RunNorvelDoor, kGoodSettings, "\r\r", platform::Signal::HangUp, false, 0,
                kClearedStartFlag}),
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

// ---- The bytes no field names.

// Sets every byte of `image` that none of `fields` covers to `fill`.
template <std::size_t N>
void FillUnnamed(kovi::ByteImage<N>& image, std::span<const kovi::NamedField> fields, std::uint8_t fill) {
  std::vector<bool> named(N);
  for (const kovi::NamedField& field : fields) {
    for (std::size_t i = 0; i < field.layout.width; ++i) named[field.layout.offset + i] = true;
  }
  for (std::size_t i = 0; i < N; ++i) {
    if (!named[i]) image[i] = fill;
  }
}

struct SessionSeen {
  int exit_code;
  std::string screen;
  ExitInfoImage handed_back;
};

// A whole run (accept, stay visible) on records whose unnamed bytes all hold `fill`; the
// unnamed bytes of EXITINFO.BBS go back as they came.
SessionSeen RunWithUnnamedBytes(std::uint8_t fill) {
  DoorSession s;
  s.exit_info = kovi::testing::PatternedExitInfo();
  FillUnnamed(s.exit_info, f::kFields, fill);
  FillUnnamed(s.config, kovi::config_ra::kFields, fill);
  FillUnnamed(s.modem, kovi::modem_ra::kFields, fill);
  s.Install();
  InstallLimits(s);
  InstallDoor(s, SettingsFile("YES"));
  s.Sim().Keys("\r\r\r", 200);
  SessionSeen seen{s.RunNorvel(), "", s.ReadExitInfoFile()};
  for (int y = 1; y <= 25; ++y) seen.screen += s.ScreenRow(y) + "\n";
  ExitInfoImage unnamed_only = seen.handed_back;
  FillUnnamed(unnamed_only, f::kFields, fill);
  EXPECT_EQ(unnamed_only, seen.handed_back) << "unnamed bytes changed: "
                                            << kovi::testing::DifferingOffsets(unnamed_only, seen.handed_back);
  return seen;
}

// The door reads no byte of EXITINFO.BBS, CONFIG.RA and MODEM.RA outside their named
// fields: whatever the other bytes hold, the session looks and ends the same and hands
// back the same fields.
TEST(UnnamedBytes, ChangeNothingTheDoorDoes) {
  const SessionSeen zeros = RunWithUnnamedBytes(0x00);
  const SessionSeen ones = RunWithUnnamedBytes(0xFF);
  EXPECT_EQ(zeros.exit_code, 0);
  EXPECT_EQ(ones.exit_code, zeros.exit_code);
  EXPECT_EQ(ones.screen, zeros.screen);
  EXPECT_NE(Get(zeros.handed_back, f::UserSecurity), 10) << "the run changed the caller's record";
  for (const kovi::NamedField& field : f::kFields) {
    const std::size_t at = field.layout.offset;
    EXPECT_TRUE(std::equal(zeros.handed_back.begin() + at, zeros.handed_back.begin() + at + field.layout.width,
                           ones.handed_back.begin() + at))
        << field.name;
  }
}

}  // namespace
}  // namespace norvel
