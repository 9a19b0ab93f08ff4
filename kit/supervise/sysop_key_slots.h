// The sysop's key handlers by scan code. A door puts handlers on a few dozen of the 151
// scan codes at most, so only the keys that have a slot are kept, in order of scan code:
// a few hundred bytes instead of a handler's room for every code in the state record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kovi/hooks.h"  // SysopKeyAction

namespace kovi {

using SysopKeyHandler = SysopKeyAction;

inline constexpr std::size_t kSysopKeySlots = 151;

class SysopKeySlots {
 public:
  // The slot of `scan` (below kSysopKeySlots), made (empty) when the key has none yet.
  // The reference holds until the next slot is made.
  SysopKeyHandler& operator[](std::size_t scan);
  // The handler of `scan`; empty for a key that has none.
  SysopKeyHandler operator[](std::size_t scan) const;
  // Every key without a handler, with room for `expected` slots.
  void Clear(std::size_t expected);

 private:
  struct Slot {
    std::uint8_t scan;
    SysopKeyHandler handler;
  };
  std::vector<Slot> slots_;  // by scan code
};

}  // namespace kovi
