// The last-callers door run as a BBS that writes DOOR32.SYS runs it: no Remote Access
// files, no KOVI_LINE; the node's folder holds DOOR32.SYS (comm type 2, telnet) whose
// handle is the caller's socket, which the door inherits as that descriptor. Checks what
// the caller got, the list file, the door's log and the exit code; then two nodes at the
// same moment, and a list that another program keeps locked.
//
//   lastcallers_real_run_test DOOR_PROGRAM
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kHandle = 3;  // the caller's socket in the door, as DOOR32.SYS names it

int failures = 0;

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

void WriteFile(const fs::path& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }

struct Bbs {
  fs::path root;
  fs::path door_dir;  // DOORS/LASTCALL: the program and its list
  fs::path door;
  fs::path list;
  fs::path log;
};

// The node's folder with the DOOR32.SYS a BBS writes for the caller.
fs::path MakeNode(const Bbs& bbs, int node, const std::string& name) {
  const fs::path dir = bbs.root / ("NODE" + std::to_string(node));
  fs::create_directories(dir);
  WriteFile(dir / "DOOR32.SYS", "2\r\n" + std::to_string(kHandle) + "\r\n38400\r\nReal Test BBS\r\n1\r\n" + name +
                                    "\r\nalias\r\n20\r\n30\r\n1\r\n" + std::to_string(node) + "\r\n");
  return dir;
}

// One node's session: the door started in the node's folder, the caller on a socket.
class Node {
 public:
  Node(const Bbs& bbs, int node, const std::string& name) : errors_(bbs.root / ("node" + std::to_string(node) + ".err")) {
    const fs::path dir = MakeNode(bbs, node, name);
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) std::abort();
    caller_ = pair[0];
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      const int err = ::open(errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(err, 2);
      ::dup2(pair[1], kHandle);  // without close-on-exec: the door inherits it
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      for (const char* setting : {"KOVI_LINE", "KOVI_CONSOLE", "KOVI_DROP_FILE", "RA"}) ::unsetenv(setting);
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
  std::string Errors() const { return ReadFile(errors_); }

  // The door's exit code; -1 when it did not end within a minute (it is killed then).
  int ExitCode() {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      // The caller goes on reading: the door's end waits until its last output is taken.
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
    const ssize_t n = ::read(caller_, buffer, sizeof buffer);
    if (n <= 0) return false;
    got_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  fs::path errors_;
  int caller_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  std::string got_;
  std::size_t seen_ = 0;
};

// A call's line as the door writes it, after its date and time ("MM-DD-YY HH:MM").
bool IsCallLine(std::string_view line, std::string_view rest) {
  return line.size() == 14 + rest.size() && line[2] == '-' && line[5] == '-' && line[8] == ' ' && line[11] == ':' &&
         line.substr(14) == rest;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// A caller alone: the list is made with the call on it, and shown in colour.
void OneCaller(const Bbs& bbs) {
  Node node(bbs, 1, "Ann Smith");
  Check(node.WaitFor("Enter or Esc leaves."), "the door showed the list: " + node.Got() + node.Errors());
  Check(node.Got().find("Last callers of Real Test BBS") != std::string::npos, "the title names the BBS");
  Check(node.Got().find("You are the first caller here.") != std::string::npos, "the caller is the first");
  Check(node.Got().find("\x1b[1;32mAnn Smith") != std::string::npos, "the caller's call is in light green");
  node.Type(std::string("\r\0", 2));  // Enter, as a telnet client sends it
  Check(node.WaitFor("Thanks for calling, Ann Smith!"), "the door said goodbye: " + node.Got());
  const int code = node.ExitCode();
  Check(code == 0, "the door ended with 0, not " + std::to_string(code) + ": " + node.Errors());
  const std::vector<std::string> lines = Lines(ReadFile(bbs.list));
  Check(lines.size() == 1 && IsCallLine(lines[0], "|1|Ann Smith|"), "the list has the call: " + ReadFile(bbs.list));
  Check(ReadFile(bbs.log).find("Added to the last callers") != std::string::npos, "the door's log says so");
  Check(!fs::exists(bbs.root / "NODE1" / "EXITINFO.BBS"), "nothing is written back into the node's folder");
}

// Two nodes at the same moment: each reads and changes the list under its lock, so both
// calls are kept and the one that came second shows the other's.
void TwoNodesAtOnce(const Bbs& bbs) {
  fs::remove(bbs.list);
  Node one(bbs, 1, "Ann Smith");
  Node two(bbs, 2, "Bob Jones");
  Check(one.WaitFor("Enter or Esc leaves.") && two.WaitFor("Enter or Esc leaves."), "both doors showed the list");
  one.Type(std::string("\r\0", 2));
  two.Type(std::string("\r\0", 2));
  const int code_one = one.ExitCode(), code_two = two.ExitCode();
  Check(code_one == 0 && code_two == 0, "both doors ended with 0, not " + std::to_string(code_one) + " and " +
                                            std::to_string(code_two) + ": " + one.Errors() + two.Errors());
  const std::vector<std::string> lines = Lines(ReadFile(bbs.list));
  const bool both = lines.size() == 2 && ((IsCallLine(lines[0], "|1|Ann Smith|") && IsCallLine(lines[1], "|2|Bob Jones|")) ||
                                          (IsCallLine(lines[0], "|2|Bob Jones|") && IsCallLine(lines[1], "|1|Ann Smith|")));
  Check(both, "both calls are on the list, whole: " + ReadFile(bbs.list));
  Check(one.Got().find("Bob Jones") != std::string::npos || two.Got().find("Ann Smith") != std::string::npos,
        "the second door found the first one's call");
}

// Another program holds the list with a lock of its own: the door waits a little, shows
// the list as it stands, tells the caller, and the list stays as it was.
void ListKeptBusy(const Bbs& bbs) {
  const std::string before = "12-01-26 08:00|3|Cy Young|York\r\n";
  WriteFile(bbs.list, before);
  const int held = ::open(bbs.list.c_str(), O_RDWR);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  Check(held >= 0 && ::fcntl(held, F_OFD_SETLK, &lock) == 0, "the test holds the list");
  Node node(bbs, 1, "Ann Smith");
  Check(node.WaitFor("Enter or Esc leaves."), "the door showed the list while it is held: " + node.Got());
  node.Type(std::string("\r\0", 2));
  Check(node.WaitFor("The list of callers is busy"), "the caller is told that the list is busy: " + node.Got());
  const int code = node.ExitCode();
  Check(code == 0, "the door ended with 0, not " + std::to_string(code) + ": " + node.Errors());
  ::close(held);
  Check(ReadFile(bbs.list) == before, "the list is as it was: " + ReadFile(bbs.list));
  Check(ReadFile(bbs.log).find("The last callers list could not be written") != std::string::npos,
        "the door's log says so");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " DOOR_PROGRAM\n";
    return 2;
  }
  ::signal(SIGPIPE, SIG_IGN);
  std::string pattern = (fs::temp_directory_path() / "lastcallers-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 2;
  const fs::path root = pattern;
  Bbs bbs{root, root / "DOORS" / "LASTCALL", {}, {}, {}};
  fs::create_directories(bbs.door_dir);
  bbs.door = bbs.door_dir / "lastcallers";
  fs::create_symlink(fs::absolute(argv[1]), bbs.door);
  bbs.list = bbs.door_dir / "LASTCALL.TXT";
  bbs.log = bbs.door_dir / "KOVI.LOG";
  OneCaller(bbs);
  TwoNodesAtOnce(bbs);
  ListKeptBusy(bbs);
  if (failures == 0) fs::remove_all(root);
  std::cout << (failures == 0 ? "all sessions passed\n" : "sessions failed; the BBS is kept in " + root.string() + "\n");
  return failures == 0 ? 0 : 1;
}
