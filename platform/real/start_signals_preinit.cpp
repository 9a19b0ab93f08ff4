// The entry of a door's preinit array that holds the BBS's signals (start_signals.h). It
// is its own unit so that only a program that calls HoldBbsSignalsFromStart links it.
#include "platform/real/start_signals.h"

namespace platform {

namespace {

__attribute__((no_sanitize("address"))) __attribute__((no_sanitize("undefined"))) void HoldAtStart(int, char**,
                                                                                                      char**) {
  HoldBbsSignals();
}

// The dynamic loader calls the executable's preinit array first of all its initialisers
// (a static program's start code does the same). A constructor, even of the highest
// priority, would run only after every shared library's initialisers.
__attribute__((used, section(".preinit_array"))) void (*const hold_at_start)(int, char**, char**) = HoldAtStart;

}  // namespace

void HoldBbsSignalsFromStart() { HoldBbsSignals(); }

}  // namespace platform
