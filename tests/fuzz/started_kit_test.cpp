// The targets that fuzz a file the start-up or the door reads run every input on a
// program put back from the one saved once the kit had started. Each input must then
// meet exactly what a fresh start gives it: the same bytes to the caller, the same local
// screen, the same files and the same exit, input after input, whatever the inputs
// before it did.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fuzz/bbs_files_input.h"
#include "fuzz/control_file_input.h"
#include "fuzz/ral_file_input.h"

namespace kovi::fuzz {
namespace {

namespace fs = std::filesystem;
using Input = std::vector<std::uint8_t>;

struct Outcome {
  std::string sent;
  std::string screen;  // the cells, then the cursor
  std::map<std::string, std::string> files;
  std::uint64_t elapsed_ms = 0;
  int exit_code = 0;
};

void ReadFiles(const std::string& directory, std::map<std::string, std::string>& files) {
  for (const std::string& name : Bbs().Disk().Names(directory)) {
    const std::string path = directory + "/" + name;
    if (Bbs().Disk().IsDirectory(path)) ReadFiles(path, files);
    else files[path] = Bbs().Read(path);
  }
}

Outcome OutcomeOf(const KitRun& run) {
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

std::vector<Input> Seeds(const std::string& target) {
  std::vector<Input> seeds;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(KOVI_SOURCE_DIR) / "fuzz/corpus" / target)) {
    std::ifstream in(entry.path(), std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return seeds;
}

using Target = KitRun (*)(const std::uint8_t*, std::size_t, Begun);

void ExpectTheSameBothWays(Target target, const std::vector<Input>& inputs) {
  int ran = 0;
  for (const Input& input : inputs) {
    SCOPED_TRACE("input of " + std::to_string(input.size()) + " bytes, first " +
                 std::to_string(input.empty() ? -1 : input[0]));
    KitRun fresh_run = target(input.data(), input.size(), Begun::Fresh);
    if (fresh_run.machine == nullptr) continue;
    const Outcome fresh = OutcomeOf(fresh_run);
    const Outcome saved = OutcomeOf(target(input.data(), input.size(), Begun::Saved));
    EXPECT_EQ(saved.sent, fresh.sent);
    EXPECT_EQ(saved.screen, fresh.screen);
    EXPECT_EQ(saved.files, fresh.files);
    EXPECT_EQ(saved.elapsed_ms, fresh.elapsed_ms);
    EXPECT_EQ(saved.exit_code, fresh.exit_code);
    ++ran;
  }
  EXPECT_GT(ran, 0);
}

// Every seed with every option byte: each file, with the line and without, so that each
// saved shape is put back after inputs of the others.
TEST(StartedKit, BbsFilesMeetWhatAFreshStartGives) {
  std::vector<Input> inputs;
  for (const Input& seed : Seeds("bbs_files")) {
    if (seed.empty()) continue;
    for (int options = 0; options < 16; ++options) {
      Input input = seed;
      input[0] = static_cast<std::uint8_t>(options);
      inputs.push_back(input);
    }
  }
  ExpectTheSameBothWays(BbsFiles, inputs);
}

// The seeds, an empty file and one cut inside its index.
TEST(StartedKit, RalFileMeetsWhatAFreshStartGives) {
  std::vector<Input> inputs = Seeds("ral_file");
  inputs.push_back({});
  inputs.push_back({0x51, 0x00, 0x10});
  ExpectTheSameBothWays(RalFile, inputs);
}

// The seeds, a missing '=' that halts the door, and an empty file.
TEST(StartedKit, ControlFileMeetsWhatAFreshStartGives) {
  std::vector<Input> inputs = Seeds("control_file");
  const std::string broken = "BAR_1 = Yes\r\nMENU_X_POS 3\r\n";
  inputs.emplace_back(broken.begin(), broken.end());
  inputs.push_back({});
  ExpectTheSameBothWays(ControlFile, inputs);
}

}  // namespace
}  // namespace kovi::fuzz
