// Running programs without a shell, and finding the program's own path from argv[0].
#include "tests/harness/case_names.h"
#include "platform/real/process.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sstream>

#include "platform/host/host_files.h"
#include "platform/real/program_path.h"
#include "tests/platform/files_test_support.h"

namespace {

using files_test::EnvOf;
using files_test::TempDir;
using platform::HostFileSystem;
using platform::ProgramPathFromArgv0;
using platform::RunProgram;

// Space and tab both separate, and a run of them, or blanks at either end, yields no empty entry.
// Quotes group nothing: 'c d' comes apart into "'c" and "d'", each keeping its quote mark.
TEST(SplitParameters, SplitsAtBlanksOnly) {
  EXPECT_EQ(platform::SplitParameters("  a;b\t$(x) 'c d'  "),
            (std::vector<std::string>{"a;b", "$(x)", "'c", "d'"}));
  EXPECT_TRUE(platform::SplitParameters(" \t ").empty());
}

TEST(RunProgram, HandsShellCharactersOverLiterally) {
  const TempDir dir;
  const HostFileSystem files(dir.str(), EnvOf({}));
  // The blanks cut this into four arguments, and touch makes one file for each. A shell would
  // instead have ended the command at ";", run x and y, and expanded "*", so the file names show
  // whether one was involved.
  const platform::ExecResult result =
      RunProgram(files, "/usr/bin/touch", "a;b  $(x)\t`y` *");
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"$(x)", "*", "`y`", "a;b"}));
}

TEST(RunProgram, ReportsTheExitCode) {
  const TempDir dir;
  const HostFileSystem files(dir.str(), EnvOf({}));
  EXPECT_EQ(RunProgram(files, "/usr/bin/false", "").exit_code, 1);
  EXPECT_EQ(RunProgram(files, "/usr/bin/true", "").exit_code, 0);
}

TEST(RunProgram, TakesADosPathAndRunsInTheCurrentDirectory) {
  const TempDir dir;
  dir.MakeDir("BIN");
  dir.MakeDir("NODE1");
  // The link's name is upper case while the program is asked for as "touch", so the start also
  // depends on finding names without regard to case.
  std::filesystem::create_symlink("/usr/bin/touch", dir.path() / "BIN" / "TOUCH");
  HostFileSystem files(dir.str(), EnvOf({{"KOVI_DRIVE_C", dir.str()}}));
  // The relative name "made" must land in NODE1: the child runs in the current directory of the
  // file system object, which this call changes.
  ASSERT_EQ(files.ChangeDir("node1"), platform::DosError::None);
  EXPECT_TRUE(RunProgram(files, "C:\\bin\\touch", "made").started);
  EXPECT_EQ(dir.Names("NODE1"), std::vector<std::string>{"made"});
}

TEST(RunProgram, DoesNotStartWhatCannotBeRun) {
  const TempDir dir;
  dir.MakeDir("Sub");
  dir.WriteFile("plain.txt", "not a program");
  const HostFileSystem files(dir.str(), EnvOf({}));
  EXPECT_FALSE(RunProgram(files, "missing", "").started);
  EXPECT_FALSE(RunProgram(files, "touch", "x").started);  // no PATH search
  EXPECT_FALSE(RunProgram(files, "Sub", "").started);
  // The file exists but has no execute permission, unlike the scripts other tests pass through
  // chmod.
  EXPECT_FALSE(RunProgram(files, "plain.txt", "").started);
  // EnvOf({}) maps no drives, so Q: leads nowhere.
  EXPECT_FALSE(RunProgram(files, "Q:\\touch", "").started);
  EXPECT_FALSE(RunProgram(files, "", "").started);
}

// What the sysop is told about a program that did not start.
TEST(RunProgram, SaysWhyAProgramDidNotStart) {
  const TempDir dir;
  dir.MakeDir("Sub");
  dir.WriteFile("plain.txt", "not a program");
  const HostFileSystem files(dir.str(), EnvOf({}));
  // The first three reasons are the system's own error texts (ENOENT, then EACCES for a directory
  // and for a file without execute permission); the last two are the platform's wording for names
  // that give no host path to try.
  const std::pair<const char*, const char*> cases[] = {
      {"missing", "No such file or directory"}, {"Sub", "Permission denied"},
      {"plain.txt", "Permission denied"},       {"Q:\\touch", "its drive is not mapped"},
      {"", "no program named"},
  };
  for (const auto& [program, why] : cases) {
    const platform::ExecResult result = RunProgram(files, program, "");
    EXPECT_FALSE(result.started) << program;
    EXPECT_EQ(result.failure, why) << program;
  }
  EXPECT_EQ(RunProgram(files, "/usr/bin/true", "").failure, "");
}

// The hex mask of a "Sig...:" line of /proc/<pid>/status.
std::uint64_t StatusMask(const std::string& status, const std::string& key) {
  std::istringstream lines(status);
  for (std::string line; std::getline(lines, line);) {
    // The colon is part of the match, so a longer key that merely begins the same is passed over.
    // The tab left before the digits is skipped by stoull.
    if (line.rfind(key + ":", 0) == 0) return std::stoull(line.substr(key.size() + 1), nullptr, 16);
  }
  // The failure has to be recorded here, because the 0 returned next is just what the callers hope
  // to find.
  ADD_FAILURE() << "no " << key;
  return 0;
}

// A blocked mask and ignored signals survive both fork and exec, whereas caught signals go back to
// their default at exec. A child would therefore inherit both settings made here unless RunProgram
// cleared them.
TEST(RunProgram, ChildStartsWithNoBlockedOrIgnoredSignals) {
  const TempDir dir;
  const HostFileSystem files(dir.str(), EnvOf({}));
  sigset_t blocked;
  sigset_t saved_mask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  ::sigprocmask(SIG_BLOCK, &blocked, &saved_mask);
  struct sigaction ignore {};
  struct sigaction saved_action {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGUSR2, &ignore, &saved_action);

  // cp reads its own status: what the child was started with.
  const platform::ExecResult result = RunProgram(files, "/usr/bin/cp", "/proc/self/status st");

  ::sigaction(SIGUSR2, &saved_action, nullptr);
  ::sigprocmask(SIG_SETMASK, &saved_mask, nullptr);
  // Checked only after the mask and the action are restored: a failing ASSERT leaves the test at
  // once, and the tests after it in this process would run with SIGUSR1 blocked and SIGUSR2
  // ignored.
  ASSERT_TRUE(result.started);
  const std::string status = dir.ReadFile("st");
  EXPECT_EQ(StatusMask(status, "SigBlk"), 0u);
  // Signal n is bit n - 1 of the mask. Only SIGUSR2 is looked at, since the test made no other
  // signal ignored.
  EXPECT_EQ(StatusMask(status, "SigIgn") & (1ull << (SIGUSR2 - 1)), 0u);
}

TEST(RunProgram, PassesAnExplicitEnvironment) {
  const TempDir dir;
  const HostFileSystem files(dir.str(), EnvOf({}));
  const std::vector<std::string> environment{"KOVI_TEST_MARK=door"};
  ASSERT_TRUE(RunProgram(files, "/usr/bin/cp", "/proc/self/environ env", environment).started);
  // Entries in environ each end with a NUL, hence the added byte. Comparing the whole file also
  // proves that nothing of the test's own environment came along.
  EXPECT_EQ(dir.ReadFile("env"), std::string("KOVI_TEST_MARK=door") + '\0');
}

// --- The program's own path.

struct Argv0Case {
  const char* argv0;
  const char* cwd;
  const char* expected;
};

// Parameterised cases are reported by name, not as a dump of their bytes.
void PrintTo(const Argv0Case& c, std::ostream* os) {
  *os << kovi::testing::CaseLabel(c.argv0) << "_in_" << kovi::testing::CaseLabel(c.cwd);
}

class ProgramPathTable : public ::testing::TestWithParam<Argv0Case> {};

// Without a PATH and with directories that need not exist, the result comes from the text alone:
// "." and doubled slashes drop out, and ".." removes the name before it. From /nonexistent,
// "../../../norvel" reaches the root at the first ".." and stays there, giving /norvel. An empty
// argv[0] gives an empty path.
TEST_P(ProgramPathTable, MakesAbsoluteWithoutTheDisk) {
  EXPECT_EQ(ProgramPathFromArgv0(GetParam().argv0, GetParam().cwd, std::nullopt),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramPathTable,
    ::testing::Values(Argv0Case{"/opt/norvel/bin/norvel", "/home/door", "/opt/norvel/bin/norvel"},
                      Argv0Case{"./norvel", "/nonexistent/door", "/nonexistent/door/norvel"},
                      Argv0Case{"bin//./norvel", "/nonexistent/door", "/nonexistent/door/bin/norvel"},
                      Argv0Case{"../norvel", "/nonexistent/door", "/nonexistent/norvel"},
                      Argv0Case{"../../../norvel", "/nonexistent", "/norvel"},
                      Argv0Case{"", "/home/door", ""}),
    kovi::testing::NumberedCaseName());

class ProgramPathOnDisk : public ::testing::Test {
 protected:
  // Builds one norvel that may be executed, one that may not, and a link to the first in door. The
  // contents are never run; only names, permissions and links matter. The directory link points
  // two levels down, so that its ".." differs from the folder holding the link.
  ProgramPathOnDisk() {
    dir_.WriteFile("install/norvel", "#!");
    ::chmod(dir_.Sub("install/norvel").c_str(), 0755);
    dir_.WriteFile("noexec/norvel", "#!");
    dir_.MakeDir("door");
    dir_.MakeDir("empty");
    dir_.MakeDir("deep/sub");
    std::filesystem::create_symlink(dir_.path() / "install" / "norvel",
                                    dir_.path() / "door" / "norvel");
    std::filesystem::create_symlink(dir_.path() / "deep" / "sub", dir_.path() / "link");
  }
  TempDir dir_;
};

// The answer names the link in door, not its target in install, so files looked up beside the
// program are sought where it was called.
TEST_F(ProgramPathOnDisk, SymbolicLinkToTheProgramIsNotFollowed) {
  EXPECT_EQ(ProgramPathFromArgv0("./norvel", dir_.Sub("door"), std::nullopt),
            dir_.Sub("door/norvel"));
}

TEST_F(ProgramPathOnDisk, DotDotAfterALinkedDirectoryIsKept) {
  // link/.. is deep, not the test directory: folding it would name another file.
  EXPECT_EQ(ProgramPathFromArgv0("link/../x", dir_.str(), std::nullopt), dir_.Sub("link/../x"));
  // door is a real directory, so here ".." can be folded away without changing which file is
  // named.
  EXPECT_EQ(ProgramPathFromArgv0("door/../install/norvel", dir_.str(), std::nullopt),
            dir_.Sub("install/norvel"));
}

TEST_F(ProgramPathOnDisk, SearchesPathForTheFirstExecutableFile) {
  const std::string path =
      dir_.Sub("empty") + ":" + dir_.Sub("noexec") + ":" + dir_.Sub("door") + ":" + dir_.Sub("install");
  // empty has no norvel and the one in noexec lacks execute permission, so the third entry wins;
  // install, though it would do as well, comes too late.
  EXPECT_EQ(ProgramPathFromArgv0("norvel", "/", path), dir_.Sub("door/norvel"));
  EXPECT_EQ(ProgramPathFromArgv0("norvel", dir_.Sub("install"), "/nonexistent::/bin"),
            dir_.Sub("install/norvel"));  // an empty entry is the current directory
  // The norvel in noexec is not taken even as a last resort, and the path returned names a file
  // that does not exist.
  EXPECT_EQ(ProgramPathFromArgv0("norvel", dir_.Sub("empty"), dir_.Sub("noexec")),
            dir_.Sub("empty/norvel"));  // found nowhere: taken against the current directory
}

}  // namespace
