// The BBS's files on a disk that fails to read: CONFIG.RA and EXITINFO.BBS that open but
// cannot be read are files the door cannot use, told on standard error with the path and
// the read's error (and in the BBS log once its name is known), and the door stops as it
// does for one that is not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "kit/session/open_session.h"
#include "tests/harness/door_session.h"
#include "tests/kit/session/failing_disk.h"

namespace kovi {
namespace {

using failing_disk::Has;
using platform::FileFault;
using testing::DoorSession;

struct UnreadableCase {
  const char* name;
  const char* file;     // in the system directory, failing every read
  const char* message;  // the door's own line for a file it cannot use
  bool logged;          // the log is known by then
  friend void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }
};

class UnreadableFile : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableFile, IsToldAndStopsTheDoorAsAFileItCannotUse) {
  const UnreadableCase& c = GetParam();
  DoorSession s;
  s.Install();
  s.Sim().FileFaults().Add({FileFault::ReadError, c.file});
  const int code = s.Run([] { OpenSession(); });
  EXPECT_EQ(code, 0) << "the door's code for a BBS file it cannot use";
  const std::string errors = s.Sim().DiagnosticText();
  const std::string native = (s.SystemDir() / c.file).string();
  EXPECT_TRUE(Has(errors, "\xFE " + native + " could not be read: Input/output error")) << errors;
  EXPECT_TRUE(Has(errors, c.message)) << errors;
  EXPECT_TRUE(Has(errors, "the disk failed")) << errors;
  EXPECT_EQ(Has(s.LogText(), native + " could not be read: Input/output error, the file is not used."), c.logged)
      << s.LogText();
}

const UnreadableCase kUnreadable[] = {
    {"ConfigRa", "CONFIG.RA", "\xFE Error opening CONFIG.RA!", false},
    {"ExitInfoBbs", "EXITINFO.BBS", "\xFE Error opening EXITINFO.BBS! (READ)", true},
};

INSTANTIATE_TEST_SUITE_P(Files, UnreadableFile, ::testing::ValuesIn(kUnreadable),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kovi
