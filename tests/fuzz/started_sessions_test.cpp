// The session targets run every input on a session put back from the one saved after its
// start-up. Each input must then meet exactly what a fresh start gives it: the same bytes
// to the caller, the same local screen, the same files and the same exit, input after
// input, whatever the inputs before it did.
#include <gtest/gtest.h>

#include <vector>

#include "fuzz/remote_keys_input.h"
#include "fuzz/text_pipeline_input.h"
#include "tests/fuzz/fresh_and_saved.h"

namespace kovi::fuzz {
namespace {

using checks::ExpectTheSameBothWays;
using checks::Input;
using checks::Seeds;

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
