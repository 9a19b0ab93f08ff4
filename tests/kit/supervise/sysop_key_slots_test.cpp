// The sysop-key slots keep only the keys that have a handler: whatever order keys are
// given handlers in, each scan code finds its own, a key given a new one keeps that
// one alone, a key never set has none, and clearing leaves none.
#include "kit/supervise/sysop_key_slots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kovi {
namespace {

// The handler for `scan` records its scan code (plus `tag`) when called.
SysopKeyHandler Marker(std::vector<std::size_t>& calls, std::size_t scan, std::size_t tag = 0) {
  return [&calls, scan, tag] { calls.push_back(scan + tag); };
}


TEST(SysopKeySlots, EachKeyFindsItsOwnHandlerWhateverTheOrderSet) {
  // Ascending, descending, interleaved, and both ends of the range.
  const std::vector<std::vector<std::size_t>> orders = {
      {1, 2, 3, 30, 31, 100, 150},
      {150, 100, 31, 30, 3, 2, 1},
      {30, 150, 1, 100, 3, 31, 2},
      {0},
  };
  for (const auto& order : orders) {
    SCOPED_TRACE(order.front());
    std::vector<std::size_t> calls;
    SysopKeySlots slots;
    slots.Clear(2);  // fewer than set: the slots grow as keys come
    for (const std::size_t scan : order) slots[scan] = Marker(calls, scan);
    const SysopKeySlots& seen = slots;
    for (std::size_t scan = 0; scan < kSysopKeySlots; ++scan) {
      const SysopKeyHandler handler = seen[scan];
      const bool set = std::find(order.begin(), order.end(), scan) != order.end();
      ASSERT_EQ(static_cast<bool>(handler), set) << "scan " << scan;
      if (!set) continue;
      calls.clear();
      handler();
      ASSERT_EQ(calls, std::vector<std::size_t>{scan});
    }
  }
}

TEST(SysopKeySlots, AKeyGivenANewHandlerOrNoneKeepsThatAloneAndClearingLeavesNone) {
  std::vector<std::size_t> calls;
  SysopKeySlots slots;
  slots.Clear(4);
  for (const std::size_t scan : {16u, 35u, 104u}) slots[scan] = Marker(calls, scan);
  const SysopKeySlots& seen = slots;

  slots[35] = Marker(calls, 35, 1000);  // replaced
  seen[35]();
  EXPECT_EQ(calls.back(), 1035u);
  slots[104] = nullptr;  // freed
  EXPECT_FALSE(seen[104]);
  seen[16]();
  EXPECT_EQ(calls.back(), 16u);
  // Reading a key that has no handler makes no slot for it.
  EXPECT_FALSE(seen[17]);
  EXPECT_FALSE(seen[17]);

  slots.Clear(4);
  for (std::size_t scan = 0; scan < kSysopKeySlots; ++scan) EXPECT_FALSE(seen[scan]) << "scan " << scan;
}

}  // namespace
}  // namespace kovi
