// lastcallers: a list of a BBS's last callers, written on the kovi door kit. The BBS
// starts it for a caller in the node's folder with a DOOR32.SYS (or DOOR.SYS,
// DORINFO1.DEF, or a Remote Access node), as any kit door.
#include <kovi/program.h>

#include "door.h"

int main(int argc, char** argv) {
  return kovi::RunDoorProgram(argc, argv, lastcallers::RunLastCallers, "lastcallers");
}
