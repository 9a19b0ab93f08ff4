// A small door on the installed kit, built with its own src/ folder on the include path
// before the kit's: src/ holds files named like the kit's internal headers, each an
// #error, so the door builds only while every kit header names the others by their
// installed kovi/... names. Built as C++23: a kit that forced C++20 on the door would
// fail the check below.
#include <kovi/kovi.h>

static_assert(__cplusplus > 202002L, "the door asked for C++23; the kit's flags must not override it");

namespace {

void RunShadowDoor() {
  kovi::OpenSession();
  kovi::SetSysopKey(kovi::scan::kCtrlPgUp, kovi::SysopTimeUp);
  kovi::SetSysopKey(kovi::scan::kAltN, [presses = 0]() mutable { kovi::DoorWriteLine(kovi::LongToStr(++presses).view()); });
  kovi::SetTimeWarning([](std::uint16_t left) { kovi::DoorWriteLine(kovi::LongToStr(left).view()); });
  try {
    kovi::DoorWriteLine("Press a key.");
    if (kovi::ReadKey() == kovi::KeyName::Esc) kovi::Halt(1);
  } catch (const kovi::ProgramStop&) {
    throw;  // the kit's stop, declared for doors by <kovi/kovi.h>, goes on to the end
  } catch (...) {
    kovi::Halt(2);
  }
}

}  // namespace

int main(int argc, char** argv) { return kovi::RunDoorProgram(argc, argv, RunShadowDoor, "shadow_door"); }
