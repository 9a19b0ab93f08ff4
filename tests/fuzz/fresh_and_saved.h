// What the fuzz targets that run inputs on a saved start are held to: each input meets
// exactly what a fresh start gives it, the same bytes to the caller, the same local
// screen, the same files, the same time taken and the same exit.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fuzz/scratch_bbs.h"
#include "platform/sim/sim_platform.h"

namespace kovi::fuzz::checks {

using Input = std::vector<std::uint8_t>;

struct Outcome {
  std::string sent;
  std::string screen;  // the cells, then the cursor
  std::map<std::string, std::string> files;
  std::uint64_t elapsed_ms = 0;
  int exit_code = 0;
};

inline void ReadFiles(const std::string& directory, std::map<std::string, std::string>& files) {
  for (const std::string& name : Bbs().Disk().Names(directory)) {
    const std::string path = directory + "/" + name;
    if (Bbs().Disk().IsDirectory(path)) ReadFiles(path, files);
    else files[path] = Bbs().Read(path);
  }
}

// A run is what a target's input function gives: the machine it ran on and the exit code.
template <typename Run>
Outcome OutcomeOf(const Run& run) {
  Outcome outcome;
  platform::SimPlatform& sim = *run.machine;
  outcome.sent = sim.Line().Sent();
  const auto cells = sim.Console().Memory();
  outcome.screen.assign(cells.begin(), cells.end());
  outcome.screen += std::to_string(sim.Console().WhereX()) + "," + std::to_string(sim.Console().WhereY());
  ReadFiles(Bbs().Root().string(), outcome.files);
  outcome.elapsed_ms = sim.ElapsedMs();
  outcome.exit_code = run.exit_code;
  return outcome;
}

// The seed inputs of a target, as fuzz/corpus holds them.
inline std::vector<Input> Seeds(const std::string& target) {
  namespace fs = std::filesystem;
  std::vector<Input> seeds;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(KOVI_SOURCE_DIR) / "fuzz/corpus" / target)) {
    std::ifstream in(entry.path(), std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return seeds;
}

// Each input run fresh, then from the saved start (Start::Fresh, Start::Saved), with the
// same outcome; inputs too short to run are passed over, and at least one must run.
template <typename Run, typename Start>
void ExpectTheSameBothWays(Run (*target)(const std::uint8_t*, std::size_t, Start), const std::vector<Input>& inputs) {
  int ran = 0;
  for (const Input& input : inputs) {
    SCOPED_TRACE("input of " + std::to_string(input.size()) + " bytes, first " +
                 std::to_string(input.empty() ? -1 : input[0]));
    Run fresh_run = target(input.data(), input.size(), Start::Fresh);
    if (fresh_run.machine == nullptr) continue;
    const Outcome fresh = OutcomeOf(fresh_run);
    const Outcome saved = OutcomeOf(target(input.data(), input.size(), Start::Saved));
    EXPECT_EQ(saved.sent, fresh.sent);
    EXPECT_EQ(saved.screen, fresh.screen);
    EXPECT_EQ(saved.files, fresh.files);
    EXPECT_EQ(saved.elapsed_ms, fresh.elapsed_ms);
    EXPECT_EQ(saved.exit_code, fresh.exit_code);
    ++ran;
  }
  EXPECT_GT(ran, 0);
}

}  // namespace kovi::fuzz::checks
