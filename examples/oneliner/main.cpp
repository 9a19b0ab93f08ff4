// oneliner: a wall of one-line messages for a Remote Access BBS, written on the kovi door
// kit. The BBS starts it for a caller in the node's directory, as any kit door.
#include <kovi/program.h>

#include "door.h"

int main(int argc, char** argv) { return kovi::RunDoorProgram(argc, argv, oneliner::RunWallDoor, "oneliner"); }
