// The introduction screen shown with no hot keys: a door on the kit that does what norvel
// does before its first key wait (the session opened, the screen cleared, norvel.ans from
// the door's directory through the kit's display file call) but with an empty hot-key
// set, so that no key is looked for while the file goes out. It then waits for keys, as
// norvel's rules window does, until the caller hangs up. bench_display_file starts it
// on the same sample BBS as norvel, to measure a display byte without hot keys.
#include <kovi/files.h>
#include <kovi/input.h>
#include <kovi/output.h>
#include <kovi/program.h>
#include <kovi/session.h>
#include <kovi/supervise.h>

namespace {

void ShowIntroduction() {
  kovi::OpenSession();
  kovi::ShowStatusPage(1);
  kovi::DoorClrScr();
  kovi::DisplayFile(kovi::Door().ProgramDir + "norvel.ans", "", false);
  // The lost carrier ends the session inside the wait.
  for (;;) kovi::GetKey();
}

}  // namespace

int main(int argc, char** argv) { return kovi::RunDoorProgram(argc, argv, ShowIntroduction, "bench_display_door"); }
