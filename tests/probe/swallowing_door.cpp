// A careless door on the kit, built from its public headers as a door author builds one,
// for the real-program tests of the kit's stop. It greets the caller by the name the drop
// file gives, then reads keys for ever, catching and dropping everything it is thrown,
// the kit's stop too; the key h halts it with exit code 7, which it drops as well. Only
// the kit can end it. The key c first takes it through a careful part that cleans up in
// two handlers that write and rethrow, and leaves UNWOUND.TXT in the start directory when
// its destructor runs on the way out.
#include <kovi/kovi.h>

#include <fstream>
#include <string>

namespace {

struct LeavesATrace {
  LeavesATrace() = default;
  LeavesATrace(const LeavesATrace&) = delete;
  LeavesATrace& operator=(const LeavesATrace&) = delete;
  ~LeavesATrace() { std::ofstream("UNWOUND.TXT") << "unwound\n"; }
};

void Careful() {
  LeavesATrace trace;
  try {
    try {
      kovi::DoorWriteLine("Careful.");
      for (;;) kovi::GetKey();
    } catch (...) {
      kovi::DoorWriteLine("Cleaning up.");
      throw;
    }
  } catch (...) {
    kovi::DoorWriteLine("Cleaning up more.");
    throw;
  }
}

void SwallowEverything() {
  kovi::OpenSession();
  kovi::DoorWriteLine("Hello, " + kovi::Caller().name + ".");
  for (;;) {
    try {
      const std::uint8_t key = kovi::GetKey();
      if (key == 'h') kovi::Halt(7);
      if (key == 'c') Careful();
    } catch (...) {
    }
  }
}

}  // namespace

int main(int argc, char** argv) { return kovi::RunDoorProgram(argc, argv, SwallowEverything, "swallowing_door"); }
