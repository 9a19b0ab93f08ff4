// Messages that other nodes leave in NODE<n>.RA, delivered at a full clear screen: where
// the file is looked for, the Ctrl-A pauses, the file deleted and the screen cleared once
// more, and never more than one delivery within one clear screen.
#include "kit/output/node_messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kit/output/output_channel.h"
#include "kit/session/door_state.h"
#include "kit/session/open_session.h"
#include "platform/sim/sim_platform.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;

constexpr std::string_view kClear = "\x1b[2J";  // the ANSI caller's clear screen

platform::SimLine& Line() { return static_cast<platform::SimPlatform&>(Host()).Line(); }

std::size_t Count(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The session opens as a single-node system, so its own clear screen delivers nothing;
// then the system becomes multi-node and the screen is cleared, which delivers.
void OpenThenClearAsMultiNode() {
  OpenSession();
  Line().TakeSent();
  Set(Door().ConfigImage, config_ra::MultiNodeSystem, 1);
  DoorClrScr();
}

class NodeMessages : public ::testing::Test {
 protected:
  NodeMessages() { s.RemoteCaller(); }
  void Message(const std::filesystem::path& path, std::string_view text) { DoorSession::WriteFile(path, text); }
  std::filesystem::path InSystemDir() const { return s.SystemDir() / "NODE1.RA"; }

  DoorSession s;
};

TEST_F(NodeMessages, ASingleNodeSystemLooksForNoFile) {
  Message(InSystemDir(), "Hello\r\n");
  s.Install();
  s.Run([] {
    OpenSession();
    DoorClrScr();
  });
  EXPECT_EQ(s.CallerGot().find("Hello"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(InSystemDir()));
}

TEST_F(NodeMessages, WithoutANodeFilesDirectoryTheSystemDirectoryHoldsThem) {
  Message(InSystemDir(), "Hello from node 2\r\n");
  s.Install();
  s.Run([] {
    OpenThenClearAsMultiNode();
    std::string got = Line().TakeSent();
    std::size_t text = got.find("Hello from node 2\r\n");
    ASSERT_NE(text, std::string::npos) << got;
    EXPECT_NE(got.find(kClear, text), std::string::npos) << "the screen is cleared after the message";
  });
  EXPECT_FALSE(std::filesystem::exists(InSystemDir()));
}

TEST_F(NodeMessages, TheNodeFilesDirectoryAndTheNodeNumberNameTheFile) {
  std::filesystem::create_directories(s.Root() / "NODES");
  Message(InSystemDir(), "not this one\r\n");
  Message(s.Root() / "NODES" / "NODE3.RA", "for node 3\r\n");
  Set(s.config, config_ra::NodeFilesDir, "C:\\NODES");
  s.Install();
  s.Run([] {
    OpenSession();
    Door().NodeNumber = 3;
    Set(Door().ConfigImage, config_ra::MultiNodeSystem, 1);
    DoorClrScr();
  });
  EXPECT_NE(s.CallerGot().find("for node 3\r\n"), std::string::npos);
  EXPECT_EQ(s.CallerGot().find("not this one"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(s.Root() / "NODES" / "NODE3.RA"));
  EXPECT_TRUE(std::filesystem::exists(InSystemDir()));
}

// The caller reads the first line while the door waits for Enter; other keys do not end
// the wait. The second line follows, then the screen is cleared.
TEST_F(NodeMessages, ACtrlAWaitsForEnter) {
  Message(InSystemDir(), "First line\x01\r\nSecond line\r\n");
  s.Install();
  s.Sim().Keys("x", 3000);
  s.Sim().Keys("\r", 3000);
  s.Run([] {
    OpenThenClearAsMultiNode();
    std::string got = Line().TakeSent();
    std::size_t text = got.find("First line\r\nSecond line\r\n");
    ASSERT_NE(text, std::string::npos) << got;
    EXPECT_NE(got.find(kClear, text), std::string::npos);
  });
  const auto& screens = s.Sim().ScreensAtKeys();
  ASSERT_EQ(screens.size(), 2u);
  for (const auto& screen : screens) {
    EXPECT_EQ(screen[0].substr(0, 10), "First line");
    EXPECT_EQ(screen[1].find("Second"), std::string::npos) << "the second line waits for Enter";
  }
  EXPECT_FALSE(std::filesystem::exists(InSystemDir()));
}

TEST_F(NodeMessages, AnEmptyFileIsDeletedAndTheScreenClearedTwice) {
  Message(InSystemDir(), "");
  s.Install();
  s.Run([] {
    OpenThenClearAsMultiNode();
    EXPECT_EQ(Count(Line().TakeSent(), kClear), 2u);
  });
  EXPECT_FALSE(std::filesystem::exists(InSystemDir()));
}

TEST_F(NodeMessages, DisplayCodesAreCarriedOutAndLongLinesCut) {
  Message(InSystemDir(), "`F12:Red text\r\n" + std::string(300, 'x') + "\r\nend\r\n");
  s.Install();
  s.Run(OpenThenClearAsMultiNode);
  EXPECT_EQ(s.CallerGot().find("`F12:"), std::string::npos);
  EXPECT_NE(s.CallerGot().find("Red text"), std::string::npos);
  EXPECT_NE(s.CallerGot().find(std::string(255, 'x') + "\r\nend\r\n"), std::string::npos);
  EXPECT_EQ(s.CallerGot().find(std::string(256, 'x')), std::string::npos);
}

// The clear screen that ends a delivery does not look again. Here a second file whose
// name differs only in case is found after the first is deleted, as a file that could not
// be deleted would be: it waits for the next clear screen instead of being shown within
// this one.
TEST_F(NodeMessages, OneClearScreenDeliversAtMostOnce) {
  Message(InSystemDir(), "upper\r\n");
  Message(s.SystemDir() / "node1.ra", "lower\r\n");
  s.Install();
  s.Run([] {
    OpenThenClearAsMultiNode();
    std::string first = Line().TakeSent();
    EXPECT_NE(first.find("upper"), std::string::npos);
    EXPECT_EQ(first.find("lower"), std::string::npos);
    EXPECT_EQ(Count(first, kClear), 2u);
    EXPECT_FALSE(Door().NodeMessagesShowing);
    DoorClrScr();
    std::string second = Line().TakeSent();
    EXPECT_NE(second.find("lower"), std::string::npos);
    EXPECT_EQ(Count(second, kClear), 2u);
  });
  EXPECT_FALSE(std::filesystem::exists(s.SystemDir() / "node1.ra"));
}

}  // namespace
}  // namespace kovi
