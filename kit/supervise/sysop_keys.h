// The sysop's keys at the local keyboard: handlers in the slots of SysopKeyHooks, indexed
// by the scan code of the extended key. The scan codes and the kit's handlers are the
// door's too, declared with their comments in kovi/supervise.h.
#pragma once

#include <cstdint>

#include "kovi/supervise.h"  // scan::k..., SysopQuit ... SysopLockOut, SysopFunctionKey(n)

namespace kovi {

// Puts the kit's handlers in the slots, and no other.
void InstallSysopKeyHandlers();

// The slots hold SysopFunctionKey<n> for Alt-F1 to Alt-F10.
template <std::uint8_t N>
void SysopFunctionKey() {
  static_assert(N >= 1 && N <= kSysopFunctionKeyCount);
  SysopFunctionKey(N);
}

}  // namespace kovi
