/*
 * Keeps the handlers in a vector sorted by scan code and finds them by binary search. Both lookups
 * share one search: the non-const one inserts a missing key at the place found, the const one
 * returns null and leaves the slots alone.
 */
#include "kit/supervise/sysop_key_slots.h"

#include <algorithm>

namespace kovi {
namespace {

template <typename Slots>
auto FirstNotBelow(Slots& slots, std::size_t scan) {
  return std::lower_bound(slots.begin(), slots.end(), scan,
                          [](const auto& slot, std::size_t s) { return slot.scan < s; });
}

}  // namespace

SysopKeyHandler& SysopKeySlots::operator[](std::size_t scan) {
  auto at = FirstNotBelow(slots_, scan);
  // Inserting at the search position keeps the order: with slots 16 and 35, scan 30 goes in before
  // 35.
  if (at == slots_.end() || at->scan != scan) at = slots_.insert(at, Slot{static_cast<std::uint8_t>(scan), nullptr});
  return at->handler;
}

SysopKeyHandler SysopKeySlots::operator[](std::size_t scan) const {
  const auto at = FirstNotBelow(slots_, scan);
  if (at == slots_.end() || at->scan != scan) return nullptr;
  return at->handler;
}

void SysopKeySlots::Clear(std::size_t expected) {
  slots_.clear();
  slots_.reserve(expected);
}

}  // namespace kovi
