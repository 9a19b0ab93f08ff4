// Running a program from the session: the session handed to EXITINFO.BBS and taken back,
// the driver, the directory and the clock around the program, a program that does not
// run, and the sysop's DOS-shell key. (The "*" options of the command text are tested
// beside it.)
#include "kit/supervise/dos_shell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "kit/input/keys.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/session/open_session.h"
#include "kit/supervise/supervision.h"
#include "kit/supervise/sysop_keys.h"
#include "platform/sim/sim_platform.h"
#include "tests/harness/door_session.h"
#include "tests/kit/files/temp_dir.h"

namespace kovi {
namespace {

using testing::DoorSession;

platform::SimPlatform& Sim() { return static_cast<platform::SimPlatform&>(Host()); }

// What the program saw while it ran.
struct ProgramView {
  bool ran = false;
  std::string current_dir;
  ExitInfoImage exit_info{};
  int deinit_calls = 0;
  bool time_frozen = false;
  int window_bottom = 0;
  std::string first_row;
};

// A session (remote unless told otherwise) with COMSPEC set and a caller who asked for a
// chat. The "program" records what it saw and may change EXITINFO.BBS or let time pass.
struct ShellSession {
  DoorSession s;
  ProgramView view;
  std::function<void(ExitInfoImage&)> program_changes;
  unsigned program_minutes = 0;

  explicit ShellSession(bool remote = true) {
    if (remote) s.RemoteCaller();
    Set(s.exit_info, exit_info::WantsChat, true);
    s.Sim().SetEnv("COMSPEC", "C:\\DOS\\COMMAND.COM");
    s.Install();
    s.Sim().SetExecuteHook([this](std::string_view, std::string_view) { RunProgram(); });
  }

  void RunProgram() {
    view.ran = true;
    view.current_dir = Host().Files().CurrentDir();
    view.exit_info = s.ReadExitInfoFile();
    view.deinit_calls = s.Sim().Line().DeinitCalls();
    view.time_frozen = Door().TimeFrozen;
    view.window_bottom = LocalScreen().WindowBottom();
    view.first_row = s.ScreenRow(1);
    if (program_changes) {
      ExitInfoImage changed = view.exit_info;
      program_changes(changed);
      DoorSession::WriteImage(s.SystemDir() / "EXITINFO.BBS", changed);
    }
    s.Sim().Sleep(program_minutes * 60 * 1000);
  }
};

// The command the session runs, from a current directory other than the start one.
std::string command;

void RunShellFromElsewhere() {
  OpenSession();
  Set(Door().ExitInfo, exit_info::TimeLimit, 25);  // changed since EXITINFO.BBS was read
  ASSERT_EQ(Host().Files().ChangeDir(".."), platform::DosError::None);
  const std::string elsewhere = Host().Files().CurrentDir();
  RunShell(command, ShellFor::Sysop);
  EXPECT_EQ(Host().Files().CurrentDir(), elsewhere);
  EXPECT_FALSE(Door().TimeFrozen);
  EXPECT_EQ(LocalScreen().WindowBottom(), 23) << "status page 1 is back";
}

TEST(RunShell, HandsTheSessionOverAndTakesItBack) {
  ShellSession sh;
  command = "  *C /C X.BAT";
  sh.program_changes = [](ExitInfoImage& e) { Set(e, exit_info::UserSecurity, 200); };
  EXPECT_EQ(sh.s.Run([] {
    RunShellFromElsewhere();
    EXPECT_EQ(Get(Door().ExitInfo, exit_info::UserSecurity), 200) << "the program's change counts";
    EXPECT_TRUE(Get(Door().ExitInfo, exit_info::WantsChat));
    EXPECT_EQ(Sim().Line().InitCalls(), 2) << "the driver is set up again";
  }), 0);
  EXPECT_EQ(sh.s.Sim().ExecutedCommands(), std::vector<std::string>{"C:\\DOS\\COMMAND.COM /C X.BAT"});
  ASSERT_TRUE(sh.view.ran);
  EXPECT_EQ(sh.view.current_dir, sh.s.NodeDir().string()) << "the program runs in the start directory";
  EXPECT_EQ(Get(sh.view.exit_info, exit_info::TimeLimit), 25) << "EXITINFO.BBS written before";
  EXPECT_EQ(sh.view.deinit_calls, 1);
  EXPECT_TRUE(sh.view.time_frozen);
  EXPECT_EQ(sh.view.window_bottom, 25) << "no status line while the program runs";
  EXPECT_EQ(Get(sh.s.ReadExitInfoFile(), exit_info::UserSecurity), 200);
}

TEST(RunShell, KeepDriverLeavesTheDriverActiveAndClearChatClearsTheRequest) {
  ShellSession sh;
  command = "*H*#C:\\BIN\\D.EXE *h";
  EXPECT_EQ(sh.s.Run([] {
    RunShellFromElsewhere();
    EXPECT_FALSE(Get(Door().ExitInfo, exit_info::WantsChat));
    EXPECT_EQ(Sim().Line().InitCalls(), 2) << "set up again after the program all the same";
  }), 0);
  EXPECT_EQ(sh.s.Sim().ExecutedCommands(), std::vector<std::string>{"C:\\BIN\\D.EXE"});
  EXPECT_EQ(sh.view.deinit_calls, 0);
  EXPECT_FALSE(Get(sh.s.ReadExitInfoFile(), exit_info::WantsChat));
}

// A program is run for the caller when the caller's session started it or when it has
// the caller's line ("*H"): a hang-up meanwhile ends it. The sysop's own runs on.
TEST(RunShell, RunsForTheCallerWhatTheSessionStartsOrWhatHasTheLine) {
  struct ForCase {
    std::string command;
    ShellFor who;
    bool for_caller;
  };
  const ForCase cases[] = {{"C:\\BIN\\D.EXE", ShellFor::Caller, true},
                           {"C:\\BIN\\D.EXE", ShellFor::Sysop, false},
                           {"*H C:\\BIN\\D.EXE", ShellFor::Sysop, true},
                           {"*C", ShellFor::Sysop, false}};
  for (const ForCase& c : cases) {
    ShellSession sh;
    command = c.command;
    if (c.who == ShellFor::Caller) {
      EXPECT_EQ(sh.s.Run([] {
        OpenSession();
        RunShell(command, ShellFor::Caller);
      }), 0);
    } else {
      EXPECT_EQ(sh.s.Run([] {
        OpenSession();
        RunShell(command, ShellFor::Sysop);
      }), 0);
    }
    EXPECT_EQ(sh.s.Sim().ExecutedForCaller(), std::vector<bool>{c.for_caller}) << c.command;
  }
}

// The caller hangs up while the program runs: "Carrier lost." is logged once (as soon as
// the platform tells), what the program left in EXITINFO.BBS is taken back, and the
// session ends when the program returns.
TEST(RunShell, ACallerWhoHangsUpMeanwhileEndsTheSessionOnceTheProgramReturns) {
  ShellSession sh;
  sh.program_changes = [](ExitInfoImage& e) {
    Set(e, exit_info::UserSecurity, 200);
    Sim().Line().SetCarrier(false);
  };
  command = "C:\\BIN\\D.EXE";
  EXPECT_EQ(sh.s.Run([] {
    OpenSession();
    RunShell(command, ShellFor::Sysop);
    ADD_FAILURE() << "the session went on";
  }), 0);
  const std::string log = sh.s.LogText();
  const std::size_t first = log.find("Carrier lost.");
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find("Carrier lost.", first + 1), std::string::npos) << log;
  EXPECT_EQ(Get(sh.s.ReadExitInfoFile(), exit_info::UserSecurity), 200);
}

// Ten minutes in the program cost the caller nothing and raise no inactivity step; the
// part minute before the shell and the time after it go on counting.
TEST(RunShell, TheProgramsMinutesAreNotCharged) {
  ShellSession sh;
  sh.program_minutes = 10;
  command = "C:\\BIN\\D.EXE";
  EXPECT_EQ(sh.s.Run([] {
    OpenSession();
    Sim().Sleep(30 * 1000);
    SupervisionCheck();
    RunShell(command, ShellFor::Sysop);
    EXPECT_EQ(Get(Door().ExitInfo, exit_info::TimeLimit), 30);
    EXPECT_FALSE(PollInput());
    EXPECT_EQ(Get(Door().ExitInfo, exit_info::TimeLimit), 30);
    Sim().Sleep(40 * 1000);
    SupervisionCheck();
    EXPECT_EQ(Get(Door().ExitInfo, exit_info::TimeLimit), 29);
  }), 0);
  EXPECT_EQ(sh.s.CallerGot().find("inactivity"), std::string::npos);
}

TEST(RunShell, AStartDirectoryThatIsGoneIsARunTimeFailure) {
  ShellSession sh;
  command = "C:\\BIN\\D.EXE";
  EXPECT_EQ(sh.s.Run([] {
    OpenSession();
    Door().StartDir = (std::filesystem::path(Door().StartDir.str()) / "GONE").string();
    RunShell(command, ShellFor::Sysop);
  }), 3);
  EXPECT_TRUE(sh.s.Sim().ExecutedCommands().empty());
  EXPECT_NE(sh.s.LogText().find("Runtime error 3 at "), std::string::npos) << sh.s.LogText();
}

// A command that runs nothing is reported to the sysop, on standard error and in the BBS
// log, naming the program and the reason; the caller sees none of it and the session
// goes on as after a program.
struct NotRunCase {
  const char* title;
  std::string comspec;
  std::string command;
  std::string failure;  // what the platform says, when it is asked to run something
  std::string logged;
  bool executed;
  friend void PrintTo(const NotRunCase& c, std::ostream* os) { *os << c.title; }
};

class ProgramNotRun : public ::testing::TestWithParam<NotRunCase> {};

TEST_P(ProgramNotRun, IsReportedAndTheSessionGoesOn) {
  const NotRunCase& c = GetParam();
  ShellSession sh;
  if (c.comspec.empty()) {
    sh.s.Sim().UnsetEnv("COMSPEC");
  } else {
    sh.s.Sim().SetEnv("COMSPEC", c.comspec);
  }
  if (!c.failure.empty()) sh.s.Sim().FailPrograms(c.failure);
  command = c.command;
  EXPECT_EQ(sh.s.Run([] {
    RunShellFromElsewhere();
    EXPECT_EQ(Sim().Line().InitCalls(), 2) << "the driver is set up again";
  }), 0);
  EXPECT_EQ(sh.s.Sim().ExecutedCommands().size(), c.executed ? 1u : 0u);
  EXPECT_FALSE(sh.view.ran);
  EXPECT_NE(sh.s.LogText().find(c.logged + "\r\n"), std::string::npos) << sh.s.LogText();
  EXPECT_NE(sh.s.Sim().DiagnosticText().find(c.logged), std::string::npos) << sh.s.Sim().DiagnosticText();
  EXPECT_EQ(sh.s.CallerGot().find("Cannot run"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ProgramNotRun,
    ::testing::Values(
        NotRunCase{"NotFound", "C:\\DOS\\COMMAND.COM", "C:\\BIN\\D.EXE /X", "No such file or directory",
                   "Cannot run C:\\BIN\\D.EXE: No such file or directory", true},
        NotRunCase{"NotExecutable", "C:\\DOS\\COMMAND.COM", "*C /C X.BAT", "Permission denied",
                   "Cannot run C:\\DOS\\COMMAND.COM: Permission denied", true},
        NotRunCase{"NoComSpec", "", "*C", "", "COMSPEC is not set: set it to the shell (such as /bin/sh) to run \"*C\"",
                   false},
        // The rest of the command is not run in its place.
        NotRunCase{"NoComSpecWithParameters", "", "*C /C X.BAT", "",
                   "COMSPEC is not set: set it to the shell (such as /bin/sh) to run \"*C /C X.BAT\"", false},
        NotRunCase{"NoComSpecLowerCaseOption", "", "*c /C X.BAT", "",
                   "COMSPEC is not set: set it to the shell (such as /bin/sh) to run \"*c /C X.BAT\"", false},
        NotRunCase{"NoProgram", "C:\\DOS\\COMMAND.COM", "   ", "", "Cannot run \"   \": it names no program", false},
        NotRunCase{"CutCommand", "/" + std::string(250, 'x'), "*C /C X.BAT", "",
                   "Cannot run a command cut to 255 characters: /" + std::string(250, 'x') + " /C ", false}),
    [](const auto& p) { return std::string(p.param.title); });

// Where the path went on disk and how its drive is mapped is told on standard error.
TEST(RunShell, TheReportOnStandardErrorNamesTheNativePath) {
  ShellSession sh;
  sh.s.Sim().FailPrograms("No such file or directory");
  command = "C:\\BIN\\D.EXE";
  EXPECT_EQ(sh.s.Run([] { RunShellFromElsewhere(); }), 0);
  const std::string& said = sh.s.Sim().DiagnosticText();
  EXPECT_NE(said.find("Cannot run C:\\BIN\\D.EXE: No such file or directory (tried C:\\BIN\\D.EXE"), std::string::npos)
      << said;
  EXPECT_NE(said.find("drive C:"), std::string::npos) << said;
}

// ---- Alt-J: the sysop's DOS shell.

TEST(SysopShell, RunsTheCommandInterpreterOnAClearScreenAndPutsTheScreenBack) {
  ShellSession sh(false);
  sh.s.Sim().Keys(std::string(1, '\0') + static_cast<char>(scan::kAltJ) + "x");
  EXPECT_EQ(sh.s.Run([] {
    OpenSession();
    DoorWriteLine("Before the shell");
    EXPECT_EQ(GetKey(), 'x');
    EXPECT_EQ(LocalScreen().RowText(1).substr(0, 16), "Before the shell");
    EXPECT_EQ(LocalScreen().WindowBottom(), 23) << "the status page recorded with the screen is back";
  }), 0);
  EXPECT_EQ(sh.s.Sim().ExecutedCommands(), std::vector<std::string>{"C:\\DOS\\COMMAND.COM"});
  EXPECT_EQ(sh.view.first_row, "") << "the local screen is cleared for the shell";
  EXPECT_EQ(sh.view.window_bottom, 25);
}

}  // namespace
}  // namespace kovi
