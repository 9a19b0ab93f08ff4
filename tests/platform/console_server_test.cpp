// The local console served on a socket: the mode of the socket, frames of the screen
// when it changed, keys from the viewer, one viewer at a time, one door at a path, and
// what earlier runs, other doors and other users left there.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <variant>

#include "platform/real/console_server.h"
#include "tests/harness/unprivileged.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class ConsoleServerTest : public ::testing::Test {
 protected:
  ConsoleServerTest() : dir_(fs::temp_directory_path() / ("norvel-console-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(dir_);
  }
  ~ConsoleServerTest() override { fs::remove_all(dir_); }
  std::string Path() const { return (dir_ / "node1.sock").string(); }
  std::unique_ptr<ConsoleServer> Open() {
    auto opened = ConsoleServer::Open(Path());
    if (auto* error = std::get_if<std::string>(&opened)) {
      ADD_FAILURE() << *error;
      return nullptr;
    }
    return std::move(std::get<std::unique_ptr<ConsoleServer>>(opened));
  }
  int Attach() {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, Path().c_str(), Path().size());
    int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    return fd;
  }
  static std::optional<ConsoleFrame> Receive(int fd) {
    std::string m(ConsoleFrame::kSize + 16, '\0');
    ssize_t n = recv(fd, m.data(), m.size(), MSG_DONTWAIT);
    if (n <= 0) return std::nullopt;
    m.resize(static_cast<std::size_t>(n));
    return ConsoleFrame::Decode(m);
  }
  static std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

TEST_F(ConsoleServerTest, OnlyTheDoorsUserMayUseTheSocket) {
  auto server = Open();
  struct stat st {};
  ASSERT_EQ(stat(Path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  server.reset();
  EXPECT_FALSE(fs::exists(Path()));  // removed at the end
}

TEST_F(ConsoleServerTest, SendsTheScreenWhenItChangedAndTakesKeys) {
  auto server = Open();
  int viewer = Attach();
  ConsoleGrid grid;
  grid.GotoXY(5, 3);
  grid.Write("Hello");
  server->Present(grid, true, 0);
  std::optional<ConsoleFrame> first = Receive(viewer);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->cells[(2 * 80 + 4) * 2], 'H');
  EXPECT_EQ(first->cursor_x, 10);
  EXPECT_EQ(first->cursor_y, 3);
  server->Present(grid, true, 0);
  EXPECT_FALSE(Receive(viewer)) << "an unchanged screen is not sent again";
  grid.Write("!");
  server->Present(grid, true, 0);
  ASSERT_TRUE(Receive(viewer));

  std::string alt_q("\0\x10", 2);
  ASSERT_EQ(send(viewer, alt_q.data(), alt_q.size(), 0), 2);
  server->Poll();
  EXPECT_EQ(server->TakeKeys(), alt_q);
  close(viewer);
  server->Poll();
  EXPECT_FALSE(server->Attached());
}

TEST_F(ConsoleServerTest, ASecondViewerIsTurnedAwayWhileOneWatches) {
  auto server = Open();
  int first = Attach();
  server->Poll();
  int second = Attach();
  server->Poll();
  // Told why, and by whom: the first viewer is this process.
  std::string message(256, '\0');
  const ssize_t n = recv(second, message.data(), message.size(), 0);
  ASSERT_GT(n, 0);
  message.resize(static_cast<std::size_t>(n));
  EXPECT_EQ(message, "Banother viewer is attached (process " + std::to_string(getpid()) + ")");
  char c;
  EXPECT_EQ(recv(second, &c, 1, 0), 0);  // then closed
  EXPECT_TRUE(server->Attached());
  close(first);
  close(second);
}

// Keys wait in the door only up to a small bound; the rest stay in the viewer's socket
// (which makes the viewer wait) and come, in order, as the door takes them.
TEST_F(ConsoleServerTest, ViewerKeysAreReadOnlyAsFastAsTheDoorTakesThem) {
  auto server = Open();
  int viewer = Attach();
  server->Poll();
  std::string typed;
  for (int i = 0; i < 40; ++i) {
    const std::string message(100, static_cast<char>('a' + i % 26));
    ASSERT_EQ(send(viewer, message.data(), message.size(), 0), 100);
    typed += message;
  }
  std::string taken;
  for (int look = 0; look < 100 && taken.size() < typed.size(); ++look) {
    server->Poll();
    const bool full = server->ViewerKeysFd() < 0;  // a wait does not wake for the viewer
    const std::string keys = server->TakeKeys();
    EXPECT_LT(keys.size(), ConsoleServer::kKeyRoom + 100);
    EXPECT_EQ(full, keys.size() >= ConsoleServer::kKeyRoom);
    EXPECT_EQ(server->ViewerKeysFd(), server->ViewerFd());
    taken += keys;
  }
  EXPECT_EQ(taken, typed);
  close(viewer);
}

// A viewer that left (such as a snapshot) makes room for the next one even when both the
// leaving and the new connection are noticed at the same look, and its last keys count.
TEST_F(ConsoleServerTest, AViewerThatLeftMakesRoomForTheNextAtOnce) {
  auto server = Open();
  int first = Attach();
  server->Poll();
  ASSERT_TRUE(server->Attached());
  ASSERT_EQ(send(first, "a", 1, 0), 1);
  close(first);
  int second = Attach();
  server->Poll();
  EXPECT_TRUE(server->Attached());
  ASSERT_EQ(send(second, "b", 1, 0), 1);
  server->Poll();
  EXPECT_EQ(server->TakeKeys(), "ab");
  server->Present(ConsoleGrid{}, true, 0);
  EXPECT_TRUE(Receive(second).has_value()) << "the new viewer is shown the screen";
  close(second);
}

// A viewer that left is noticed before the next one is taken, however soon that one
// comes: the next viewer gets the screen.
TEST_F(ConsoleServerTest, AViewerRightAfterOneThatLeftIsServed) {
  auto server = Open();
  ConsoleGrid grid;
  grid.Write("Hello");
  for (int round = 0; round < 3; ++round) {
    int viewer = Attach();
    server->Present(grid, true, 0);
    EXPECT_TRUE(Receive(viewer)) << "round " << round;
    close(viewer);
  }
}

// While a program runs on the viewer's terminal, the viewer gets its start, then its
// output as it comes (a viewer attaching meanwhile learns of the program first); the
// door's screen comes again when the program ended.
TEST_F(ConsoleServerTest, AProgramsOutputGoesToTheViewerAndTheScreenComesBack) {
  auto server = Open();
  ConsoleGrid grid;
  grid.Write("door");
  int viewer = Attach();
  server->Present(grid, true, 0);
  ASSERT_TRUE(Receive(viewer));
  server->BeginProgram();
  server->ProgramOutput("$ ls\r\n");
  server->Present(grid, true, 0);  // no frame while the program has the viewer
  auto next = [](int fd) {
    std::string m(ConsoleFrame::kSize + 16, '\0');
    const ssize_t n = recv(fd, m.data(), m.size(), MSG_DONTWAIT);
    m.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return m;
  };
  EXPECT_EQ(next(viewer), "S");
  EXPECT_EQ(next(viewer), "P$ ls\r\n");
  EXPECT_EQ(next(viewer), "");
  close(viewer);
  int late = Attach();
  server->Poll();
  EXPECT_EQ(next(late), "S");
  server->ProgramOutput(std::string(5000, 'x'));
  EXPECT_EQ(next(late).size(), ConsoleFrame::kSize);  // in pieces no longer than a frame
  EXPECT_EQ(next(late), "P" + std::string(5000 - (ConsoleFrame::kSize - 1), 'x'));
  server->EndProgram();
  server->Present(grid, true, 0);
  ASSERT_TRUE(Receive(late));
  close(late);
}

// A socket file left behind by a run that did not end cleanly: bound, never listened on.
void LeaveStaleSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size());
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
  close(fd);
}

ino_t InodeAt(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(ConsoleServerTest, ReplacesAStaleSocketOfItsOwnUser) {
  Open().reset();
  { auto again = Open(); }
  LeaveStaleSocket(Path());
  auto server = Open();
  ASSERT_TRUE(server);
  int viewer = Attach();
  server->Poll();
  EXPECT_TRUE(server->Attached());
  close(viewer);
}

// A second door at the path of one that serves there leaves it alone: the first keeps its
// viewer and its socket, which outlives the second and goes with the first.
TEST_F(ConsoleServerTest, ASecondDoorAtTheSamePathLeavesItToTheFirst) {
  auto first = Open();
  ASSERT_TRUE(first);
  const ino_t made = InodeAt(Path());
  int viewer = Attach();
  first->Poll();
  ASSERT_TRUE(first->Attached());
  auto second = ConsoleServer::Open(Path());
  ASSERT_TRUE(std::holds_alternative<ConsolePathTaken>(second));
  EXPECT_EQ(std::get<ConsolePathTaken>(second).reason,
            "console socket " + Path() + " is in use by process " + std::to_string(getpid()));
  first->Poll();  // the second's knock is turned away, the viewer stays
  EXPECT_TRUE(first->Attached());
  EXPECT_EQ(InodeAt(Path()), made);
  ASSERT_EQ(send(viewer, "k", 1, 0), 1);
  first->Poll();
  EXPECT_EQ(first->TakeKeys(), "k");
  close(viewer);
  first.reset();
  EXPECT_FALSE(fs::exists(fs::symlink_status(Path())));
}

// A door whose socket was replaced behind its back removes nothing at its end. (The
// bound socket keeps its file's inode in use, so the new file cannot have its number.)
TEST_F(ConsoleServerTest, RemovesOnlyTheSocketItMade) {
  auto server = Open();
  ASSERT_TRUE(server);
  ASSERT_EQ(unlink(Path().c_str()), 0);
  LeaveStaleSocket(Path());
  const ino_t other = InodeAt(Path());
  server.reset();
  EXPECT_EQ(InodeAt(Path()), other);
}

// The name the system gives a user, as the door reports it.
std::string UserName(uid_t uid) {
  const passwd* entry = getpwuid(uid);
  return entry != nullptr ? entry->pw_name : std::to_string(uid);
}

// Runs `body` in a child process as the unprivileged user; what it returns.
std::string AsUnprivileged(std::string (*body)(const std::string& path), const std::string& path) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[0]);
    const std::string said = kovi::testing::BecomeUnprivilegedIfRoot() ? body(path) : "cannot become the user";
    if (write(pipe_fds[1], said.data(), said.size()) < 0) _exit(2);
    _exit(0);
  }
  close(pipe_fds[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  waitpid(child, nullptr, 0);
  return said;
}

std::string OpenAndSay(const std::string& path) {
  auto opened = ConsoleServer::Open(path);
  if (auto* taken = std::get_if<ConsolePathTaken>(&opened)) return taken->reason;
  if (auto* error = std::get_if<std::string>(&opened)) return *error;
  return "served";
}

std::string PlantStale(const std::string& path) {
  LeaveStaleSocket(path);
  return fs::is_socket(path) ? "planted" : "not planted";
}

// Another user's socket at the path, live or stale, is theirs: the door neither knocks
// nor removes it, and says whose it is. Both ways round: a socket planted in a sticky
// folder such as /tmp by an unprivileged user, and a second door of an unprivileged user
// given the path of the sysop's door.
TEST_F(ConsoleServerTest, AnotherUsersSocketIsLeftToItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to be another user as well";
  ASSERT_EQ(kovi::testing::ClosedToOthers(dir_), "") << "the unprivileged user cannot reach " << dir_;
  fs::permissions(dir_, fs::perms(01777));

  ASSERT_EQ(AsUnprivileged(PlantStale, Path()), "planted");
  const ino_t planted = InodeAt(Path());
  auto refused = ConsoleServer::Open(Path());
  ASSERT_TRUE(std::holds_alternative<ConsolePathTaken>(refused));
  EXPECT_EQ(std::get<ConsolePathTaken>(refused).reason,
            "console socket " + Path() + " is owned by user " + UserName(kovi::testing::kUnprivilegedUser));
  EXPECT_EQ(InodeAt(Path()), planted);
  ASSERT_EQ(unlink(Path().c_str()), 0);

  auto first = Open();
  ASSERT_TRUE(first);
  int viewer = Attach();
  first->Poll();
  EXPECT_EQ(AsUnprivileged(OpenAndSay, Path()), "console socket " + Path() + " is owned by user " + UserName(0));
  first->Poll();
  EXPECT_TRUE(first->Attached());
  ASSERT_EQ(send(viewer, "k", 1, 0), 1);
  first->Poll();
  EXPECT_EQ(first->TakeKeys(), "k");
  close(viewer);
}

struct PlantedCase {
  const char* name;
  void (*plant)(const std::string& path, const fs::path& dir);
  const char* what;
};

void PrintTo(const PlantedCase& c, std::ostream* os) { *os << c.name; }

class ConsolePathPlanted : public ConsoleServerTest, public ::testing::WithParamInterface<PlantedCase> {};

// A file at the path that is not a socket is not the door's to replace: it stays as it
// is, and the door is told what it is.
TEST_P(ConsolePathPlanted, IsLeftAloneAndNamed) {
  const PlantedCase& c = GetParam();
  c.plant(Path(), dir_);
  struct stat before {};
  ASSERT_EQ(lstat(Path().c_str(), &before), 0);
  auto opened = ConsoleServer::Open(Path());
  ASSERT_TRUE(std::holds_alternative<ConsolePathTaken>(opened));
  EXPECT_EQ(std::get<ConsolePathTaken>(opened).reason,
            "console socket " + Path() + " is " + c.what + ", not a socket");
  struct stat after {};
  ASSERT_EQ(lstat(Path().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_size, before.st_size);
  // What a link names is untouched as well.
  const fs::path target = dir_ / "target";
  if (fs::is_regular_file(target)) {
    EXPECT_EQ(ReadAll(target), "kept");
  } else if (fs::exists(fs::symlink_status(target))) {
    EXPECT_TRUE(fs::is_socket(target));
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, ConsolePathPlanted,
    ::testing::Values(
        PlantedCase{"RegularFile", [](const std::string& path, const fs::path&) { std::ofstream(path) << "kept"; },
                    "a regular file"},
        PlantedCase{"Directory", [](const std::string& path, const fs::path&) { fs::create_directory(path); },
                    "a directory"},
        PlantedCase{"Fifo", [](const std::string& path, const fs::path&) { mkfifo(path.c_str(), 0600); }, "a FIFO"},
        PlantedCase{"LinkToAFile",
                    [](const std::string& path, const fs::path& dir) {
                      std::ofstream(dir / "target") << "kept";
                      fs::create_symlink(dir / "target", path);
                    },
                    "a symbolic link"},
        PlantedCase{"LinkToAStaleSocket",
                    [](const std::string& path, const fs::path& dir) {
                      LeaveStaleSocket((dir / "target").string());
                      fs::create_symlink(dir / "target", path);
                    },
                    "a symbolic link"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace platform
