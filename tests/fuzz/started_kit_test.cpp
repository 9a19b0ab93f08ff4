// The targets that fuzz a file the start-up or the door reads run every input on a
// program put back from the one saved once the kit had started. Each input must then
// meet exactly what a fresh start gives it: the same bytes to the caller, the same local
// screen, the same files and the same exit, input after input, whatever the inputs
// before it did.
#include <gtest/gtest.h>

#include <vector>

#include "fuzz/bbs_files_input.h"
#include "fuzz/control_file_input.h"
#include "fuzz/ral_file_input.h"
#include "tests/fuzz/fresh_and_saved.h"

namespace kovi::fuzz {
namespace {

using checks::ExpectTheSameBothWays;
using checks::Input;
using checks::Seeds;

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
