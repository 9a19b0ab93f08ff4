// The caller's line dropping at each key wait of the door: the session ends with
// "Carrier lost." in the log, errorlevel 0, and EXITINFO.BBS carrying the changes made
// up to then.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/door_session.h"

namespace norvel {
namespace {

using kovi::testing::DoorSession;

constexpr char kSettings[] =
    "MENU_X_POS=60\r\nMENU_Y_POS=20\r\nWINDOW_X_POS=3\r\nWINDOW_Y_POS=4\r\nWINDOW_WIDTH=40\r\nWINDOW_LENGTH=10\r\n"
    "TEXT_COLOR=7\r\nMENU_COLOR=3\r\nLIGHTBAR_FOREGROUND_COLOR=15\r\nLIGHTBAR_BACKGROUND_COLOR=1\r\n"
    "BAR_1=Next\r\nBAR_2=Back\r\nBAR_3=Accept\r\nBAR_4=Refuse\r\nBAR_5=Visible\r\nBAR_6=Hidden\r\n"
    "START_FLAG=A1\r\nNORMAL_LEVEL=50\r\n";

struct DropCase {
  const char* name;
  int enters_before;       // Enter presses before the line drops
  std::uint8_t flags_a;    // set A of the flags written back
};

// Parameterised cases are reported by name, not as a dump of their bytes.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class CarrierLoss : public ::testing::TestWithParam<DropCase> {};

TEST_P(CarrierLoss, EndsTheSessionWithTheChangesMadeSoFar) {
  DoorSession s;
  s.RemoteCaller(9600);
  s.exit_info[kovi::exit_info::UserFlags.offset] = 0x03;  // flags A1 and A2
  s.Install();
  DoorSession::WriteFile(s.DoorDir() / "norvel.cfg", kSettings);
  DoorSession::WriteFile(s.DoorDir() / "NORVEL.TXT", "Be nice.\r\n");
  for (int i = 0; i < GetParam().enters_before; ++i) s.Sim().CallerTypes("\r", 1000);
  s.Sim().DropCarrier(1000);
  EXPECT_EQ(s.RunNorvel(), 0);
  EXPECT_FALSE(s.Sim().ScriptExhausted());
  EXPECT_NE(s.LogText().find("RA01 Carrier lost.\r\n"), std::string::npos) << s.LogText();
  kovi::ExitInfoImage after = s.ReadExitInfoFile();
  EXPECT_EQ(after[677], GetParam().flags_a);
  EXPECT_EQ(Get(after, kovi::exit_info::UserSecurity), 10);  // question 2 was never answered
  EXPECT_EQ(s.Sim().Line().DeinitCalls(), 1);
}

INSTANTIATE_TEST_SUITE_P(AtEachKeyWait, CarrierLoss,
                         ::testing::Values(DropCase{"InTheRulesWindow", 0, 0x03}, DropCase{"AtQuestionOne", 1, 0x03},
                                           DropCase{"AtQuestionTwo", 2, 0x02}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CarrierLoss, OutputStillQueuedDoesNotHoldTheDoor) {
  DoorSession s;
  platform::SimLine& line = s.RemoteCaller(2400);
  line.SetDrainRate(10);  // far slower than the door writes
  s.Install();
  DoorSession::WriteFile(s.DoorDir() / "norvel.cfg", kSettings);
  DoorSession::WriteFile(s.DoorDir() / "NORVEL.TXT", "Be nice.\r\n");
  s.Sim().DropCarrier(500);
  EXPECT_EQ(s.RunNorvel(), 0);
  EXPECT_GT(line.Queued(), 0u);  // what was still queued is simply lost
  EXPECT_LT(s.Sim().ElapsedMs(), 2000u);
  EXPECT_NE(s.LogText().find("Carrier lost."), std::string::npos);
}

}  // namespace
}  // namespace norvel

namespace norvel {
namespace {

// At the end the last characters reach the caller before the driver is let go.
TEST(SessionEndOnALine, DrainsWhatIsQueuedWhileTheCallerIsThere) {
  DoorSession s;
  platform::SimLine& line = s.RemoteCaller(2400);
  line.SetDrainRate(240);
  s.Install();
  s.Sim().Keys(std::string("\0\x10", 2), 500);  // the sysop's Alt-Q: back to the BBS
  EXPECT_EQ(s.RunNorvel(), 0);
  EXPECT_EQ(line.Queued(), 0u);
  EXPECT_EQ(line.DeinitCalls(), 1);
  EXPECT_TRUE(line.DtrRaised());  // the BBS keeps the caller
}

}  // namespace
}  // namespace norvel
