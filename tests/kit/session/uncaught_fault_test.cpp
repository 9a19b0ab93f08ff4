// An exception nobody catches ends the door with exit code 255: the log keeps its
// runtime error line as it is, and the line after it, and standard error, say what the
// exception was and where the kit caught it, with no line end of its text let through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "kit/session/open_session.h"
#include "tests/harness/door_session.h"
#include "tests/kit/session/program_end_support.h"

namespace kovi {
namespace {

using program_end_test::HasShape;
using program_end_test::UnhandledFault;
using testing::DoorSession;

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

}  // namespace
}  // namespace kovi
