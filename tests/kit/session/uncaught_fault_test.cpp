// An exception nobody catches ends the door with exit code 255, an allocation that failed
// with 203: the log keeps its runtime error line as it is, and the line after it, and
// standard error, say what the exception was and where the kit caught it, with no line
// end of its text let through. Memory that has truly run out still leaves room for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <new>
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

void RunsOutOfMemory() {
  OpenSession();
  throw std::bad_alloc();
}

constexpr std::string_view kUnhandled = "Unhandled exception caught in kit/session/program.cpp:";
constexpr std::string_view kOutOfMemory = "Out of memory caught in kit/session/program.cpp:";

struct FaultTextCase {
  const char* name;
  DoorMain body;
  int code;
  std::string_view caught_in;  // how the line begins
  const char* text;            // what the sysop reads after the place where the fault was caught
};

void PrintTo(const FaultTextCase& c, std::ostream* os) { *os << c.name; }

class FaultText : public ::testing::TestWithParam<FaultTextCase> {};

// "Unhandled exception caught in kit/session/program.cpp:LINE: TEXT" (or as `caught_in`
// says) and the line end.
bool IsFaultNote(std::string_view line, std::string_view caught_in, std::string_view text, std::string_view end) {
  if (!line.starts_with(caught_in)) return false;
  line.remove_prefix(caught_in.size());
  std::size_t digits = 0;
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
  if (digits == 0) return false;
  line.remove_prefix(digits);
  return line == std::string(": ").append(text).append(end);
}

// The log keeps its runtime error line as it is, and the line after it (and standard
// error) says what the fault was and where the kit caught it.
TEST_P(FaultText, ReachesTheLogAndStandardErrorWithThePlaceItWasCaught) {
  const FaultTextCase& c = GetParam();
  DoorSession s;
  s.Install();
  EXPECT_EQ(s.Run(c.body), c.code);
  const std::string log = s.LogText();
  const std::size_t first_end = log.find("\r\n") + 2;
  EXPECT_TRUE(HasShape(log.substr(0, first_end), "> ##-Mar ##:##:## RA01 Runtime error " + std::to_string(c.code) +
                                                     " at %%%%:%%%% within door, back to the BBS.\r\n"))
      << log;
  const std::string second = log.substr(first_end);
  const std::string stamp = "> ##-Mar ##:##:## RA01 ";
  EXPECT_TRUE(second.size() > stamp.size() && HasShape(second.substr(0, stamp.size()), stamp)) << log;
  EXPECT_TRUE(IsFaultNote(second.substr(std::min(stamp.size(), second.size())), c.caught_in, c.text, "\r\n")) << log;
  const std::string& diagnostics = s.Sim().DiagnosticText();
  const std::size_t note = diagnostics.find(c.caught_in);
  ASSERT_NE(note, std::string::npos) << diagnostics;
  const std::size_t note_end = diagnostics.find('\n', note);
  EXPECT_TRUE(IsFaultNote(diagnostics.substr(note, note_end + 1 - note), c.caught_in, c.text, "\n") ||
              IsFaultNote(diagnostics.substr(note, note_end + 1 - note), c.caught_in, c.text, "\r\n"))
      << diagnostics;
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, FaultText,
    ::testing::Values(FaultTextCase{"StandardException", UnhandledFault, 255, kUnhandled, "nobody catches this"},
                      FaultTextCase{"AnythingElse", ThrowsNothingStandard, 255, kUnhandled, "unknown exception"},
                      FaultTextCase{"LineEndsInTheText", ThrowsAForgedLine, 255, kUnhandled,
                                    "bad  > 01-Jan 00:00:00 RA01 forged"},
                      FaultTextCase{"OutOfMemory", RunsOutOfMemory, 203, kOutOfMemory, "std::bad_alloc"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kovi
