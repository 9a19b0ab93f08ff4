// The caller's answers reach the BBS: after a whole run of the door, EXITINFO.BBS differs
// from the file the BBS left in exactly the fields the answer changed and the time of
// writing, and the bytes no field names go back as they came. The other ways a session
// ends after an answer are tested beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "kit/session/config_ra.h"
#include "kit/session/exit_info.h"
#include "kit/util/byte_image.h"
#include "tests/app/answers_support.h"
#include "tests/harness/bbs_records.h"
#include "tests/harness/door_session.h"

namespace norvel {
namespace {

using kovi::ExitInfoImage;
using kovi::Get;
using kovi::Set;
using kovi::testing::DoorSession;
namespace f = kovi::exit_info;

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

const Change kNothing = nullptr;

const AnswerCase kAnswerCases[] = {
    // The lower bar of question 1: entry MenuStackTop - 1 becomes the hang-up menu and the
    // deleted bit is inverted; nothing else, and question 2 is never asked.
    {"Refuse", "YES", "2\r", kNothing,
     [](ExitInfoImage& e) {
       Set(e, f::MenuStackEntry(2), "T_HANGUP");
       InvertBits(e, f::UserAttributes, 0x01);
     }},
    {"RefuseADeletedAccountRestoresIt", "YES", "8\r",
     [](ExitInfoImage& e) { Set(e, f::UserAttributes, 0x09); },
     [](ExitInfoImage& e) {
       Set(e, f::MenuStackEntry(2), "T_HANGUP");
       Set(e, f::UserAttributes, 0x08);
     }},
    // Accept (START_FLAG A2 cleared), stay visible: level 50 with its limits, B1 set.
    {"AcceptAndStayVisible", "YES", "\r\r", kNothing,
     [](ExitInfoImage& e) {
       FlagBits(e, 0, 0x02, 0);
       FlagBits(e, 1, 0, 0x01);
       Limits(e, 50, 90);
     }},
    {"StayVisibleAboveNormalLevelKeepsLevelAndLimits", "YES", "\r\r",
     [](ExitInfoImage& e) { Set(e, f::UserSecurity, 100); },
     [](ExitInfoImage& e) {
       FlagBits(e, 0, 0x02, 0);
       FlagBits(e, 1, 0, 0x01);
     }},
    // Accept, be hidden: the hidden bit inverted and level 20, whatever the level was.
    {"AcceptAndBeHidden", "YES", "\r2\r", kNothing,
     [](ExitInfoImage& e) {
       FlagBits(e, 0, 0x02, 0);
       InvertBits(e, f::UserAttributes2, 0x08);
       Limits(e, 20, 45);
     }},
    {"BeHiddenWhenHiddenLowersLevelAndShows", "YES", "\rP\r",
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
    {"QuestionTwoSkipped", "NO", "\r", kNothing, [](ExitInfoImage& e) { FlagBits(e, 0, 0x02, 0); }},
    {"LowerCaseNoAsksQuestionTwo", "no", "\r\r", kNothing,
     [](ExitInfoImage& e) {
       FlagBits(e, 0, 0x02, 0);
       FlagBits(e, 1, 0, 0x01);
       Limits(e, 50, 90);
     }},
    {"MissingAskHiddenAsksQuestionTwo", nullptr, "\r2\r", kNothing,
     [](ExitInfoImage& e) {
       FlagBits(e, 0, 0x02, 0);
       InvertBits(e, f::UserAttributes2, 0x08);
       Limits(e, 20, 45);
     }},
};

INSTANTIATE_TEST_SUITE_P(EachAnswer, Answers, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& p) { return std::string(p.param.name); });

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
