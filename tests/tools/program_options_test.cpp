// The three programs as a user starts them: --help prints the usage to standard output and
// --version the project version, both with exit code 0 and before anything else happens
// (the door detects no BBS, reads no setting and leaves the terminal alone). Any other
// arguments leave the door as it is without them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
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
  Outcome Run(const std::string& name, const std::vector<std::string>& args) {
    const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(126);  // no folder to run the program in
      int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
      dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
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
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, kovi::testing::FileText(out), kovi::testing::FileText(err)};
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

TEST_F(ProgramOptions, HelpAndVersionGoToStandardOutput) {
  for (const OptionCase& c : kPrograms) {
    SCOPED_TRACE(c.program);
    Outcome help = Run(c.program, {"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.out.rfind(c.usage, 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
    Outcome version = Run(c.program, {"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, std::string(c.program) + " " + norvel::kVersion + "\n");
    EXPECT_EQ(version.err, "");
  }
}

TEST_F(ProgramOptions, TheDoorIgnoresEveryOtherArgument) {
  // With or without a BBS's arguments, the door reads its settings and stops at the bad
  // line setting the same way.
  const Outcome plain = Run("norvel", {});
  EXPECT_NE(plain.err.find("KOVI_LINE"), std::string::npos) << plain.err;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"1"}, {"-h"}, {"--snapshot", "x"}, {"1", "--help"}, {"--help=x"}}) {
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
