// The "*" options of a command text: each replaced by the session's details, the driver
// and chat options taken out, the command interpreter kept whole, a command too long for
// its field marked cut.
#include "kit/supervise/dos_shell.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "kit/session/door_state.h"
#include "platform/sim/sim_platform.h"
#include "tests/kit/files/temp_dir.h"

namespace kovi {
namespace {

// One row of the table below. The two flags come last and default to false, so a row that leaves
// them out also checks that its command sets neither of them.
struct OptionCase {
  const char* title;
  std::string command;
  std::string expanded;
  bool keep_driver = false;
  bool clear_chat = false;
  friend void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.title; }
};

class ShellOptions : public ::testing::TestWithParam<OptionCase> {
 protected:
  // A caller "Test Caller", record 41, node 3 on COM2 at 2400 baud with ANSI and 30
  // minutes left.
  void SetUp() override {
    // The reset comes first, because it would wipe the caller's details if it ran after them.
    ResetDoorState(sim_);
    sim_.SetEnv("COMSPEC", "C:\\DOS\\COMMAND.COM");
    DoorState& d = Door();
    Set(d.ExitInfo, exit_info::UserName, "Test Caller");
    Set(d.ExitInfo, exit_info::BaudRate, 2400);
    Set(d.ExitInfo, exit_info::UserRecordNumber, 41);
    Set(d.ExitInfo, exit_info::TimeLimit, 30);
    d.AnsiMode = true;
    d.NodeNumber = 3;
    d.ComPortNumber = 2;
  }
  // Declared before sim_, whose initialiser reads the directory's path; members are built in the
  // order of their declaration and destroyed in reverse, so the directory also outlives the
  // platform.
  testing::TempDir dir_;
  platform::SimPlatform sim_{dir_.path().string()};
};

TEST_P(ShellOptions, AreReplacedByTheSessionsDetails) {
  const OptionCase& c = GetParam();
  ExpandedCommand got = ExpandShellOptions(c.command);
  EXPECT_EQ(got.text.str(), c.expanded);
  EXPECT_EQ(got.keep_driver, c.keep_driver);
  EXPECT_EQ(got.clear_chat, c.clear_chat);
}

// Three rows show the rules best. In "**C" the first star is followed by no option letter and
// stays, then the second one pairs with the C. "*N*N*T" runs 3, 3 and 30 together as "3330". In
// "*#D.EXE *h" only the pairs go, so the blank before the last one remains.
INSTANTIATE_TEST_SUITE_P(
    Options, ShellOptions,
    ::testing::Values(
        OptionCase{"ComSpecAlone", "*C", "C:\\DOS\\COMMAND.COM"},
        OptionCase{"ComSpecWithParameters", "*C /C X.BAT", "C:\\DOS\\COMMAND.COM /C X.BAT"},
        OptionCase{"SpacesInFrontStay", "   *C", "   C:\\DOS\\COMMAND.COM"},
        OptionCase{"FirstAndLastName", "D.EXE *F *L", "D.EXE Test Caller"},
        OptionCase{"LowerCaseLetters", "D.EXE *b *g *n *p *r *t", "D.EXE 2400 1 3 2 41 30"},
        OptionCase{"AStarBeforeANonOptionStays", "D.EXE *X *", "D.EXE *X *"},
        OptionCase{"OfTwoStarsTheSecondPairCounts", "**C", "*C:\\DOS\\COMMAND.COM"},
        OptionCase{"OptionsNextToEachOther", "*N*N*T", "3330"},
        OptionCase{"KeepDriverIsRemoved", "*H D.EXE", " D.EXE", true, false},
        OptionCase{"ClearChatIsRemoved", "*#D.EXE *h", "D.EXE ", true, true},
        OptionCase{"OtherKitsOptionsAreRemoved", "*M*!*0*1*A*dD.EXE", "D.EXE"}),
    [](const auto& p) { return std::string(p.param.title); });

TEST_F(ShellOptions, AOneWordNameIsBothFirstAndLastName) {
  Set(Door().ExitInfo, exit_info::UserName, "Sysop");
  EXPECT_EQ(ExpandShellOptions("*F *L").text, "Sysop Sysop");
}

TEST_F(ShellOptions, TheRecordNumberIsSignedAndALocalSessionHasBaudRateZero) {
  Set(Door().ExitInfo, exit_info::UserRecordNumber, -1);
  Set(Door().ExitInfo, exit_info::BaudRate, 0);
  Door().AnsiMode = false;
  EXPECT_EQ(ExpandShellOptions("*R *B *G").text, "-1 0 0");
}

// A Linux path to the command interpreter is often longer than the 40 characters of a
// replacement; cut, it would name another program or none.
TEST_F(ShellOptions, TheCommandInterpreterIsKeptWholeAndNotExpandedAgain) {
  // These 52 characters are longer than an ordinary replacement and begin with an option of their
  // own. If the result were scanned again, that "*F" would turn into "Test"; only the one typed in
  // the command may.
  sim_.SetEnv("COMSPEC", "*F" + std::string(50, 'x'));
  const ExpandedCommand got = ExpandShellOptions("*C*F");
  EXPECT_EQ(got.text.str(), "*F" + std::string(50, 'x') + "Test");
  EXPECT_FALSE(got.cut);
}

// The first path has 251 characters and fits by itself. The nine of " /C X.BAT" bring it to 260,
// which is too long, and 301 are too long without parameters.
TEST_F(ShellOptions, ACommandThatDoesNotFitIsMarkedCut) {
  sim_.SetEnv("COMSPEC", "/" + std::string(250, 'x'));
  EXPECT_FALSE(ExpandShellOptions("*C").cut);
  EXPECT_TRUE(ExpandShellOptions("*C /C X.BAT").cut);
  sim_.SetEnv("COMSPEC", "/" + std::string(300, 'x'));
  EXPECT_TRUE(ExpandShellOptions("*C").cut);
}

// An unset variable and an empty one both raise no_comspec, and the rest of the command is still
// expanded.
TEST_F(ShellOptions, WithoutComSpecTheOptionIsEmpty) {
  sim_.UnsetEnv("COMSPEC");
  EXPECT_EQ(ExpandShellOptions("*C /C X").text, " /C X");
  EXPECT_TRUE(ExpandShellOptions("*C /C X").no_comspec);
  sim_.SetEnv("COMSPEC", "");
  EXPECT_TRUE(ExpandShellOptions("*c").no_comspec);
  // COMSPEC is still empty here: the flag needs a "*C" in the command, not just the missing
  // variable.
  EXPECT_FALSE(ExpandShellOptions("*F *B").no_comspec);
  sim_.SetEnv("COMSPEC", "/bin/sh");
  EXPECT_FALSE(ExpandShellOptions("*C /C X").no_comspec);
}

}  // namespace
}  // namespace kovi
