// Every way the program ends runs the session end once, with the right exit code, and
// hands EXITINFO.BBS back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "kit/input/keys.h"
#include "kit/session/halt.h"
#include "kit/session/open_session.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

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
void UnhandledFault() {
  OpenSession();
  throw std::logic_error("nobody catches this");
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

// Whether `text` has the shape given: "#" a decimal digit, "%" an upper-case hex digit,
// any other character itself.
bool HasShape(std::string_view text, std::string_view shape) {
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool digit = c >= '0' && c <= '9';
    const bool fits = shape[i] == '#' ? digit : shape[i] == '%' ? digit || (c >= 'A' && c <= 'F') : c == shape[i];
    if (!fits) return false;
  }
  return true;
}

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

void ThrowsNothingStandard() {
  OpenSession();
  throw 42;
}
void ThrowsAForgedLine() {
  OpenSession();
  throw std::runtime_error("bad\r\n> 01-Jan 00:00:00 RA01 forged");
}

struct FaultTextCase {
  const char* name;
  DoorMain body;
  const char* text;  // what the sysop reads after the place where the fault was caught
};

void PrintTo(const FaultTextCase& c, std::ostream* os) { *os << c.name; }

class FaultText : public ::testing::TestWithParam<FaultTextCase> {};

constexpr std::string_view kCaughtIn = "Unhandled exception caught in kit/session/program.cpp:";

// "Unhandled exception caught in kit/session/program.cpp:LINE: TEXT" and the line end.
bool IsFaultNote(std::string_view line, std::string_view text, std::string_view end) {
  if (!line.starts_with(kCaughtIn)) return false;
  line.remove_prefix(kCaughtIn.size());
  std::size_t digits = 0;
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
  if (digits == 0) return false;
  line.remove_prefix(digits);
  return line == std::string(": ").append(text).append(end);
}

// The log keeps its runtime error line as it is, and the line after it (and standard
// error) says what the fault was and where the kit caught it.
TEST_P(FaultText, ReachesTheLogAndStandardErrorWithThePlaceItWasCaught) {
  DoorSession s;
  s.Install();
  EXPECT_EQ(s.Run(GetParam().body), 255);
  const std::string log = s.LogText();
  const std::size_t first_end = log.find("\r\n") + 2;
  EXPECT_TRUE(HasShape(log.substr(0, first_end),
                       "> ##-Mar ##:##:## RA01 Runtime error 255 at %%%%:%%%% within door, back to the BBS.\r\n"))
      << log;
  const std::string second = log.substr(first_end);
  const std::string stamp = "> ##-Mar ##:##:## RA01 ";
  EXPECT_TRUE(second.size() > stamp.size() && HasShape(second.substr(0, stamp.size()), stamp)) << log;
  EXPECT_TRUE(IsFaultNote(second.substr(std::min(stamp.size(), second.size())), GetParam().text, "\r\n")) << log;
  const std::string& diagnostics = s.Sim().DiagnosticText();
  const std::size_t note = diagnostics.find(kCaughtIn);
  ASSERT_NE(note, std::string::npos) << diagnostics;
  const std::size_t note_end = diagnostics.find('\n', note);
  EXPECT_TRUE(IsFaultNote(diagnostics.substr(note, note_end + 1 - note), GetParam().text, "\n") ||
              IsFaultNote(diagnostics.substr(note, note_end + 1 - note), GetParam().text, "\r\n"))
      << diagnostics;
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, FaultText,
    ::testing::Values(FaultTextCase{"StandardException", UnhandledFault, "nobody catches this"},
                      FaultTextCase{"AnythingElse", ThrowsNothingStandard, "unknown exception"},
                      FaultTextCase{"LineEndsInTheText", ThrowsAForgedLine, "bad  > 01-Jan 00:00:00 RA01 forged"}),
    [](const auto& p) { return std::string(p.param.name); });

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
