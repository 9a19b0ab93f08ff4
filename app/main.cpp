// norvel: the rules door for Remote Access. The BBS starts it for a caller; it takes no
// arguments but its options (--help, -h, --version, and --check, the sysop's set-up
// check), only the drop files in the directory it was started in and the kit's settings
// in the environment. Its exit code is the BBS's errorlevel.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <kovi/program.h>

#include "app/command_line.h"
#include "app/door_flow.h"
#include "app/setup_check.h"

int main(int argc, char** argv) {
  if (auto answer = norvel::CommandLineAnswer(argc, argv)) {
    // A text that did not reach standard output is an error, told on standard error.
    if (std::fputs(answer->c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
    const int error = errno;
    std::fprintf(stderr, "norvel: cannot write to standard output: %s\n", std::strerror(error));
    return 1;
  }
  if (norvel::AsksForSetUpCheck(argc, argv)) {
    return kovi::CheckDoorSetUp(argc, argv, norvel::CheckNorvelSetUp, "norvel");
  }
  return kovi::RunDoorProgram(argc, argv, norvel::RunNorvelDoor, "norvel");
}
