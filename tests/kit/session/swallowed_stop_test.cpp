// A door that catches the kit's stop and carries on is stopped again at its next kit call,
// and the program ends with the first stop's exit code and log lines: the session end runs
// once, whatever the door does after the stop and however its main function returns.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "kit/files/display_file.h"
#include "kit/input/keys.h"
#include "kit/output/text_output.h"
#include "kit/session/halt.h"
#include "kit/session/open_session.h"
#include "tests/harness/door_session.h"
#include "tests/kit/session/program_end_support.h"

namespace kovi {
namespace {

using program_end_test::HasShape;
using testing::DoorSession;

constexpr int kTries = 1000;

// What the door saw after the stop it swallowed.
struct AfterStop {
  int caught = 0;             // kit calls that threw again
  std::uint32_t line_calls;   // the line's call count right after the first stop
  std::uint32_t tick;         // the clock then
  std::uint32_t line_calls_after = 0;  // the line's call count when the door was done
};

// The bodies run as plain functions; what they saw is kept here for the test to read.
AfterStop& Seen() {
  static AfterStop seen;
  return seen;
}

platform::SimPlatform& Sim() { return dynamic_cast<platform::SimPlatform&>(Host()); }

void NoteFirstStop() {
  Seen() = AfterStop{0, Door().LineCalls, Host().TickCount()};
}

// Goes on as a careless door would: every kind of kit call, each caught and dropped.
void CarryOn() {
  for (int i = 0; i < kTries; ++i) {
    try {
      switch (i % 5) {
        case 0: GetKey(); break;
        case 1: PollInput(); break;
        case 2: DoorWriteLine("still here"); break;
        case 3: KitDelay(1000); break;
        case 4: DisplayFile("NORVEL", {}, false); break;
      }
    } catch (...) {
      ++Seen().caught;
    }
  }
  Seen().line_calls_after = Door().LineCalls;
}

void SwallowCarrierLoss() {
  OpenSession();
  Sim().Line().SetCarrier(false);
  try {
    GetKey();
  } catch (...) {
  }
  NoteFirstStop();
  CarryOn();
}

void SwallowHalt() {
  OpenSession();
  try {
    Halt(7);
  } catch (...) {
  }
  NoteFirstStop();
  CarryOn();
  Halt(0);  // a later stop changes nothing
}

void SwallowFailure() {
  OpenSession();
  try {
    RunTimeFailure(failure::kDiskWrite);
  } catch (...) {
  }
  NoteFirstStop();
  CarryOn();
  throw std::runtime_error("thrown after the stop");  // nor does a fault nobody handles
}

struct SwallowCase {
  const char* name;
  DoorMain body;
  int exit_code;
  std::string_view log_shape;  // the whole log, as HasShape reads it
};

void PrintTo(const SwallowCase& c, std::ostream* os) { *os << c.name; }

class SwallowedStop : public ::testing::TestWithParam<SwallowCase> {};

TEST_P(SwallowedStop, EndsWithTheFirstStopAndEveryLaterKitCallDoesNothing) {
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  Seen() = AfterStop{};
  EXPECT_EQ(s.Run(GetParam().body), GetParam().exit_code);
  // Every later call threw at once: nothing reached the line or the caller, no time passed.
  EXPECT_EQ(Seen().caught, kTries);
  EXPECT_EQ(Seen().line_calls_after, Seen().line_calls);
  EXPECT_EQ(s.CallerGot().find("still here"), std::string::npos);
  EXPECT_EQ(s.Sim().TickCount(), Seen().tick);
  // The session end ran once and handed the record back.
  EXPECT_EQ(Door().SessionEndRuns, 1);
  EXPECT_EQ(Get(s.ReadExitInfoFile(), exit_info::TimeOfCreation), "10:00");
  EXPECT_TRUE(HasShape(s.LogText(), GetParam().log_shape)) << s.LogText();
}

INSTANTIATE_TEST_SUITE_P(
    EveryStop, SwallowedStop,
    ::testing::Values(SwallowCase{"CarrierLoss", SwallowCarrierLoss, 0, "> ##-Mar ##:##:## RA01 Carrier lost.\r\n"},
                      SwallowCase{"Halt", SwallowHalt, 7, ""},
                      SwallowCase{"RunTimeFailure", SwallowFailure, 101,
                                  "> ##-Mar ##:##:## RA01 Runtime error 101 at %%%%:%%%% within door, back to the "
                                  "BBS.\r\n"}),
    [](const auto& p) { return std::string(p.param.name); });

// A door that swallows the stop and simply returns still ends with the stop's code.
TEST(SwallowedStop, ReturningFromMainKeepsTheStopsExitCode) {
  DoorSession s;
  s.Install();
  EXPECT_EQ(s.Run([] {
    OpenSession();
    try {
      Halt(9);
    } catch (...) {
    }
  }),
            9);
  EXPECT_EQ(Door().SessionEndRuns, 1);
}

}  // namespace
}  // namespace kovi
