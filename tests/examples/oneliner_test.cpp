// The example door on the simulated platform, as a door author tests a door in-process:
// a BBS on disk, the caller's keys scripted, the door's body run through the kit's
// start-up and exit path, then the caller's screen and the wall file looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "examples/oneliner/door.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;

TEST(OneLinerDoor, ShowsTheWallAndAddsTheCallersLine) {
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  DoorSession::WriteFile(s.DoorDir() / "WALL.TXT", "Ada: first!\r\n");
  s.Sim().CallerTypes("y", 500);
  s.Sim().CallerTypes("Hi there\r", 500);
  EXPECT_EQ(s.Run(oneliner::RunWallDoor), 0);
  EXPECT_NE(s.CallerGot().find("Ada: first!"), std::string::npos);
  EXPECT_NE(s.CallerGot().find("on the wall now"), std::string::npos);
  const std::string name = Get(s.exit_info, exit_info::UserName).str();
  EXPECT_EQ(DoorSession::ReadFile(s.DoorDir() / "WALL.TXT"), "Ada: first!\r\n" + name + ": Hi there\r\n");
  EXPECT_NE(s.LogText().find("Wrote a line on the wall"), std::string::npos);
}

TEST(OneLinerDoor, ACallerWhoAddsNothingLeavesTheWallAlone) {
  for (const char* keys : {"n", "y\r", "y   \r"}) {
    DoorSession s;
    s.RemoteCaller();
    s.Install();
    s.Sim().CallerTypes(keys, 500);
    EXPECT_EQ(s.Run(oneliner::RunWallDoor), 0) << keys;
    EXPECT_NE(s.CallerGot().find("Nobody has written on the wall yet."), std::string::npos) << keys;
    EXPECT_FALSE(std::filesystem::exists(s.DoorDir() / "WALL.TXT")) << keys;
  }
}

// Only the last ten lines are shown, and of a long wall only its end is read.
TEST(OneLinerDoor, ShowsTheLastTenLinesOfALongWall) {
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  std::string wall;
  for (int i = 1; i <= 500; ++i) wall += "Caller " + std::to_string(i) + ": line number " + std::to_string(i) + "\r\n";
  DoorSession::WriteFile(s.DoorDir() / "WALL.TXT", wall);
  s.Sim().CallerTypes("n", 500);
  EXPECT_EQ(s.Run(oneliner::RunWallDoor), 0);
  const std::string got = s.CallerGot();
  EXPECT_EQ(got.find("line number 490\r\n"), std::string::npos);
  for (int i = 491; i <= 500; ++i) EXPECT_NE(got.find("line number " + std::to_string(i) + "\r\n"), std::string::npos) << i;
}

// A disk that fills up in the middle of the line, and a wall another node keeps: the
// caller is told, and the wall is as it was, with no piece of the line left at its end.
TEST(OneLinerDoor, ALineThatCannotBeWrittenLeavesTheWallAsItWas) {
  for (platform::FileFault fault : {platform::FileFault::NoSpace, platform::FileFault::SharingConflict}) {
    DoorSession s;
    s.RemoteCaller();
    s.Install();
    DoorSession::WriteFile(s.DoorDir() / "WALL.TXT", "Ada: first!\r\n");
    s.Sim().FileFaults().Add({fault, "WALL.TXT", 5});
    s.Sim().CallerTypes("y", 500);
    s.Sim().CallerTypes("Hi there\r", 500);
    EXPECT_EQ(s.Run(oneliner::RunWallDoor), 0);
    EXPECT_NE(s.CallerGot().find("The wall is busy"), std::string::npos);
    EXPECT_EQ(DoorSession::ReadFile(s.DoorDir() / "WALL.TXT"), "Ada: first!\r\n");
    EXPECT_NE(s.LogText().find("The wall could not be written"), std::string::npos);
  }
}

// A wall that is a symbolic link planted in the door's directory: the door reads what it
// names but never writes through it, and the sysop learns what it is.
TEST(OneLinerDoor, AWallThatIsALinkIsNeverWrittenThrough) {
  DoorSession s;
  s.RemoteCaller();
  s.Install();
  const std::filesystem::path target = s.Root() / "target.txt";
  DoorSession::WriteFile(target, "Ada: first!\r\n");
  std::filesystem::create_symlink(target, s.DoorDir() / "WALL.TXT");
  s.Sim().CallerTypes("y", 500);
  s.Sim().CallerTypes("Hi there\r", 500);
  EXPECT_EQ(s.Run(oneliner::RunWallDoor), 0);
  EXPECT_NE(s.CallerGot().find("The wall is busy"), std::string::npos);
  EXPECT_EQ(DoorSession::ReadFile(target), "Ada: first!\r\n");
  const std::string told = (s.DoorDir() / "WALL.TXT").string() + " is a symbolic link";
  EXPECT_NE(s.Sim().DiagnosticText().find("\xFE " + told), std::string::npos) << s.Sim().DiagnosticText();
  EXPECT_NE(s.LogText().find(told + ", the file is not used."), std::string::npos) << s.LogText();
}

}  // namespace
}  // namespace kovi
