// The session targets run every input on a session put back from the one saved after its
// start-up. Each input must then meet exactly what a fresh start gives it: the same bytes
// to the caller, the same local screen, the same files and the same exit, input after
// input, whatever the inputs before it did.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fuzz/remote_keys_input.h"
#include "fuzz/text_pipeline_input.h"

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

Outcome OutcomeOf(const Ran& ran) {
  Outcome outcome;
  platform::SimPlatform& sim = *ran.machine;
  outcome.sent = sim.Line().Sent();
  const auto cells = sim.Console().Memory();
  outcome.screen.assign(cells.begin(), cells.end());
  outcome.screen += std::to_string(sim.Console().WhereX()) + "," + std::to_string(sim.Console().WhereY());
  ReadFiles(Bbs().Root().string(), outcome.files);
  outcome.elapsed_ms = sim.ElapsedMs();
  outcome.exit_code = ran.exit_code;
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

using Target = Ran (*)(const std::uint8_t*, std::size_t, Started);

void ExpectTheSameBothWays(Target target, const std::vector<Input>& inputs) {
  int ran = 0;
  for (const Input& input : inputs) {
    SCOPED_TRACE("input of " + std::to_string(input.size()) + " bytes, first " +
                 std::to_string(input.empty() ? -1 : input[0]));
    Ran fresh_run = target(input.data(), input.size(), Started::Fresh);
    if (fresh_run.machine == nullptr) continue;
    const Outcome fresh = OutcomeOf(fresh_run);
    const Outcome saved = OutcomeOf(target(input.data(), input.size(), Started::Saved));
    EXPECT_EQ(saved.sent, fresh.sent);
    EXPECT_EQ(saved.screen, fresh.screen);
    EXPECT_EQ(saved.files, fresh.files);
    EXPECT_EQ(saved.elapsed_ms, fresh.elapsed_ms);
    EXPECT_EQ(saved.exit_code, fresh.exit_code);
    ++ran;
  }
  EXPECT_GT(ran, 0);
}

TEST(StartedSessions, RemoteKeysMeetWhatAFreshStartGives) {
  std::vector<Input> inputs = Seeds("remote_keys");
  // Keys split at every place, a sequence cut short and a line of text.
  for (std::uint8_t split = 0; split < 8; ++split) {
    inputs.push_back({split, 0x1B, '[', 'A', 0x1B, '[', '2', '~', 'y', '\r', 0x1B});
  }
  ExpectTheSameBothWays(RemoteKeys, inputs);
}

// Every option byte (each start, each way of showing, keys or none) over every seed's
// text, so that every saved start is put back after inputs of every other.
TEST(StartedSessions, TextPipelineMeetsWhatAFreshStartGives) {
  std::vector<Input> inputs;
  for (const Input& seed : Seeds("text_pipeline")) {
    if (seed.empty()) continue;
    for (int options = 0; options < 64; ++options) {
      Input input = seed;
      input[0] = static_cast<std::uint8_t>(options);
      inputs.push_back(input);
    }
  }
  ExpectTheSameBothWays(TextPipeline, inputs);
}

}  // namespace
}  // namespace kovi::fuzz
