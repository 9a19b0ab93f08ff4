// The BBS ends the door with a signal: a terminate or a hang-up runs the session end once
// with exit code 0, and a hang-up of a remote caller is logged as a carrier loss.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "kit/input/keys.h"
#include "kit/session/open_session.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;

void WaitForKeys() {
  OpenSession();
  for (;;) GetKey();
}

struct SignalCase {
  const char* name;
  platform::Signal signal;
};

// Parameterised cases are reported by name, not as a dump of their bytes.
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalEnd : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalEnd, EndsThroughSessionEndWithExitCodeZero) {
  DoorSession s;
  s.Install();
  s.Sim().RaiseSignal(GetParam().signal, 5000);
  EXPECT_EQ(s.Run(WaitForKeys), 0);
  EXPECT_EQ(Door().SessionEndRuns, 1);
  EXPECT_FALSE(s.Sim().ScriptExhausted());
  EXPECT_EQ(Get(s.ReadExitInfoFile(), exit_info::TimeOfCreation), "10:00");
}

INSTANTIATE_TEST_SUITE_P(FromTheBbs, SignalEnd,
                         ::testing::Values(SignalCase{"Terminate", platform::Signal::Terminate},
                                           SignalCase{"HangUp", platform::Signal::HangUp}),
                         [](const auto& p) { return std::string(p.param.name); });

// A caller's line that is up until the test says otherwise.
class LiveLine final : public platform::SerialDriver {
 public:
  std::uint16_t Init(std::uint16_t) override { return kSignature; }
  void Deinit(std::uint16_t) override { ++deinits; }
  std::uint16_t Status(std::uint16_t) override { return kCarrier | kOutputEmpty; }
  void Transmit(std::uint16_t, std::uint8_t b) override { sent.push_back(static_cast<char>(b)); }
  std::uint8_t Receive(std::uint16_t) override { return 0; }
  void SetDtr(std::uint16_t, bool) override {}
  void PurgeOutput(std::uint16_t) override {}
  void SetBreak(std::uint16_t, bool) override {}
  int deinits = 0;
  std::string sent;
};

TEST(SignalEnd, HangUpOfARemoteCallerIsACarrierLoss) {
  DoorSession s;
  LiveLine line;
  s.Sim().SetDriver(&line);
  Set(s.exit_info, exit_info::BaudRate, 9600);
  s.Install();
  s.Sim().RaiseSignal(platform::Signal::HangUp, 1000);
  EXPECT_EQ(s.Run(WaitForKeys), 0);
  EXPECT_NE(s.LogText().find("RA01 Carrier lost.\r\n"), std::string::npos) << s.LogText();
  EXPECT_EQ(line.deinits, 1);
}

}  // namespace
}  // namespace kovi
