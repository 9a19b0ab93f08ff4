// What a caller waits for after a key: the real door with the caller on a loopback TCP
// connection, from the key's bytes written to the last byte of the door's answer.
//
// - A lightbar key: cursor down and up in turn on the rules window; the answer is the
//   two redrawn bars.
// - A key that shows a display file: Enter on the last rules page (question 1, ask1.ans)
//   and Enter on question 1 (question 2, ask2.ans); the answer is the screen and its bars.
// - The last key, Enter on question 2: to the last byte, and to the connection's close
//   when the door has ended.
//
// Every answer ends after 250 ms of silence (or the connection's close), which is not
// counted: the figure is from the key's bytes written to the answer's last byte. A
// lightbar answer that does not end with the bars redrawn ends the session as failed.
//
// Each is measured with a caller whose TCP stack acknowledges at once and with one that
// delays its acknowledgements (TCP_QUICKACK off before every read, as many real clients
// do), each over many sessions, so that each percentile is taken over a few hundred keys
// (by default 200 sessions of each caller: 400 lightbar keys, 400 display-file keys and
// 200 last keys). The silence after each answer would make that take several minutes one
// session after another, so a few sessions run at once (by default 8), each its own door
// on its own BBS and connection; each door is idle but for its own keys, so that answers
// seldom overlap. Processors kept busier by the others wake sooner, so that on a machine
// that idles between keys the medians of one session at a time (at-once 1) can be
// higher. Printed: median and 99th percentile, and the count of keys.
//
// Target: a display-file key within ten times a lightbar key, under 2 ms median.
//
// Usage: bench_key_round_trip [path-to-norvel [sessions [presses-per-session [at-once]]]]
//   (defaults: the norvel of this build, also for an empty path; 200 sessions of each
//   caller; 2 lightbar presses a session; 8 sessions at a time)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "bench/door_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// The sample settings draw the bars with MENU_COLOR 3 on 0 and the highlight 15 on 1: a
// move ends with the background going back to black.
const std::string kMoveEnds = "\x1b[40m";
// Silence after which an answer is taken to be complete; not counted in the figures.
constexpr int kQuietMs = 250;

struct Caller {
  int fd = -1;
  bool delays_acks = false;

  void BeforeRead() const {
    if (!delays_acks) return;
    int off = 0;  // the kernel turns quick acknowledgement back on now and then
    setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &off, sizeof off);
  }
};

// Reads until the door has been quiet for kQuietMs or has closed the connection; returns
// when the last byte came, and sets `closed` to when the connection closed, if it did.
Clock::time_point ReadAnswer(const Caller& c, std::string& got, Clock::time_point since,
                             Clock::time_point* closed = nullptr) {
  Clock::time_point last = since;
  for (;;) {
    pollfd p{c.fd, POLLIN, 0};
    if (poll(&p, 1, kQuietMs) <= 0) return last;
    c.BeforeRead();
    char buf[65536];
    ssize_t n = read(c.fd, buf, sizeof buf);
    if (n <= 0) {
      if (closed != nullptr) *closed = Clock::now();
      return last;
    }
    last = Clock::now();
    got.append(buf, static_cast<std::size_t>(n));
  }
}

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

bool Press(const Caller& c, const std::string& key) {
  return write(c.fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
}

struct Figures {
  std::vector<double> lightbar;
  std::vector<double> display;
  std::vector<double> end_last_byte;  // the last key: to the door's last byte
  std::vector<double> end_closed;     // and to the connection's close
};

std::string FileText(const bench::fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// One session: lightbar presses on the first rules page, then Enter through the rules
// onto question 1 and on to question 2, then Enter once more to the end.
bool Session(const bench::fs::path& door, bool delays_acks, int presses, Figures& f) {
  const auto [server, port] = bench::ListenOnLoopback();

  bench::DoorFixture bbs(door, 38400);
  const std::string ask1 = FileText(bbs.DoorDir() / "ask1.ans");
  const std::string ask2 = FileText(bbs.DoorDir() / "ask2.ans");
  pid_t pid = bbs.Start({"KOVI_CONSOLE=none", "KOVI_LINE=tcp:127.0.0.1:" + std::to_string(port)});
  pollfd p{server, POLLIN, 0};
  if (pid < 0 || poll(&p, 1, 10000) != 1) {
    if (pid > 0) kill(pid, SIGTERM), waitpid(pid, nullptr, 0);
    close(server);
    return false;
  }
  Caller c{accept4(server, nullptr, nullptr, SOCK_CLOEXEC), delays_acks};
  close(server);
  int one = 1;
  setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::string got;
  ReadAnswer(c, got, Clock::now());  // the start-up

  bool ok = true;
  for (int i = 0; ok && i < presses; ++i) {
    got.clear();
    auto start = Clock::now();
    ok = Press(c, i % 2 == 0 ? "\x1b[B" : "\x1b[A");
    auto last = ReadAnswer(c, got, start);
    ok = ok && got.size() >= kMoveEnds.size() && got.compare(got.size() - kMoveEnds.size(), kMoveEnds.size(), kMoveEnds) == 0;
    if (ok) f.lightbar.push_back(Micros(last - start));
  }
  if (presses % 2 != 0 && ok) Press(c, "\x1b[A"), ReadAnswer(c, got, Clock::now());  // back on "next page"
  // Enter through the rules pages until question 1 comes, then once more for question 2.
  int shown = 0;
  for (int enter = 0; ok && shown < 2 && enter < 20; ++enter) {
    got.clear();
    auto start = Clock::now();
    ok = Press(c, "\r");
    auto last = ReadAnswer(c, got, start);
    if (got.find(shown == 0 ? ask1 : ask2) != std::string::npos) {
      f.display.push_back(Micros(last - start));
      ++shown;
    }
  }
  // Stay visible: the door ends.
  auto start = Clock::now();
  Clock::time_point closed{};
  if (ok && Press(c, "\r")) {
    auto last = ReadAnswer(c, got, start, &closed);
    f.end_last_byte.push_back(Micros(last - start));
    if (closed != Clock::time_point{}) f.end_closed.push_back(Micros(closed - start));
  }
  close(c.fd);
  int status = 0;
  for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; ++waited) {
    if (waited == 300) kill(pid, SIGTERM);
    usleep(10000);
  }
  return ok && shown == 2;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
  return v[std::min(v.size(), std::max<std::size_t>(rank, 1)) - 1];
}

void Print(const char* what, const std::vector<double>& us) {
  if (us.empty()) {
    std::printf("  %-34s no answers\n", what);
    return;
  }
  std::printf("  %-34s median %8.0f us, 99th percentile %8.0f us (%zu keys)\n", what, Percentile(us, 0.5),
              Percentile(us, 0.99), us.size());
}

}  // namespace

int main(int argc, char** argv) {
  bench::fs::path door = argc > 1 && *argv[1] != '\0' ? bench::fs::path(argv[1]) : bench::DefaultDoor();
  const int sessions = argc > 2 ? std::max(1, std::stoi(argv[2])) : 200;
  const int presses = argc > 3 ? std::max(0, std::stoi(argv[3])) : 2;
  const int at_once = argc > 4 ? std::max(1, std::stoi(argv[4])) : 8;
  // Sessions of both callers in turn, taken by the next free worker; each worker keeps
  // its own figures, put together at the end.
  std::atomic<int> next{0};
  std::atomic<int> failed{0};
  std::vector<std::array<Figures, 2>> figures(static_cast<std::size_t>(at_once));
  std::vector<std::thread> workers;
  for (auto& mine : figures) {
    workers.emplace_back([&] {
      for (int i; (i = next++) < 2 * sessions;) {
        if (!Session(door, i % 2 == 1, presses, mine[static_cast<std::size_t>(i % 2)])) ++failed;
      }
    });
  }
  for (auto& w : workers) w.join();
  if (failed > 0) std::fprintf(stderr, "%d sessions did not reach their end\n", failed.load());
  std::printf("caller's key to the door's last byte of the answer, over loopback TCP, %d sessions of each caller, %d at a time:\n",
              sessions, at_once);
  for (bool delays : {false, true}) {
    Figures f;
    for (auto& mine : figures) {
      const Figures& m = mine[delays ? 1 : 0];
      f.lightbar.insert(f.lightbar.end(), m.lightbar.begin(), m.lightbar.end());
      f.display.insert(f.display.end(), m.display.begin(), m.display.end());
      f.end_last_byte.insert(f.end_last_byte.end(), m.end_last_byte.begin(), m.end_last_byte.end());
      f.end_closed.insert(f.end_closed.end(), m.end_closed.begin(), m.end_closed.end());
    }
    std::printf(" caller that %s:\n", delays ? "delays its acknowledgements" : "acknowledges at once");
    Print("lightbar key (redrawn bars):", f.lightbar);
    Print("key that shows a display file:", f.display);
    Print("last key, to the door's last byte:", f.end_last_byte);
    Print("last key, to the door's hang-up:", f.end_closed);
  }
  return failed > 0 ? 1 : 0;
}
