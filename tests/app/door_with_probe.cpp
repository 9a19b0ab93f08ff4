// The bodies of the door-with-probe fixture and its readers (see door_with_probe.h).
#include "tests/app/door_with_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <thread>

#include "tests/harness/child_signal.h"
#include "tests/harness/bbs_on_disk.h"

namespace kovi::testing::probe_door {

namespace {

// The probe as the door's commands name it: the link root_/probe, from the start
// directory RA/ where commands run. A CONFIG.RA command holds 60 characters, so a path
// of the build, as long as it may be, is never written there.
constexpr const char* kProbeCommand = "../probe";

}  // namespace

bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  for (auto give_up = Clock::now() + limit; Clock::now() < give_up;) {
    if (done()) return true;
    std::this_thread::sleep_for(20ms);
  }
  // One last look after the deadline counts a condition that came true during the final sleep, and
  // means that even a limit of zero checks once.
  return done();
}

// The reader owns the descriptor it was given, so nobody else may close it; destroying a reader
// closes that end of the line.
Reader::~Reader() { ::close(fd_); }

// Only the first poll waits, for up to `wait_ms`; after that it takes what is already there and
// returns. A timeout, an error and the end of the stream all just return, so callers notice a
// closed line only by `got_` no longer growing.
void Reader::Drain(int wait_ms) {
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, wait_ms) <= 0) return;
    char buffer[8192];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) return;
    got_.append(buffer, static_cast<std::size_t>(n));
    // Without this, a peer that keeps writing at short intervals would hold Drain here and
    // WaitUntil could not check its limit.
    wait_ms = 0;
  }
}

// Searches everything received since the reader was made, so text that arrived before the call
// satisfies it at once.
bool Reader::WaitFor(const std::string& text) {
  return WaitUntil([&] {
    Drain(20);
    return got_.find(text) != std::string::npos;
  });
}

void Reader::Send(const std::string& bytes) {
  ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

Viewer::Viewer(const std::string& path) {
  // SOCK_SEQPACKET keeps message boundaries, so each recv in Receive yields one message with its
  // tag in front.
  fd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size());
  connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
}

Viewer::~Viewer() { ::close(fd_); }

void Viewer::Receive(int wait_ms) {
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, wait_ms) <= 0) return;
    std::string message(8192, '\0');
    const ssize_t n = ::recv(fd_, message.data(), message.size(), 0);
    if (n <= 0) return;
    message.resize(static_cast<std::size_t>(n));
    // One character is added per message, so an index into `tags_` is also a message count; the
    // `after` arguments rely on this.
    tags_ += message[0];
    if (message[0] == 'P') program_output_ += message.substr(1);
    if (message[0] == 'F') {
      screen_.clear();
      // Keeps the first byte of each pair after the tag: a message of 4001 bytes gives i = 1, 3,
      // ... 3999, thus 2000 characters. Rows follow one another without line breaks.
      for (std::size_t i = 1; i < message.size() && i <= 4000; i += 2) screen_ += message[i];
    }
    wait_ms = 0;
  }
}

// Take `Tags().size()` before an action and pass it as `after` to accept only a reply to it: with
// tags "FFS" and `after` 3, only a fourth message can match.
bool Viewer::WaitForTag(char tag, std::size_t after) {
  return WaitUntil([&] {
    Receive(20);
    return tags_.find(tag, after) != std::string::npos;
  });
}

// Only the latest screen is kept, so a text that a newer screen replaced within the same Receive
// is not seen. `meanwhile` is called on each round and must not be empty.
bool Viewer::WaitForScreen(const std::string& text, std::size_t after, const std::function<void()>& meanwhile) {
  return WaitUntil([&] {
    meanwhile();
    Receive(20);
    return tags_.find('F', after) != std::string::npos && screen_.find(text) != std::string::npos;
  });
}

void Viewer::Send(const std::string& bytes) {
  // MSG_NOSIGNAL turns a closed peer into a failed assertion instead of a SIGPIPE that would end
  // the whole test program.
  ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

DoorWithProbe::DoorWithProbe() : root_(kovi::testing::FreshPath("norvel-program-")) {
  namespace f = kovi::exit_info;
  kovi::ExitInfoImage caller{};
  kovi::Set(caller, f::UserLanguage, 1);
  kovi::Set(caller, f::BaudRate, 38400);
  kovi::Set(caller, f::UserName, "Shell Seeker");
  kovi::Set(caller, f::UserSecurity, 5);
  kovi::Set(caller, f::TimeLimit, 30);
  kovi::Set(caller, f::UserScreenLength, 24);
  kovi::Set(caller, f::StatusLinePage, 1);
  kovi::testing::WriteBbsOnDisk(root_, KOVI_SOURCE_DIR, fs::path(KOVI_BINARY_DIR) / "norvel", caller);
  kovi::ConfigImageBytes config{};
  // The image just written is read back so that the settings below change only their own fields.
  // The temporary stream closes with this statement, before the file is rewritten.
  std::ifstream(root_ / "RA" / "CONFIG.RA", std::ios::binary)
      .read(reinterpret_cast<char*>(config.data()), static_cast<std::streamsize>(config.size()));
  kovi::Set(config, kovi::config_ra::SysopFunctionKey(1), std::string(kProbeCommand) + " alt-f1");
  kovi::Set(config, kovi::config_ra::SysopFunctionKey(2), std::string(kProbeCommand) + " *H alt-f2");
  kovi::Set(config, kovi::config_ra::CommandCodesAllowed, std::uint8_t{1});
  kovi::testing::WriteImageFile(root_ / "RA" / "CONFIG.RA", config);
  // The socket and the report lie beside `root_`, not in it, so the destructor removes them
  // separately.
  socket_ = root_.string() + ".sock";
  // The probe by a short name, for the commands above and COMSPEC.
  fs::create_symlink(KOVI_PROBE, root_ / "probe");
}
DoorWithProbe::~DoorWithProbe() {
  fs::remove_all(root_);
  fs::remove(socket_);
  fs::remove(Report());
}

void DoorWithProbe::PutCommandInTheIntroduction() {
  const fs::path intro = root_ / "DOOR" / "norvel.ans";
  // The old text is read in full before the file is opened, since opening it truncates it.
  std::string text = "\x18";
  text.append(kProbeCommand).append(" display|").append(FileText(intro));
  std::ofstream(intro, std::ios::binary | std::ios::trunc) << text;
}

pid_t DoorWithProbe::Start(int door_in, int door_out, const std::string& line, Console console,
                           bool errors_on_line) {
  // For any line but "stdio" the door gets this one descriptor as number 3, and `door_out` is not
  // used.
  const int door_end = door_in;
  const std::string errors = (root_ / "stderr").string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    if (line == "stdio") {
      ::dup2(door_in, 0);
      ::dup2(door_out, 1);
    } else {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(door_end, 3);
    }
    ::dup2(errors_on_line ? door_end : ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    if (::chdir((root_ / "RA").c_str()) != 0) ::_exit(126);  // no BBS to start the door in
    ::setenv("KOVI_LINE", line.c_str(), 1);
    ::setenv("KOVI_CONSOLE", console == Console::Socket ? ("socket:" + socket_).c_str() : "none", 1);
    ExecDoorWithProbe();
  }
  return pid;
}

// Runs in the forked child only. If the exec fails, the child leaves with 127, which WaitForExit
// returns like any other exit code.
void DoorWithProbe::ExecDoorWithProbe() const {
  ::setenv("COMSPEC", comspec_.empty() ? (root_ / "probe").c_str() : comspec_.c_str(), 1);
  ::setenv("PROBE_REPORT", Report().c_str(), 1);
  if (!probe_on_signal_.empty()) ::setenv("PROBE_ON_SIGNAL", probe_on_signal_.c_str(), 1);
  if (!probe_stop_.empty()) ::setenv("PROBE_STOP", probe_stop_.c_str(), 1);
  const std::string door = (root_ / "DOOR" / "norvel").string();
  ::execl(door.c_str(), door.c_str(), static_cast<char*>(nullptr));
  ::_exit(127);
}

pid_t DoorWithProbe::StartInTerminal(int door_end, int& terminal) {
  winsize size{25, 80, 0, 0};
  // The child's standard input, output and error are all the new terminal, so its error messages
  // arrive there and not in the file Errors() reads.
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, &size);
  if (pid == 0) {
    ::dup2(door_end, 3);
    if (::chdir((root_ / "RA").c_str()) != 0) ::_exit(126);  // no BBS to start the door in
    ::setenv("TERM", "xterm", 1);
    ::setenv("KOVI_LINE", "fd:3", 1);
    ::setenv("KOVI_CONSOLE", "tty", 1);
    ExecDoorWithProbe();
  }
  return pid;
}

DoorWithProbe::ShellInTerminal DoorWithProbe::StartShellInTerminal() {
  ShellInTerminal shell;
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    ADD_FAILURE() << "socketpair: " << std::strerror(errno);
    return shell;
  }
  int terminal = -1;
  shell.door = StartInTerminal(pair[1], terminal);
  ::close(pair[1]);
  // Owned before the check below, so that the early return closes the caller's end too.
  shell.caller = std::make_unique<Reader>(pair[0]);
  if (shell.door <= 0) {
    ADD_FAILURE() << "the door did not start in a terminal";
    return shell;
  }
  shell.sysop = std::make_unique<Reader>(terminal);
  EXPECT_TRUE(shell.caller->WaitFor("Back a page")) << "the caller's first screen";
  EXPECT_TRUE(shell.sysop->WaitFor("Back a page")) << "the console's first screen";
  // HasFailure covers the whole test so far, so an earlier failure also leaves `ready` false.
  if (::testing::Test::HasFailure()) return shell;
  shell.sysop->Send("\x1bj");  // Alt-J
  shell.ready = true;
  return shell;
}

// The two sides keep in step through files: the report shows "started", this side types and then
// creates the ".go" file, and the report shows "done".
std::string DoorWithProbe::RunWhileTheCallerTypes(Reader& caller, const std::string& name,
                                                  const std::function<void()>& sysop_types, Reader* keys) {
  const std::string run = "run " + name + "\n";
  // The caller reads all the while: the door lets the output drain before a program runs.
  const bool started = WaitUntil([&] {
    caller.Drain();
    const std::string report = FileText(Report());
    const std::size_t at = report.find(run);
    // Searching from `at` keeps the "started" of an earlier run from counting for this one.
    return at != std::string::npos && report.find("started\n", at) != std::string::npos;
  });
  if (!started) {
    ADD_FAILURE() << name << " did not start: " << FileText(Report()) << "\nstandard error: " << Errors();
    return {};
  }
  // The caller's keys go first: the line the sysop types after them ends what the
  // program reads, so anything of the caller's that reached it comes before that end.
  (keys != nullptr ? *keys : caller).Send("CALLER-TYPED\r");
  if (sysop_types) sysop_types();
  // Created only after the keys are sent, so that they are already on their way when the probe is
  // let go.
  std::ofstream(Report().string() + ".go") << "go";
  EXPECT_TRUE(WaitUntil([&] {
    caller.Drain();
    const std::string report = FileText(Report());
    return report.find("done\n", report.find(run)) != std::string::npos;
  })) << FileText(Report()) << "\nstandard error: " << Errors();
  const std::string report = FileText(Report());
  const std::size_t from = report.find(run);
  // Returns the part from the run's heading up to, but without, "done". If "done" never came, the
  // count exceeds what is left and the rest of the report is returned. A repeated name finds its
  // first run.
  return from == std::string::npos ? std::string() : report.substr(from, report.find("done\n", from) - from);
}

int DoorWithProbe::WaitForExit(pid_t pid, Reader& caller) {
  int status = 0;
  if (!WaitUntil([&] {
        caller.Drain();
        return ::waitpid(pid, &status, WNOHANG) == pid;
      })) {
    // A door still running at the limit is killed and then reaped, so that no process outlives the
    // test; -1 cannot be confused with an exit code.
    kovi::testing::SignalChild(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
  }
  // A death by signal is told apart as 128 plus its number: SIGKILL, 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace kovi::testing::probe_door
