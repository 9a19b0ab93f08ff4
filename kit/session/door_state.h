// The one state record of the kit. Each subsystem declares its own fields in its own
// header; DoorState joins them, so every field is reached by its plain name
// (Door().ProgramDir, Door().TimeLimit is a field of ExitInfo, and so on). Nothing else
// in the kit keeps state between calls. Tests start each case from a fresh record.
#pragma once

#include <cstdint>

#include "kit/files/files_state.h"
#include "kit/input/input_state.h"
#include "kit/output/display_code_state.h"
#include "kit/output/emulation_state.h"
#include "kit/output/output_state.h"
#include "kit/session/session_state.h"
#include "kit/supervise/supervise_state.h"
#include "platform/platform.h"

namespace kovi {

struct DoorState : SessionFields,
                   OutputFields,
                   EmulationFields,
                   DisplayCodeFields,
                   InputFields,
                   SuperviseFields,
                   FilesFields {
  // The machine the kit runs on; set before anything else runs and kept across a reset.
  platform::Platform* Host = nullptr;
};

// Where the record lies: storage of the program's own, the record built in it before any
// other object of the program is (door_state.cpp) and destroyed after them all.
class DoorRecord {
 public:
  DoorRecord();
  ~DoorRecord();
  DoorRecord(const DoorRecord&) = delete;
  DoorRecord& operator=(const DoorRecord&) = delete;
  DoorState& State() { return state_; }

 private:
  union {
    DoorState state_;
  };
};
extern DoorRecord door_record;

// Inline and with nothing to test: the text pipeline asks for the record several times
// for every run of text, and the record is there before main runs.
inline DoorState& Door() { return door_record.State(); }

// Starts the record afresh on the given platform (program start, and every test case).
void ResetDoorState(platform::Platform& host);

// Shorthands for the services every subsystem of the kit uses.
inline platform::Platform& Host() { return *Door().Host; }
inline platform::ConsoleGrid& LocalScreen() { return Door().Host->Console(); }
// The console's current text attribute; the local console and the kit share it.
inline std::uint8_t& TextAttr() { return Door().Host->Console().text_attr; }

}  // namespace kovi
