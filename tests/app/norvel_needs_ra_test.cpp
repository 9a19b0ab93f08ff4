// norvel changes the caller's Remote Access user record: started from a drop file of
// another BBS alone it names the files it needs and stops as when no BBS is found.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;

TEST(NorvelNeedsRemoteAccess, SaysSoWhenStartedFromAnotherBbsDropFile) {
  for (const char* file : {"DOOR32.SYS", "DOOR.SYS", "DORINFO1.DEF"}) {
    DoorSession s;
    s.Sim().ConnectLine();
    DoorSession::WriteFile(s.NodeDir() / file, "2\r\n7\r\n38400\r\nBBS\r\n1\r\nAnna\r\nanna\r\n20\r\n9\r\n1\r\n1\r\n");
    EXPECT_EQ(s.RunNorvel(), 0);
    EXPECT_EQ(s.Sim().DiagnosticText(),
              std::string(" \xFE norvel needs Remote Access 2.00 or later: CONFIG.RA (in the start directory or the\n"
                          "   directory RA names), MODEM.RA and EXITINFO.BBS; it was started with ") +
                  file + " only, halting !\n");
    EXPECT_FALSE(std::filesystem::exists(s.NodeDir() / "EXITINFO.BBS"));
  }
}

}  // namespace
}  // namespace kovi
