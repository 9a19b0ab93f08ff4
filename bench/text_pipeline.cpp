// How fast the door's text pipeline runs, and how few bytes the caller's line carries.
//
// 1. Characters a second through the whole pipeline (door text device, output channel,
//    local console) for a local session and for a remote ANSI caller whose bytes are
//    captured by a simulated line.
// 2. The bytes an ANSI caller receives for one complete run of the door on the sample
//    door files, against what a naive encoder would send: every cursor move as the full
//    ESC[row;columnH and every colour change as the full attribute.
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

// What a naive encoder would have sent for the same stream: cursor sequences as the
// full position form and colour sequences as a full attribute.
std::size_t NaiveBytes(const std::string& stream) {
  std::size_t total = 0;
  int x = 1, y = 1;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    char c = stream[i];
    if (c == '\x1b' && i + 1 < stream.size() && stream[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < stream.size() && (std::isdigit(static_cast<unsigned char>(stream[end])) || stream[end] == ';')) ++end;
      if (end >= stream.size()) break;
      std::string params = stream.substr(i + 2, end - i - 2);
      char final = stream[end];
      int a = std::atoi(params.c_str());
      int n = a == 0 ? 1 : a;
      switch (final) {
        case 'H': {
          auto semi = params.find(';');
          y = semi == 0 || params.empty() ? 1 : std::max(1, a);
          x = semi == std::string::npos ? 1 : std::max(1, std::atoi(params.c_str() + semi + 1));
          break;
        }
        case 'A': y -= n; break;
        case 'B': y += n; break;
        case 'C': x += n; break;
        case 'D': x -= n; break;
        default: break;
      }
      if (final == 'm') {
        total += std::string("\x1b[0;1;5;37;40m").size();  // reset, intensity, blink, both colours
      } else if (final == 'H' || (final >= 'A' && final <= 'D')) {
        total += ("\x1b[" + std::to_string(y) + ";" + std::to_string(x) + "H").size();
      } else {
        total += end - i + 1;
      }
      i = end;
      continue;
    }
    ++total;
    if (c == '\r') x = 1;
    else if (c == '\n') ++y;
    else if (c == '\b') x = std::max(1, x - 1);
    else ++x;
  }
  return total;
}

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
  // Down to the lower bar and back on the first page, then Enter on every page and
  // question.
  sim.CallerTypes("\x1b[B", 1000);
  sim.CallerTypes("\x1b[A", 1000);
  for (int i = 0; i < 8; ++i) sim.CallerTypes("\r", 1000);
  kovi::RunKitProgram(sim, norvel::RunNorvelDoor);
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
  std::size_t naive = NaiveBytes(sent);
  std::printf("one run of the door, ANSI caller: %zu bytes sent; a naive encoder: %zu bytes (%.0f %% saved)\n",
              sent.size(), naive, 100.0 * (1.0 - static_cast<double>(sent.size()) / static_cast<double>(naive)));
  return 0;
}
