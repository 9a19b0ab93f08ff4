// How fast the door's text pipeline runs, and how few bytes the caller's line carries.
//
// 1. Characters a second through the whole pipeline (door text device, output channel,
//    local console) for a local session and for a remote ANSI caller whose bytes are
//    captured by a simulated line.
// 2. The bytes an ANSI caller receives for one complete run of the door on the sample
//    door files, against what a naive encoder would send in the kit's place (see
//    NaiveCount).
//
// Usage: bench_text_pipeline [path-to-source-tree]
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "app/door_flow.h"
#include "kit/output/output_channel.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/session/exit_info.h"
#include "kit/session/program.h"
#include "platform/sim/sim_platform.h"
#include "tests/harness/bbs_on_disk.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double CharsPerSecond(bool remote) {
  platform::SimPlatform sim("/tmp");
  if (remote) sim.ConnectLine();
  kovi::ResetDoorState(sim);
  kovi::DoorState& d = kovi::Door();
  d.SessionOpen = true;
  d.DoorDeviceInstalled = true;
  d.LocalMode = !remote;
  d.AnsiMode = true;
  if (remote) d.FossilPort = 0;
  std::string line = "The quick brown fox jumps over the lazy dog; rules are rules, 0123456789.\r\n";
  constexpr int kWrites = 40000;
  auto start = Clock::now();
  for (int i = 0; i < kWrites; ++i) {
    kovi::DoorWrite(line);
    if (remote && i % 1000 == 0) sim.Line().TakeSent();
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return kWrites * static_cast<double>(line.size()) / seconds;
}

// What a naive encoder would have sent in the kit's place. The door's run is the same;
// only what the kit generates itself is priced again: every cursor move asked for (one to
// where the cursor already is included) as the full ESC[row;columnH, every colour change
// asked for (one to the colour the caller already has included) as the full attribute
// ESC[0;1;5;3f;4bm, bold and blink only when set, each at its true length. Display files
// and texts go out as they are either way. The two kit operations are wrapped at link
// time (see CMakeLists.txt) to count the bytes they send.
struct NaiveCount {
  platform::SimPlatform* sim = nullptr;  // set while a run is counted
  std::size_t kit_bytes = 0;             // what the kit sent for the moves and colours
  std::size_t naive_bytes = 0;           // what the naive encoder would have sent
  std::size_t moves = 0;
  std::size_t colours = 0;
};
NaiveCount naive;

std::size_t Digits(int n) { return std::to_string(n).size(); }

std::size_t NaiveColourLength(std::uint8_t attr) {
  return std::string("\x1b[0;3f;4bm").size() + ((attr & 0x08) != 0 ? 2 : 0) + ((attr & 0x80) != 0 ? 2 : 0);
}

}  // namespace

extern "C" {
void __real__ZN4kovi9SyncColorEv();
void __real__ZN4kovi10DoorGotoXYEhh(std::uint8_t x, std::uint8_t y);

void __wrap__ZN4kovi9SyncColorEv() {
  if (naive.sim == nullptr) return __real__ZN4kovi9SyncColorEv();
  const std::size_t before = naive.sim->Line().Sent().size();
  __real__ZN4kovi9SyncColorEv();
  naive.kit_bytes += naive.sim->Line().Sent().size() - before;
  naive.naive_bytes += NaiveColourLength(kovi::TextAttr());
  ++naive.colours;
}

void __wrap__ZN4kovi10DoorGotoXYEhh(std::uint8_t x, std::uint8_t y) {
  if (naive.sim == nullptr) return __real__ZN4kovi10DoorGotoXYEhh(x, y);
  const std::size_t before = naive.sim->Line().Sent().size();
  __real__ZN4kovi10DoorGotoXYEhh(x, y);
  naive.kit_bytes += naive.sim->Line().Sent().size() - before;
  // ESC [ row ; column H, to where the cursor now is.
  naive.naive_bytes += 4 + Digits(kovi::DoorWhereY()) + Digits(kovi::DoorWhereX());
  ++naive.moves;
}
}

namespace {

std::string OneDoorRun(const fs::path& source) {
  fs::path root = kovi::testing::FreshPath("norvel-bench-");
  kovi::ExitInfoImage info{};
  kovi::Set(info, kovi::exit_info::BaudRate, 2400);
  kovi::Set(info, kovi::exit_info::UserName, "Bench Caller");
  kovi::Set(info, kovi::exit_info::UserAttributes, 0x08);
  kovi::Set(info, kovi::exit_info::TimeLimit, 60);
  kovi::Set(info, kovi::exit_info::StatusLinePage, 1);
  kovi::Set(info, kovi::exit_info::UserLanguage, 1);
  kovi::testing::WriteBbsOnDisk(root, source, {}, info);

  platform::SimPlatform sim((root / "RA").string());
  sim.SetProgramPath((root / "DOOR" / "norvel").string());
  sim.ConnectLine();
  naive.sim = &sim;
  // Down to the lower bar and back on the first page, then Enter on every page and
  // question.
  sim.CallerTypes("\x1b[B", 1000);
  sim.CallerTypes("\x1b[A", 1000);
  for (int i = 0; i < 8; ++i) sim.CallerTypes("\r", 1000);
  kovi::RunKitProgram(sim, norvel::RunNorvelDoor);
  naive.sim = nullptr;
  std::string sent = sim.Line().Sent();
  fs::remove_all(root);
  return sent;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path source = argc > 1 ? fs::path(argv[1]) : fs::path(KOVI_SOURCE_DIR);
  std::printf("text pipeline, local session:      %.0f characters a second\n", CharsPerSecond(false));
  std::printf("text pipeline, remote ANSI caller: %.0f characters a second\n", CharsPerSecond(true));
  std::string sent = OneDoorRun(source);
  const std::size_t naive_total = sent.size() - naive.kit_bytes + naive.naive_bytes;
  std::printf("one run of the door, ANSI caller: %zu bytes sent; a naive encoder: %zu bytes (%.1f %% saved)\n",
              sent.size(), naive_total, 100.0 * (1.0 - static_cast<double>(sent.size()) / static_cast<double>(naive_total)));
  std::printf("  the kit's own %zu cursor moves and %zu colour changes: %zu bytes; naive: %zu bytes\n", naive.moves,
              naive.colours, naive.kit_bytes, naive.naive_bytes);
  return 0;
}
