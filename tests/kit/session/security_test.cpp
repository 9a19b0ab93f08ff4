// The security level with the limits LIMITS.RA gives it, and the flag strings that name
// user flags.
#include "kit/session/security.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "kit/session/door_state.h"
#include "kit/session/halt.h"
#include "platform/sim/sim_platform.h"
#include "tests/harness/bbs_records.h"
#include "tests/kit/files/temp_dir.h"

namespace kovi {
namespace {

using testing::LimitsEntry;
namespace f = exit_info;

// A caller at level 10 with 30 minutes left and a download limit of 77; LIMITS.RA may lie
// in the work directory and in the system directory.
class SecurityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.path() / "work");
    std::filesystem::create_directories(dir_.path() / "sys");
    ResetDoorState(sim_);
    Door().WorkDir = dir_ / "work/";
    Door().SystemDir = dir_ / "sys/";
    Set(Door().ExitInfo, f::UserSecurity, 10);
    Set(Door().ExitInfo, f::TimeLimit, 30);
    Set(Door().ExitInfo, f::DownloadLimit, 77);
  }
  void Limits(std::string_view where, const std::vector<LimitsRecordImage>& entries) {
    std::string bytes;
    for (const auto& e : entries) bytes.append(reinterpret_cast<const char*>(e.data()), e.size());
    dir_.Write(std::string(where) + "/LIMITS.RA", bytes);
  }
  static std::uint16_t Level() { return Get(Door().ExitInfo, f::UserSecurity); }
  static std::uint16_t TimeLimit() { return Get(Door().ExitInfo, f::TimeLimit); }
  static std::uint16_t DownloadLimit() { return Get(Door().ExitInfo, f::DownloadLimit); }

  testing::TempDir dir_;
  platform::SimPlatform sim_{dir_.path().string()};
};

struct LimitsCase {
  const char* name;
  std::vector<LimitsRecordImage> entries;
  std::uint16_t level;
  std::int16_t elapsed;
  std::uint16_t baud;
  std::uint16_t time_limit;
  std::uint16_t download_limit;  // 1000 + the column's offset, or 0 for no entry
  friend void PrintTo(const LimitsCase& c, std::ostream* os) { *os << c.name; }
};

class LimitsTable : public SecurityTest, public ::testing::WithParamInterface<LimitsCase> {};

TEST_P(LimitsTable, GiveTheLevelItsLimits) {
  const LimitsCase& c = GetParam();
  Limits("sys", c.entries);
  Set(Door().ExitInfo, f::UserElapsed, c.elapsed);
  Set(Door().ExitInfo, f::BaudRate, c.baud);
  SetSecurity(c.level);
  EXPECT_EQ(Level(), c.level);
  EXPECT_EQ(TimeLimit(), c.time_limit);
  EXPECT_EQ(DownloadLimit(), c.download_limit);
}

const std::vector<LimitsRecordImage> kThreeLevels = {LimitsEntry(100, 180), LimitsEntry(10, 30), LimitsEntry(50, 60)};

INSTANTIATE_TEST_SUITE_P(
    Cases, LimitsTable,
    ::testing::Values(
        LimitsCase{"HighestNotAboveTheLevel", kThreeLevels, 75, 0, 0, 60, 1026},
        LimitsCase{"ExactLevel", kThreeLevels, 100, 0, 0, 180, 1026},
        LimitsCase{"NoEntryLowEnough", kThreeLevels, 5, 0, 0, 1, 0},
        LimitsCase{"FirstOfEqualLevels", {LimitsEntry(50, 60), LimitsEntry(50, 99)}, 50, 0, 0, 60, 1026},
        LimitsCase{"LevelZeroEntryIsNeverChosen", {LimitsEntry(0, 60)}, 0, 0, 0, 1, 0},
        LimitsCase{"LevelsCompareUnsigned", {LimitsEntry(40000, 60), LimitsEntry(65535, 70)}, 50000, 0, 0, 60, 1026},
        LimitsCase{"MinutesLessElapsed", {LimitsEntry(10, 60)}, 10, 45, 0, 15, 1026},
        LimitsCase{"AllMinutesUsed", {LimitsEntry(10, 60)}, 10, 60, 0, 1, 1026},
        LimitsCase{"MoreThanAllUsed", {LimitsEntry(10, 60)}, 10, 70, 0, 1, 1026},
        LimitsCase{"ExtraTimeGiven", {LimitsEntry(10, 0)}, 10, -5, 0, 5, 1026},
        LimitsCase{"MinutesReadUnsigned", {LimitsEntry(10, 40000)}, 10, 0, 0, 40000, 1026},
        // Beyond what the field holds: the largest limit rather than a wrapped few minutes.
        LimitsCase{"LargestLimitKept", {LimitsEntry(10, 65535)}, 10, -5, 0, 65535, 1026},
        LimitsCase{"Speed300", {LimitsEntry(10, 60)}, 10, 0, 300, 60, 1004},
        LimitsCase{"Speed2400", {LimitsEntry(10, 60)}, 10, 0, 2400, 60, 1008},
        LimitsCase{"Speed9600", {LimitsEntry(10, 60)}, 10, 0, 9600, 60, 1014},
        LimitsCase{"Speed19200", {LimitsEntry(10, 60)}, 10, 0, 19200, 60, 1022},
        LimitsCase{"Speed38400", {LimitsEntry(10, 60)}, 10, 0, 38400, 60, 1024},
        LimitsCase{"Speed57600", {LimitsEntry(10, 60)}, 10, 0, 57600, 60, 1024},
        LimitsCase{"Speed2401", {LimitsEntry(10, 60)}, 10, 0, 2401, 60, 1024}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SecurityTest, WorkDirectoryComesBeforeTheSystemDirectory) {
  Limits("work", {LimitsEntry(20, 50)});
  Limits("sys", {LimitsEntry(20, 90)});
  SetSecurity(20);
  EXPECT_EQ(TimeLimit(), 50);
}

TEST_F(SecurityTest, WithoutLimitsOnlyTheLevelChanges) {
  SetSecurity(200);
  EXPECT_EQ(Level(), 200);
  EXPECT_EQ(TimeLimit(), 30);
  EXPECT_EQ(DownloadLimit(), 77);
}

// LIMITS.RA is opened read-only denying writes: another reader does not keep it from
// the door, a node that holds it for writing does, and the system directory's is used.
TEST_F(SecurityTest, SharesLimitsWithReadersOnly) {
  Limits("work", {LimitsEntry(20, 50)});
  Limits("sys", {LimitsEntry(20, 90)});
  auto& files = sim_.Files();
  platform::OpenResult reader = files.Open(dir_ / "work/LIMITS.RA", platform::open_mode::kRead | platform::open_mode::kDenyWrite);
  ASSERT_TRUE(reader.ok());
  SetSecurity(20);
  EXPECT_EQ(TimeLimit(), 50);
  reader.file.Close();
  platform::OpenResult writer = files.Open(dir_ / "work/LIMITS.RA", platform::open_mode::kReadWrite | platform::open_mode::kDenyAll);
  ASSERT_TRUE(writer.ok());
  SetSecurity(20);
  EXPECT_EQ(TimeLimit(), 90);
}

// A LIMITS.RA whose length is not a multiple of 80 is a read past the end of the data,
// and the caller keeps the old level and limits.
TEST_F(SecurityTest, ShortLastRecordIsARunTimeFailureBeforeAnythingChanges) {
  for (std::size_t cut : {1u, 40u, 79u}) {
    std::string bytes = testing::RecordFile({LimitsEntry(20, 50), LimitsEntry(30, 60)});
    dir_.Write("sys/LIMITS.RA", bytes.substr(0, bytes.size() - cut));
    EXPECT_THROW(SetSecurity(30), ProgramStop) << cut;
    EXPECT_EQ(Door().FailureCode, failure::kDiskRead);
    EXPECT_EQ(Door().ExitCode, 100);
    EXPECT_EQ(Level(), 10);
    EXPECT_EQ(TimeLimit(), 30);
    EXPECT_EQ(DownloadLimit(), 77);
  }
}

struct FlagCase {
  const char* text;
  FlagSets named;
  friend void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.text; }
};

class FlagStrings : public ::testing::TestWithParam<FlagCase> {};

TEST_P(FlagStrings, NameTheirFlags) { EXPECT_EQ(ParseFlags(GetParam().text), GetParam().named); }

INSTANTIATE_TEST_SUITE_P(Cases, FlagStrings,
                         ::testing::Values(FlagCase{"A1", {0x01, 0, 0, 0}},
                                           FlagCase{"a1", {0x01, 0, 0, 0}},
                                           FlagCase{"B3C7", {0, 0x04, 0x40, 0}},
                                           FlagCase{"AB12", {0, 0x01, 0, 0}},
                                           FlagCase{"A12", {0x01, 0, 0, 0}},
                                           FlagCase{"D8", {0, 0, 0, 0x80}},
                                           FlagCase{"A1A8A1", {0x81, 0, 0, 0}},
                                           FlagCase{" a1, d2 ", {0x01, 0, 0, 0x02}},
                                           FlagCase{"E1", {0, 0, 0, 0}},
                                           FlagCase{"A0", {0, 0, 0, 0}},
                                           FlagCase{"A9", {0, 0, 0, 0}},
                                           FlagCase{"A 1", {0, 0, 0, 0}},
                                           FlagCase{"A", {0, 0, 0, 0}},
                                           FlagCase{"", {0, 0, 0, 0}}),
                         [](const auto& p) {
                           std::string name;
                           for (char c : std::string_view(p.param.text))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return "Text_" + name + "_" + std::to_string(p.index);
                         });

TEST(UserFlags, ClearAndSetTouchOnlyTheNamedFlags) {
  FlagSets sets{0x03, 0x10, 0x00, 0x80};  // A1 A2 B5 D8
  ClearUserFlags(sets, "A1");
  EXPECT_EQ(sets, (FlagSets{0x02, 0x10, 0x00, 0x80}));
  SetUserFlags(sets, "A2");
  EXPECT_EQ(sets, (FlagSets{0x02, 0x10, 0x00, 0x80}));
  SetUserFlags(sets, "c1d8b5");
  EXPECT_EQ(sets, (FlagSets{0x02, 0x10, 0x01, 0x80}));
  ClearUserFlags(sets, "E1 A0");
  EXPECT_EQ(sets, (FlagSets{0x02, 0x10, 0x01, 0x80}));
}

}  // namespace
}  // namespace kovi
