// Finding Remote Access: each failure of the detection shows its messages on the local
// console, ends the program with exit code 0 and leaves EXITINFO.BBS as it was; a found
// BBS takes its system directory from CONFIG.RA.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "kit/session/open_session.h"
#include "tests/harness/bbs_records.h"
#include "tests/harness/door_session.h"

namespace kovi {
namespace {

using testing::DoorSession;
namespace fs = std::filesystem;

constexpr const char* kNoBbs = " \xFE No BBS system detected, halting !\n";
constexpr const char* kCannotOpen = "\xFE Error opening CONFIG.RA!\n";
constexpr const char* kTooOld = " \xFE Incompatible Remote Access version\n";

void Open() { OpenSession(); }

// In a text shown, stands for the node directory the session starts in.
constexpr const char* kNodeDir = "{node}";

struct DetectFailure {
  const char* name;
  void (*arrange)(DoorSession&, platform::DosFile& held);
  std::string shown;   // everything the local console alone received
  std::string detail;  // what standard error adds for the sysop: the paths tried
  friend void PrintTo(const DetectFailure& c, std::ostream* os) { *os << c.name; }
};

class DetectionFails : public ::testing::TestWithParam<DetectFailure> {};

TEST_P(DetectionFails, ShowsItsMessagesAndStopsWithoutTouchingExitInfo) {
  DoorSession s;
  s.exit_info = testing::PatternedExitInfo();
  s.Install();
  platform::DosFile held;
  GetParam().arrange(s, held);
  std::string before = s.ReadFile(s.SystemDir() / "EXITINFO.BBS");

  EXPECT_EQ(s.Run(Open), 0);
  std::string shown = GetParam().shown;
  if (const std::size_t at = shown.find(kNodeDir); at != std::string::npos) {
    shown.replace(at, std::string_view(kNodeDir).size(), s.NodeDir().string());
  }
  EXPECT_EQ(DoorSession::WithoutDetails(s.Sim().DiagnosticText()), shown);
  EXPECT_NE(s.Sim().DiagnosticText().find(GetParam().detail), std::string::npos) << s.Sim().DiagnosticText();
  EXPECT_FALSE(Door().SessionOpen);
  EXPECT_EQ(Door().SessionEndRuns, 1);
  EXPECT_EQ(s.ReadFile(s.SystemDir() / "EXITINFO.BBS"), before);
}

void RemoveConfig(DoorSession& s) { fs::remove(s.SystemDir() / "CONFIG.RA"); }

INSTANTIATE_TEST_SUITE_P(
    FailureTable, DetectionFails,
    ::testing::Values(
        DetectFailure{"NoConfigAnywhere", [](DoorSession& s, platform::DosFile&) { RemoveConfig(s); }, kNoBbs,
                      "Config.RA: tried C:\\RA\\Config.RA = "},
        DetectFailure{"NoConfigAndNoRaVariable",
                      [](DoorSession& s, platform::DosFile&) {
                        RemoveConfig(s);
                        s.Sim().UnsetEnv("RA");
                      },
                      kNoBbs, "  RA is not set"},
        // RA names a drive that is not mapped: nothing is there.
        DetectFailure{"RaOnAnUnmappedDrive",
                      [](DoorSession& s, platform::DosFile&) { s.Sim().SetEnv("RA", "D:\\RA"); }, kNoBbs,
                      "tried D:\\RA\\Config.RA, drive D: is not mapped: set KOVI_DRIVE_D (RA=D:\\RA)"},
        // A directory named Config.RA counts as found, but cannot be opened: the sysop
        // is told what it is.
        DetectFailure{"ConfigIsADirectory",
                      [](DoorSession& s, platform::DosFile&) {
                        RemoveConfig(s);
                        fs::create_directory(s.NodeDir() / "Config.RA");
                      },
                      std::string("\xFE ") + kNodeDir + "/Config.RA is a directory\n" + kCannotOpen + kNoBbs,
                      "/NODE1/Config.Ra: access denied"},
        // Another node holds CONFIG.RA open for writing with deny-all sharing.
        DetectFailure{"ConfigLockedByAnotherNode",
                      [](DoorSession& s, platform::DosFile& held) {
                        held = s.Sim().Files().Open("C:\\RA\\CONFIG.RA", platform::open_mode::kReadWrite |
                                                                           platform::open_mode::kDenyAll).file;
                        ASSERT_TRUE(held.IsOpen());
                      },
                      std::string(kCannotOpen) + kNoBbs,
                      "/RA/Config.RA, drive C: is "},
        DetectFailure{"VersionBelow200",
                      [](DoorSession& s, platform::DosFile&) {
                        Set(s.config, config_ra::ConfigVersion, 0x1FF);
                        s.Install();
                      },
                      kTooOld, "CONFIG.RA version 511; Remote Access 2.00 (version 512) or later is needed"},
        DetectFailure{"ShortConfigWithoutVersion",
                      [](DoorSession& s, platform::DosFile&) { s.WriteFile(s.SystemDir() / "CONFIG.RA", "\x01"); },
                      kTooOld, "CONFIG.RA version 1;"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Detection, AcceptsEveryVersionFrom200) {
  for (std::uint16_t version : {0x200, 0x201, 0x2FF, 0xFFFF}) {
    DoorSession s;
    Set(s.config, config_ra::ConfigVersion, version);
    s.Install();
    EXPECT_EQ(s.Run(Open), 0);
    EXPECT_TRUE(Door().SessionOpen) << version;
    EXPECT_EQ(s.Sim().DiagnosticText(), "") << version;
  }
}

TEST(Detection, MissingModemFileIsShownAndTheSessionGoesOn) {
  DoorSession s;
  Set(s.modem, modem_ra::SendBreak, 1);
  s.Install();
  fs::remove(s.SystemDir() / "MODEM.RA");
  EXPECT_EQ(s.Run(Open), 0);
  EXPECT_EQ(DoorSession::WithoutDetails(s.Sim().DiagnosticText()), "\xFE Error opening MODEM.RA\n");
  EXPECT_NE(s.Sim().DiagnosticText().find("/RA/Modem.RA, drive C: is "), std::string::npos);
  EXPECT_TRUE(Door().SessionOpen);
  EXPECT_EQ(Door().ModemImage, ModemImageBytes{});
  EXPECT_FALSE(Door().SendBreak);
  EXPECT_EQ(Get(s.ReadExitInfoFile(), exit_info::TimeOfCreation), "10:00");  // written back
}

// Where CONFIG.RA may lie. Either way the system directory is the one CONFIG.RA names.
struct Place {
  const char* name;
  bool in_start_dir;
  bool ra_variable;
  friend void PrintTo(const Place& c, std::ostream* os) { *os << c.name; }
};

class ConfigPlace : public ::testing::TestWithParam<Place> {};

TEST_P(ConfigPlace, IsFoundAndNamesTheSystemDirectory) {
  DoorSession s;
  Set(s.modem, modem_ra::SendBreak, 1);
  s.Install();
  if (GetParam().in_start_dir) fs::rename(s.SystemDir() / "CONFIG.RA", s.NodeDir() / "CONFIG.RA");
  if (!GetParam().ra_variable) s.Sim().UnsetEnv("RA");
  EXPECT_EQ(s.Run(Open), 0);
  EXPECT_TRUE(Door().SessionOpen);
  EXPECT_TRUE(Door().ConfigRead);
  EXPECT_EQ(Door().SystemDir, "C:\\RA\\");
  EXPECT_TRUE(Door().SendBreak);  // MODEM.RA read from the system directory CONFIG.RA names
  EXPECT_EQ(Get(s.ReadExitInfoFile(), exit_info::TimeOfCreation), "10:00");
}

INSTANTIATE_TEST_SUITE_P(Places, ConfigPlace,
                         ::testing::Values(Place{"StartDirWithoutRa", true, false},
                                           Place{"StartDirWithRa", true, true},
                                           Place{"RaDirectoryOnly", false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// What the platform's set-up could not give (a console socket another door serves at,
// say) reaches the BBS's log once the log is known, once however often the session is
// opened.
TEST(SetUpReports, ReachTheBbsLogOnce) {
  DoorSession s;
  s.Install();
  s.Sim().SetUpReport("console socket /run/node1.sock is in use by process 77");
  EXPECT_EQ(s.Run([] {
    OpenSession();
    OpenSession();
  }), 0);
  const std::string log = s.LogText();
  const std::string line = " console socket /run/node1.sock is in use by process 77\r\n";
  ASSERT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line), log.rfind(line)) << log;
}

}  // namespace
}  // namespace kovi
