#include "kit/session/door_state.h"

#include <memory>

namespace kovi {

// Built first among the program's objects with a constructor, so that none of theirs
// finds the record unmade, and so destroyed last.
__attribute__((init_priority(101))) DoorRecord door_record;

DoorRecord::DoorRecord() { std::construct_at(&state_); }
DoorRecord::~DoorRecord() { std::destroy_at(&state_); }

// The record is made afresh where it lies: a fresh record built beside it and moved in
// would take as much stack as the record is large (some 19 KiB), and those pages stay
// with the process to its end. Its fields' constructors allocate nothing; were one ever
// to throw, the program ends there rather than run on a record that is not there.
void ResetDoorState(platform::Platform& host) {
  DoorState& state = Door();
  std::destroy_at(&state);
  [&state]() noexcept { std::construct_at(&state); }();
  state.Host = &host;
}

}  // namespace kovi
