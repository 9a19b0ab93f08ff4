// The three programs as a user starts them: --help (and -h) prints the usage to standard
// output and --version the project version and LICENSE's copyright line, both with exit
// code 0 and before anything else happens (the door detects no BBS, reads no setting and
// leaves the terminal alone). Any other arguments leave the door as it is without them.
// Output that cannot be written (standard output on /dev/full) is a failure with a line on
// standard error, for every program and every rafile command that prints.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "norvel_version.h"
#include "tests/harness/bbs_on_disk.h"
#include "tests/harness/file_text.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// A directory with no BBS in it, where the programs are started.
class ProgramOptions : public ::testing::Test {
 protected:
  ProgramOptions() : dir_(kovi::testing::FreshPath("norvel-options-")) { fs::create_directories(dir_); }
  ~ProgramOptions() override { fs::remove_all(dir_); }

  static std::string Program(const std::string& name) {
    return (fs::path(KOVI_BINARY_DIR) / (name == "norvel" ? name : "tools/" + name)).string();
  }

  // Runs the program with standard output and error in files. A bad KOVI_LINE would stop
  // the door with a message if it were read at all.
  Outcome Run(const std::string& name, const std::vector<std::string>& args, const char* out_to = nullptr) {
    const fs::path out = out_to ? fs::path(out_to) : dir_ / "stdout", err = dir_ / "stderr";
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(126);  // no folder to run the program in
      int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
      dup2(open(out.c_str(), O_WRONLY | O_CREAT | (out_to ? 0 : O_TRUNC), 0600), 1);
      dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
      setenv("KOVI_LINE", "no-such-line", 1);
      setenv("KOVI_CONSOLE", "none", 1);
      std::string program = Program(name);
      std::vector<char*> argv{program.data()};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out_to ? std::string() : kovi::testing::FileText(out),
            kovi::testing::FileText(err)};
  }

  fs::path dir_;
};

struct OptionCase {
  const char* program;
  const char* usage;  // how the help text starts
};

constexpr OptionCase kPrograms[] = {
    {"norvel", "Usage: norvel "},
    {"kovi-view", "Usage: kovi-view "},
    {"rafile", "Usage: rafile "},
};

// The copyright line of LICENSE.
std::string CopyrightLine() {
  std::ifstream in(KOVI_SOURCE_DIR "/LICENSE");
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("Copyright ")) return line;
  }
  return "no copyright line in LICENSE";
}

TEST_F(ProgramOptions, HelpAndVersionGoToStandardOutput) {
  for (const OptionCase& c : kPrograms) {
    for (const char* option : {"--help", "-h"}) {
      SCOPED_TRACE(std::string(c.program) + " " + option);
      Outcome help = Run(c.program, {option});
      EXPECT_EQ(help.exit_code, 0);
      EXPECT_EQ(help.out.rfind(c.usage, 0), 0u) << help.out;
      EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
      EXPECT_EQ(help.err, "");
    }
    Outcome version = Run(c.program, {"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, std::string(c.program) + " " + norvel::kVersion + "\n" + CopyrightLine() + "\n");
    EXPECT_EQ(version.err, "");
  }
}

struct FullCase {
  const char* program;
  std::vector<std::string> args;
  int exit_code;
};

TEST_F(ProgramOptions, OutputThatCannotBeWrittenIsAFailureSaidOnStandardError) {
  // An EXITINFO.BBS and a changed copy, written by rafile itself, for show and diff.
  fs::create_directories(dir_ / "a");
  fs::create_directories(dir_ / "b");
  const std::string a = (dir_ / "a" / "EXITINFO.BBS").string(), b = (dir_ / "b" / "EXITINFO.BBS").string();
  ASSERT_EQ(Run("rafile", {"exitinfo", a, "UserName=Sample Caller", "UserSecurity=10"}).exit_code, 0);
  ASSERT_EQ(Run("rafile", {"exitinfo", b, "UserName=Sample Caller", "UserSecurity=20"}).exit_code, 0);
  // And two .RAL files, the second with a text changed.
  const std::string ral_a = (dir_ / "a" / "ENGLISH.RAL").string(), ral_b = (dir_ / "b" / "ENGLISH.RAL").string();
  ASSERT_EQ(Run("rafile", {"ral", ral_a, "1:7:Yes", "2:7:No"}).exit_code, 0);
  ASSERT_EQ(Run("rafile", {"ral", ral_b, "1:7:Yes", "2:7:Nein"}).exit_code, 0);
  const FullCase cases[] = {
      {"norvel", {"--help"}, 1},
      {"norvel", {"-h"}, 1},
      {"norvel", {"--version"}, 1},
      {"kovi-view", {"--help"}, 1},
      {"kovi-view", {"--version"}, 1},
      {"rafile", {"--help"}, 2},
      {"rafile", {"--version"}, 2},
      {"rafile", {"fields", "exitinfo"}, 2},
      {"rafile", {"fields", "dorinfo"}, 2},
      {"rafile", {"show", a}, 2},
      {"rafile", {"diff", a, a}, 0},  // prints nothing: nothing to fail
      {"rafile", {"diff", a, b}, 2},  // 1, differ, were it written
      {"rafile", {"show", ral_a}, 2},
      {"rafile", {"diff", ral_a, ral_a}, 0},
      {"rafile", {"diff", ral_a, ral_b}, 2},
  };
  for (const FullCase& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    const Outcome o = Run(c.program, c.args, "/dev/full");
    EXPECT_EQ(o.exit_code, c.exit_code);
    EXPECT_EQ(o.err, c.exit_code == 0 ? std::string()
                                      : std::string(c.program) + ": cannot write to standard output: " +
                                            std::strerror(ENOSPC) + "\n");
  }
}

TEST_F(ProgramOptions, TheDoorIgnoresEveryOtherArgument) {
  // With or without a BBS's arguments, the door reads its settings and stops at the bad
  // line setting the same way.
  const Outcome plain = Run("norvel", {});
  EXPECT_NE(plain.err.find("KOVI_LINE"), std::string::npos) << plain.err;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"1"}, {"-x"}, {"--snapshot", "x"}, {"1", "--help"}, {"--help=x"}}) {
    SCOPED_TRACE(args[0]);
    const Outcome o = Run("norvel", args);
    EXPECT_EQ(o.exit_code, plain.exit_code);
    EXPECT_EQ(o.out, plain.out);
    EXPECT_EQ(o.err, plain.err);
  }
}

TEST_F(ProgramOptions, DoorHelpInATerminalLeavesTheScreenAlone) {
  int master = -1, slave = -1;
  winsize size{25, 80, 0, 0};
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    if (chdir(dir_.c_str()) != 0) _exit(126);  // no folder to run the program in
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    close(master);
    unsetenv("KOVI_LINE");
    unsetenv("KOVI_CONSOLE");
    setenv("TERM", "xterm", 1);
    std::string program = Program("norvel");
    execl(program.c_str(), program.c_str(), "--help", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(slave);
  std::string screen;
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 60000) <= 0) break;  // only against a hang: the program ends at once
    char buffer[4096];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO once the program has closed its side
    screen.append(buffer, static_cast<std::size_t>(n));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(screen.find("Usage: norvel"), std::string::npos) << screen;
  EXPECT_EQ(screen.find('\x1b'), std::string::npos) << "the terminal was drawn on";
  EXPECT_EQ(screen.find("No BBS"), std::string::npos) << screen;
}

}  // namespace
