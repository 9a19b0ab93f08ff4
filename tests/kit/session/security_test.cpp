// The security level with the limits LIMITS.RA gives it. (The flag strings that name user
// flags are tested beside it.)
#include "kit/session/security.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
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

// The records of a LIMITS.RA as text: "LEVEL:MINUTES" for each, in file order.
std::vector<LimitsRecordImage> Entries(std::string_view text) {
  std::vector<LimitsRecordImage> entries;
  std::istringstream in{std::string(text)};
  unsigned level = 0;
  unsigned minutes = 0;
  char colon = 0;
  while (in >> level >> colon >> minutes) {
    entries.push_back(LimitsEntry(static_cast<std::uint16_t>(level), static_cast<std::uint16_t>(minutes)));
  }
  EXPECT_TRUE(in.eof()) << "not LEVEL:MINUTES: " << text;
  return entries;
}

struct LimitsCase {
  const char* name;
  const char* entries;  // as Entries() reads them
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
  Limits("sys", Entries(c.entries));
  Set(Door().ExitInfo, f::UserElapsed, c.elapsed);
  Set(Door().ExitInfo, f::BaudRate, c.baud);
  SetSecurity(c.level);
  EXPECT_EQ(Level(), c.level);
  EXPECT_EQ(TimeLimit(), c.time_limit);
  EXPECT_EQ(DownloadLimit(), c.download_limit);
}

constexpr const char* kThreeLevels = "100:180 10:30 50:60";

const LimitsCase kLimitsCases[] = {
    {"HighestNotAboveTheLevel", kThreeLevels, 75, 0, 0, 60, 1026},
    {"ExactLevel", kThreeLevels, 100, 0, 0, 180, 1026},
    {"NoEntryLowEnough", kThreeLevels, 5, 0, 0, 1, 0},
    {"FirstOfEqualLevels", "50:60 50:99", 50, 0, 0, 60, 1026},
    {"LevelZeroEntryIsNeverChosen", "0:60", 0, 0, 0, 1, 0},
    {"LevelsCompareUnsigned", "40000:60 65535:70", 50000, 0, 0, 60, 1026},
    {"MinutesLessElapsed", "10:60", 10, 45, 0, 15, 1026},
    {"AllMinutesUsed", "10:60", 10, 60, 0, 1, 1026},
    {"MoreThanAllUsed", "10:60", 10, 70, 0, 1, 1026},
    {"ExtraTimeGiven", "10:0", 10, -5, 0, 5, 1026},
    {"MinutesReadUnsigned", "10:40000", 10, 0, 0, 40000, 1026},
    // Beyond what the field holds: the largest limit rather than a wrapped few minutes.
    {"LargestLimitKept", "10:65535", 10, -5, 0, 65535, 1026},
    {"Speed300", "10:60", 10, 0, 300, 60, 1004},
    {"Speed2400", "10:60", 10, 0, 2400, 60, 1008},
    {"Speed9600", "10:60", 10, 0, 9600, 60, 1014},
    {"Speed19200", "10:60", 10, 0, 19200, 60, 1022},
    {"Speed38400", "10:60", 10, 0, 38400, 60, 1024},
    {"Speed57600", "10:60", 10, 0, 57600, 60, 1024},
    {"Speed2401", "10:60", 10, 0, 2401, 60, 1024},
};

INSTANTIATE_TEST_SUITE_P(Cases, LimitsTable, ::testing::ValuesIn(kLimitsCases),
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

}  // namespace
}  // namespace kovi
