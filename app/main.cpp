// norvel: the rules door for Remote Access. The BBS starts it for a caller; it takes no
// arguments but --help and --version, only the drop files in the directory it was started
// in and the kit's settings in the environment. Its exit code is the BBS's errorlevel.
#include <cstdio>
#include <memory>
#include <string>
#include <variant>

#include "app/command_line.h"
#include "app/door_flow.h"
#include "kit/session/program.h"
#include "platform/real/real_platform.h"

int main(int argc, char** argv) {
  if (auto answer = norvel::CommandLineAnswer(argc, argv)) {
    std::fputs(answer->c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  auto created = platform::RealPlatform::Create(argc, argv);
  if (auto* message = std::get_if<std::string>(&created)) {
    // A setting the machine cannot run with: the door stops as it does for any other
    // configuration error, with its message and errorlevel 0.
    std::fprintf(stderr, "norvel: %s\n", message->c_str());
    return 0;
  }
  auto& host = *std::get<std::unique_ptr<platform::RealPlatform>>(created);
  return kovi::RunKitProgram(host, norvel::RunNorvelDoor);
}
