// Whole sessions of the one-liner door, run as a BBS runs it: a sample BBS on disk made by
// the kit's installed make-sample-bbs and rafile, the caller on a socket handed over as
// descriptor 3 (KOVI_LINE=fd:3), the sysop console served on a socket (KOVI_CONSOLE=socket:)
// that the installed kovi-view reads. Checks what the caller saw, what the console
// showed, the wall file, the BBS log and the exit code; then two nodes adding at once,
// and a wall that another program keeps locked.
//
//   oneliner_session_test DOOR_PROGRAM DOOR_FILES_DIR KIT_BIN_DIR KIT_DATA_DIR
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

int failures = 0;
fs::path kit_bin;  // the installed kit's programs

void Check(bool ok, const std::string& what) {
  if (!ok) {
    std::cerr << "FAILED: " << what << "\n";
    ++failures;
  }
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  ::pclose(p);
  return out;
}

std::size_t Count(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

struct Bbs {
  fs::path root;  // drive C
  fs::path door_dir;
  fs::path door;  // the program, as the BBS starts it
  fs::path wall;
};

// One node's session: the door started on the BBS with its caller's socket and console.
class Node {
 public:
  Node(const Bbs& bbs, const std::string& name) : console_(bbs.root / (name + ".sock")) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) std::abort();
    caller_ = pair[0];
    const fs::path errors = bbs.root / (name + ".err");
    pid_ = ::fork();
    if (pid_ == 0) {
      int null = ::open("/dev/null", O_RDWR);
      int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(err, 2);
      ::dup2(pair[1], 3);  // without close-on-exec: the door inherits it
      if (::chdir((bbs.root / "RA").c_str()) != 0) ::_exit(126);
      ::setenv("KOVI_LINE", "fd:3", 1);
      ::setenv("KOVI_CONSOLE", ("socket:" + console_.string()).c_str(), 1);
      ::setenv("KOVI_DRIVE_C", bbs.root.c_str(), 1);
      ::setenv("RA", "C:\\RA", 1);
      ::execl(bbs.door.c_str(), bbs.door.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pair[1]);
  }
  ~Node() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(caller_);
  }
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // Reads what the door sends until `text` has come (after what was waited for before).
  bool WaitFor(std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (got_.find(text, seen_) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || !Receive()) return false;
    }
    seen_ = got_.find(text, seen_) + text.size();
    return true;
  }
  void Type(std::string_view keys) {
    if (::write(caller_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) std::abort();
  }
  const std::string& Got() const { return got_; }
  const fs::path& Console() const { return console_; }

  // The door's exit code; -1 when it did not end within a minute (it is killed then).
  int ExitCode() {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      // The caller's terminal goes on reading: the door's end waits until its last
      // output has been taken.
      if (!Receive()) std::this_thread::sleep_for(100ms);
    }
    return -1;
  }

 private:
  // Takes what has come within a tenth of a second; false at the end of the line.
  bool Receive() {
    pollfd p{caller_, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) return true;
    char buffer[4096];
    ssize_t n = ::read(caller_, buffer, sizeof buffer);
    if (n <= 0) return false;
    got_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  fs::path console_;
  int caller_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  std::string got_;
  std::size_t seen_ = 0;
};

void MakeSampleBbs(const fs::path& root, const fs::path& bin, const fs::path& data) {
  const std::string command = "SAMPLE_BAUD=38400 PATH='" + bin.string() + "':\"$PATH\" '" +
                              (data / "make-sample-bbs").string() + "' rafile '" + root.string() +
                              "' >/dev/null";
  if (std::system(command.c_str()) != 0) {
    std::cerr << "make-sample-bbs failed\n";
    std::exit(1);
  }
}

Bbs MakeBbs(const fs::path& root, const fs::path& door_program, const fs::path& door_files,
            const fs::path& bin, const fs::path& data) {
  MakeSampleBbs(root, bin, data);
  Bbs bbs{root, root / "DOORS" / "ONELINER", {}, {}};
  fs::create_directories(bbs.door_dir);
  for (const auto& file : fs::directory_iterator(door_files)) fs::copy(file.path(), bbs.door_dir);
  bbs.door = bbs.door_dir / "oneliner";
  fs::create_symlink(fs::absolute(door_program), bbs.door);
  bbs.wall = bbs.door_dir / "WALL.TXT";
  return bbs;
}

// A second node with drop files of its own and the first one's door directory, as two
// nodes of one BBS have: the sample BBS has a single node, so the second one is a sample
// BBS of its own whose DOORS is the first one's.
Bbs MakeSecondNode(const fs::path& root, const Bbs& first, const fs::path& bin, const fs::path& data) {
  MakeSampleBbs(root, bin, data);
  fs::create_directory_symlink(first.root / "DOORS", root / "DOORS");
  return Bbs{root, root / "DOORS" / "ONELINER", root / "DOORS" / "ONELINER" / "oneliner", first.wall};
}

// A caller reads the wall, the sysop's console shows it, and the caller's line is added.
void ReadAndAdd(const Bbs& bbs) {
  WriteFile(bbs.wall, "Ada: first!\r\nBob: `f12:no codes here\r\n");
  Node node(bbs, "node1");
  Check(node.WaitFor("(Y/n)"), "the door asked to add a line: " + node.Got());
  Check(node.Got().find("THE WALL") != std::string::npos, "the display file was shown");
  Check(node.Got().find("Ada: first!") != std::string::npos, "the caller saw the wall");
  Check(node.Got().find("Bob: `f12:no codes here") != std::string::npos,
        "another caller's codes are shown as typed");
  const std::string screen = Output("'" + (kit_bin / "kovi-view").string() + "' --snapshot '" +
                                    node.Console().string() + "'");
  Check(screen.find("Ada: first!") != std::string::npos, "the console shows the wall: " + screen);
  Check(screen.find("Sample Caller") != std::string::npos, "the status line names the caller: " + screen);
  node.Type("y");
  Check(node.WaitFor("Your line: "), "the door asked for the line");
  node.Type("Hello, wall `f12:\r");
  Check(node.WaitFor("on the wall now"), "the door took the line");
  Check(node.ExitCode() == 0, "the door ended with 0: " + ReadFile(bbs.root / "node1.err"));
  Check(ReadFile(bbs.wall) == "Ada: first!\r\nBob: `f12:no codes here\r\nSample Caller: Hello, wall `f12:\r\n",
        "the line is at the end of the wall: " + ReadFile(bbs.wall));
  Check(ReadFile(bbs.root / "RA" / "RA.LOG").find("Wrote a line on the wall") != std::string::npos,
        "the BBS log has the line");
  Check(fs::file_size(bbs.root / "RA" / "EXITINFO.BBS") == 2363, "EXITINFO.BBS was written back");
}

// Two nodes add their lines at the same moment: both are on the wall, whole.
void TwoNodesAtOnce(const Bbs& bbs, const Bbs& second) {
  fs::remove(bbs.wall);  // the first of them makes it
  Node one(bbs, "node1");
  Node two(second, "node2");
  Check(one.WaitFor("(Y/n)") && two.WaitFor("(Y/n)"), "both doors asked");
  one.Type("y");
  two.Type("y");
  Check(one.WaitFor("Your line: ") && two.WaitFor("Your line: "), "both doors asked for the line");
  one.Type("from node one\r");
  two.Type("from node two\r");
  Check(one.WaitFor("on the wall now") && two.WaitFor("on the wall now"), "both lines were taken");
  const int code_one = one.ExitCode(), code_two = two.ExitCode();
  Check(code_one == 0 && code_two == 0, "both doors ended with 0, not " + std::to_string(code_one) + " and " +
                                            std::to_string(code_two) + ": " + ReadFile(bbs.root / "node1.err") +
                                            ReadFile(second.root / "node2.err"));
  const std::string wall = ReadFile(bbs.wall);
  Check(Count(wall, "Sample Caller: from node one\r\n") == 1 && Count(wall, "Sample Caller: from node two\r\n") == 1 &&
            wall.size() == 2 * std::string("Sample Caller: from node one\r\n").size(),
        "both lines are on the wall once, whole: " + wall);
}

// Another program holds the wall with a lock of its own: the door waits a little, then
// tells the caller, and the wall stays as it was.
void WallKeptBusy(const Bbs& bbs) {
  WriteFile(bbs.wall, "Ada: first!\r\n");
  int held = ::open(bbs.wall.c_str(), O_RDWR);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  Check(held >= 0 && ::fcntl(held, F_OFD_SETLK, &lock) == 0, "the test holds the wall");
  Node node(bbs, "node1");
  Check(node.WaitFor("(Y/n)"), "the door asked while the wall is held");
  node.Type("y");
  Check(node.WaitFor("Your line: "), "the door asked for the line");
  node.Type("too late\r");
  Check(node.WaitFor("The wall is busy"), "the caller is told that the wall is busy: " + node.Got());
  const int code = node.ExitCode();
  Check(code == 0, "the door ended with 0, not " + std::to_string(code) + ": " + ReadFile(bbs.root / "node1.err"));
  ::close(held);
  Check(ReadFile(bbs.wall) == "Ada: first!\r\n", "the wall is as it was");
  Check(ReadFile(bbs.root / "RA" / "RA.LOG").find("The wall could not be written") != std::string::npos,
        "the BBS log says so");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: " << argv[0] << " DOOR_PROGRAM DOOR_FILES_DIR KIT_BIN_DIR KIT_DATA_DIR\n";
    return 2;
  }
  // The sample BBS script, rafile and kovi-view come with the packages norvel and
  // kovi-view; with the kit's package alone there is no BBS to run on, and the test says
  // so and is skipped (exit code 77).
  for (const fs::path& tool : {fs::path(argv[3]) / "rafile", fs::path(argv[3]) / "kovi-view",
                               fs::path(argv[4]) / "make-sample-bbs"}) {
    if (!fs::exists(tool)) {
      std::cout << "skipped: " << tool.string() << " is not installed (packages norvel and kovi-view)\n";
      return 77;
    }
  }
  ::signal(SIGPIPE, SIG_IGN);
  char pattern[] = "/tmp/oneliner-test-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 2;
  const fs::path root = pattern;
  kit_bin = argv[3];
  const Bbs bbs = MakeBbs(root / "bbs", argv[1], argv[2], argv[3], argv[4]);
  ReadAndAdd(bbs);
  TwoNodesAtOnce(bbs, MakeSecondNode(root / "bbs2", bbs, argv[3], argv[4]));
  WallKeptBusy(bbs);
  if (failures == 0) fs::remove_all(root);
  std::cout << (failures == 0 ? "all sessions passed\n" : "sessions failed; the BBS is kept in " + root.string() + "\n");
  return failures == 0 ? 0 : 1;
}
