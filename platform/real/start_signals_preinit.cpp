// The entry of a door's preinit array that holds the BBS's signals (start_signals.h) and
// then reads the time zone. It is its own unit so that only a program that calls
// HoldBbsSignalsFromStart links it.
#include "platform/real/start_signals.h"

#include <time.h>

namespace platform {

namespace {

__attribute__((no_sanitize("address"))) __attribute__((no_sanitize("undefined"))) void HoldAtStart(int, char**,
                                                                                                      char**) {
  HoldBbsSignals();
  // Then the time zone. The C library reads it through a file record and a buffer of a
  // page on the heap, which it frees at once while the zone's few bytes stay above them.
  // Read here, before any initialiser has allocated, the hole they leave is at the bottom
  // of the heap and is filled by the session's first small allocations; read later, it is
  // left below the platform, too small for it, and the heap takes one more page for good.
  // The signals come first: reading the file takes time, and a signal in it must wait.
  ::tzset();
}

// The dynamic loader calls the executable's preinit array first of all its initialisers
// (a static program's start code does the same). A constructor, even of the highest
// priority, would run only after every shared library's initialisers.
__attribute__((used, section(".preinit_array"))) void (*const hold_at_start)(int, char**, char**) = HoldAtStart;

}  // namespace

void HoldBbsSignalsFromStart() { HoldBbsSignals(); }

}  // namespace platform
