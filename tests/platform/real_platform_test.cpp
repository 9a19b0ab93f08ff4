// The real platform in this process: creation from the environment, the console kept in
// memory, the signals of the BBS through the signalfd, and (in a child on a
// pseudo-terminal) raw mode, drawing, a key and the terminal put back at the end.
#include "platform/real/real_platform.h"
#include "platform/real/start_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using platform::RealPlatform;
using platform::Signal;

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
 public:
  ScopedEnv& Set(const char* name, const char* value) {
    Remember(name);
    if (value == nullptr) ::unsetenv(name);
    else ::setenv(name, value, 1);
    return *this;
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else ::unsetenv(it->first.c_str());
    }
  }

 private:
  void Remember(const char* name) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::unique_ptr<RealPlatform> CreateOrFail(const char* argv0 = "norvel") {
  char* argv[] = {const_cast<char*>(argv0), nullptr};
  auto created = RealPlatform::Create(1, argv, "kovi-test");
  if (auto* refusal = std::get_if<platform::StartRefusal>(&created)) {
    ADD_FAILURE() << refusal->message;
    return nullptr;
  }
  return std::move(std::get<std::unique_ptr<RealPlatform>>(created));
}

bool Blocked(int sig) {
  sigset_t now;
  ::pthread_sigmask(SIG_SETMASK, nullptr, &now);
  return sigismember(&now, sig) == 1;
}

TEST(RealPlatform, ABadSettingIsTheMessage) {
  ScopedEnv env;
  env.Set("KOVI_LINE", "tcp:nowhere");
  char argv0[] = "norvel";
  char* argv[] = {argv0, nullptr};
  auto created = RealPlatform::Create(1, argv, "kovi-test");
  ASSERT_TRUE(std::holds_alternative<platform::StartRefusal>(created));
  EXPECT_EQ(std::get<platform::StartRefusal>(created).message.rfind("KOVI_LINE: ", 0), 0u);
  EXPECT_FALSE(std::get<platform::StartRefusal>(created).unusable_file);
  EXPECT_FALSE(Blocked(SIGTERM));
}

TEST(RealPlatform, WithoutAConsoleNoKeyEverArrives) {
  ScopedEnv env;
  env.Set("KOVI_CONSOLE", "none").Set("KOVI_LINE", nullptr);
  auto p = CreateOrFail();
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->ConsoleShown());
  EXPECT_FALSE(p->KeyPressed());
  EXPECT_EQ(p->ReadKey(), 27);  // nobody can type: the reader is not left blocked
  EXPECT_EQ(p->VideoMode(), 3);
  EXPECT_FALSE(p->DesqviewVideoBuffer(0xB800));
  EXPECT_EQ(p->VideoMemory(0xB000).data(), p->Console().Memory().data());
  EXPECT_LT(p->TickCount(), 0x1800B0u);
  EXPECT_EQ(p->Driver().Init(0), 0);
  EXPECT_EQ(p->ProgramPath().front(), '/');
}

// The platform starts in the directory it was started in, however long its path: short,
// and past the lengths its first reads of the directory hold.
TEST(RealPlatform, TakesTheCurrentDirectoryOfAnyLength) {
  namespace fs = std::filesystem;
  ScopedEnv env;
  env.Set("KOVI_CONSOLE", "none").Set("KOVI_LINE", nullptr);
  const fs::path root = fs::temp_directory_path() / ("kovi-cwd-" + std::to_string(::getpid()));
  const fs::path before = fs::current_path();
  for (const std::size_t length : {0u, 255u, 256u, 600u, 1500u, 3000u}) {
    SCOPED_TRACE(length);
    fs::path dir = root;
    while (dir.native().size() < root.native().size() + length) dir /= std::string(40, 'd');
    fs::create_directories(dir);
    fs::current_path(dir);
    auto p = CreateOrFail();
    fs::current_path(before);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Files().CurrentDir(), fs::canonical(dir).native());
  }
  fs::remove_all(root);
}

TEST(RealPlatform, PassesLocalOnlyTextToStandardErrorAsUtf8LinesNamingTheProgram) {
  ScopedEnv env;
  env.Set("KOVI_CONSOLE", "none");
  auto p = CreateOrFail();
  ASSERT_TRUE(p);
  char path[] = "/tmp/kovi-diagnostic-XXXXXX";
  const int file = ::mkstemp(path);
  ASSERT_GE(file, 0);
  const int saved_stderr = ::dup(STDERR_FILENO);
  ::dup2(file, STDERR_FILENO);
  p->Diagnostic("\xfe Config.RA not found");
  p->Diagnostic("\r\n");
  p->Diagnostic("bells\a\a\a gone \xfe");
  ::dup2(saved_stderr, STDERR_FILENO);
  ::close(saved_stderr);
  char text[128] = {};
  const ssize_t n = ::pread(file, text, sizeof text - 1, 0);
  ::close(file);
  ::unlink(path);
  EXPECT_EQ(std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0),
            "kovi-test: Config.RA not found\nkovi-test: bells gone \xe2\x96\xa0");
}

TEST(RealPlatform, RunsAProgramAndGivesItsExitCode) {
  ScopedEnv env;
  env.Set("KOVI_CONSOLE", "none");
  auto p = CreateOrFail();
  ASSERT_TRUE(p);
  const platform::ExecResult ok = p->Execute("/bin/true", "", {});
  EXPECT_TRUE(ok.started);
  EXPECT_EQ(ok.exit_code, 0);
  const platform::ExecResult failed = p->Execute("/bin/false", "ignored arguments", {});
  EXPECT_TRUE(failed.started);
  EXPECT_EQ(failed.exit_code, 1);
}

TEST(RealPlatform, TurnsTheBbsSignalsIntoEvents) {
  ScopedEnv env;
  env.Set("KOVI_CONSOLE", "none");
  {
    auto p = CreateOrFail();
    ASSERT_TRUE(p);
    EXPECT_TRUE(Blocked(SIGTERM));
    EXPECT_EQ(p->TakeSignal(), Signal::None);
    const std::pair<int, Signal> cases[] = {
        {SIGTERM, Signal::Terminate}, {SIGHUP, Signal::HangUp}, {SIGINT, Signal::Terminate}};
    for (const auto& [sig, expected] : cases) {
      ::kill(::getpid(), sig);
      p->Wait(std::nullopt);  // returns because the signal came, though no deadline was set
      EXPECT_EQ(p->TakeSignal(), expected) << sig;
      EXPECT_EQ(p->TakeSignal(), Signal::None);
    }
    ::kill(::getpid(), SIGPIPE);  // ignored
    ::kill(::getpid(), SIGTERM);  // left untaken: must not end the program at destruction
  }
  EXPECT_FALSE(Blocked(SIGTERM));
}

// A door holds the BBS's signals from its first instruction (RunDoorProgram links that
// in): one that comes before the platform exists waits for it and is taken as the
// signal it is; one that comes after the platform has gone (the BBS that sees the caller
// hang up sends SIGHUP while the door is already ending) must not end the program by the
// signal, or the BBS would see 129 instead of the door's exit code. In a child, so that
// this process keeps its own signal mask.
TEST(RealPlatform, ABbsSignalBeforeOrAfterThePlatformLeavesTheExitCodeAlone) {
  for (const auto& [sig, taken] : {std::pair{SIGHUP, Signal::HangUp}, std::pair{SIGTERM, Signal::Terminate}}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::HoldBbsSignals();
      ::kill(::getpid(), sig);
      ::setenv("KOVI_CONSOLE", "none", 1);
      {
        char name[] = "norvel";
        char* argv[] = {name, nullptr};
        auto p = RealPlatform::Create(1, argv, "kovi-test");
        if (!std::holds_alternative<std::unique_ptr<RealPlatform>>(p)) ::_exit(90);
        if (std::get<std::unique_ptr<RealPlatform>>(p)->TakeSignal() != taken) ::_exit(91);
      }
      ::kill(::getpid(), sig);
      ::_exit(7);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7)
        << "signal " << sig << ": " << (WIFSIGNALED(status) ? "ended by signal " : "exit code ")
        << (WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
  }
}

TEST(RealPlatform, WaitReturnsAtTheWakeTick) {
  ScopedEnv env;
  env.Set("KOVI_CONSOLE", "none");
  auto p = CreateOrFail();
  ASSERT_TRUE(p);
  const std::uint32_t wake = p->TickCount() + 2;
  p->Wait(wake);
  const std::uint32_t now = p->TickCount();
  EXPECT_TRUE(now >= wake || now < 3) << now;  // or midnight came in between
}

// --- The console on a pseudo-terminal, in a child process.

// What the child does on the terminal; its exit code tells the outcome.
[[noreturn]] void RunConsoleChild(int slave) {
  ::setsid();
  ::ioctl(slave, TIOCSCTTY, 0);
  ::dup2(slave, STDIN_FILENO);
  ::dup2(slave, STDOUT_FILENO);
  ::setenv("KOVI_CONSOLE", "tty", 1);
  ::unsetenv("KOVI_LINE");
  char argv0[] = "norvel";
  char* argv[] = {argv0, nullptr};
  auto created = RealPlatform::Create(1, argv, "kovi-test");
  if (!std::holds_alternative<std::unique_ptr<RealPlatform>>(created)) ::_exit(100);
  auto p = std::move(std::get<std::unique_ptr<RealPlatform>>(created));
  termios t{};
  ::tcgetattr(STDIN_FILENO, &t);
  if ((t.c_lflag & (ICANON | ECHO | ISIG)) != 0 || !p->ConsoleShown()) ::_exit(101);
  p->Console().Write("Hi \x84");
  for (const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       !p->KeyPressed() && std::chrono::steady_clock::now() < give_up;) {
    p->Wait(p->TickCount() + 2);
  }
  const int first = p->ReadKey();
  const int second = first == 0 ? p->ReadKey() : 255;
  p.reset();
  ::_exit(second);
}

// Reads what the terminal shows until `wanted` appears or the child is gone (or a
// minute, only against a hang, has passed).
bool ReadUntil(int master, std::string& seen, std::string_view wanted) {
  for (const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       seen.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < give_up;) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  return seen.find(wanted) != std::string::npos;
}

TEST(RealPlatform, ShowsTheConsoleOnATerminalAndPutsItBack) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(slave, &before), 0);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) RunConsoleChild(slave);

  std::string seen;
  EXPECT_TRUE(ReadUntil(master, seen, "Hi \xc3\xa4")) << seen;
  EXPECT_NE(seen.find("\x1b[?1049h"), std::string::npos);
  ASSERT_EQ(::write(master, "\x1bq", 2), 2);  // Alt-Q
  EXPECT_TRUE(ReadUntil(master, seen, "\x1b[?1049l"));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 16);

  termios after{};
  ASSERT_EQ(::tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  ::close(slave);
  ::close(master);
}

}  // namespace
