// An input of the remote_keys target ends once its keys are read and the line is empty,
// as the door's work would; only a terminal key begun and never finished leaves the
// session waiting, and then its own limits end it: the Escape key's short wait, or the
// caller's time.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/remote_keys_input.h"

namespace kovi::fuzz {
namespace {

// The caller's three minutes, as 3 x 1092 timer ticks from the session's start measure
// them: a little less than 180 s.
constexpr std::uint64_t kCallersTimeMs = 179'000;

struct Case {
  const char* what;
  std::vector<std::uint8_t> input;  // the split byte, then the caller's bytes
  bool waits_for_the_time_limit;
};

TEST(RemoteKeysInput, EndsWhenNoKeyIsHeldAndNoneCanCome) {
  const std::vector<Case> cases = {
      {"no bytes at all", {0}, false},
      {"keys in one piece", {4, 'a', 'b', 'c', '\r'}, false},
      {"keys in two pieces", {2, 'a', 'b', 'c', '\r'}, false},
      {"a cursor key cut between the pieces", {2, 0x1B, '[', 'A'}, false},
      {"a numbered key", {0, 0x1B, '[', '2', '~'}, false},
      {"a lone ESC last: the Escape key after its wait", {0, 'a', 0x1B}, false},
      {"a 0 with nothing after it", {0, 'a', 0}, false},
      {"ESC [ last", {0, 'a', 0x1B, '['}, true},
      {"ESC [ and digits last", {1, 'a', 0x1B, '[', '1', '2'}, true},
      {"ESC O last", {3, 'a', 0x1B, 'O'}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (Started how : {Started::Fresh, Started::Saved}) {
      const Ran ran = RemoteKeys(c.input.data(), c.input.size(), how);
      ASSERT_NE(ran.machine, nullptr);
      const std::uint64_t elapsed = ran.machine->ElapsedMs();
      if (c.waits_for_the_time_limit) {
        EXPECT_GE(elapsed, kCallersTimeMs);
      } else {
        // The pieces come at 100 and 105 ms; an Escape key waits a few ticks more.
        EXPECT_LT(elapsed, 1000u);
      }
      EXPECT_EQ(ran.exit_code, 0);
      EXPECT_FALSE(ran.machine->ScriptExhausted());
    }
  }
}

}  // namespace
}  // namespace kovi::fuzz
