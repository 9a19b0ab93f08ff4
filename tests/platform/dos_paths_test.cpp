// DOS paths to Linux paths: drive mapping, separators, folding, the spelling rules of
// case-insensitive lookup, and full paths in the spelling they were given.
#include <gtest/gtest.h>

#include "tests/harness/case_names.h"
#include "platform/host/host_files.h"
#include "tests/platform/files_test_support.h"

namespace {

using files_test::EnvOf;
using files_test::TempDir;
using platform::HostFileSystem;

struct MappingCase {
  const char* dos_path;
  std::optional<std::string> native;
};

// Parameterised cases are reported by name, not as a dump of their bytes.
void PrintTo(const MappingCase& c, std::ostream* os) { *os << kovi::testing::CaseLabel(c.dos_path); }

class PathMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(PathMapping, MapsWithoutLookingAtTheDisk) {
  const HostFileSystem files("/home/node1", EnvOf({{"KOVI_DRIVE_C", "/srv/bbs"},
                                                  {"KOVI_DRIVE_D", "/mnt/d/"},
                                                  {"KOVI_DRIVE_F", "relative/dir"},
                                                  {"KOVI_DRIVE_G", ""}}));
  EXPECT_EQ(files.ToNative(GetParam().dos_path), GetParam().native) << GetParam().dos_path;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PathMapping,
    ::testing::Values(
        MappingCase{"C:\\RA\\Config.RA", "/srv/bbs/RA/Config.RA"},
        MappingCase{"c:/ra/x", "/srv/bbs/ra/x"},
        MappingCase{"C:\\RA/NODE1\\\\x", "/srv/bbs/RA/NODE1/x"},
        MappingCase{"C:", "/srv/bbs"},
        MappingCase{"C:\\", "/srv/bbs"},
        MappingCase{"C:RA\\X", "/srv/bbs/RA/X"},
        MappingCase{"C:\\RA\\.\\NODE1\\", "/srv/bbs/RA/NODE1"},
        MappingCase{"C:\\RA\\..\\..\\..\\X", "/srv/bbs/X"},  // never above the drive
        MappingCase{"D:\\FILES", "/mnt/d/FILES"},
        MappingCase{"E:\\X", std::nullopt},  // not mapped
        MappingCase{"F:\\X", std::nullopt},  // mapped to a relative directory
        MappingCase{"G:\\X", std::nullopt},  // mapped to nothing
        MappingCase{"Config.RA", "/home/node1/Config.RA"},
        MappingCase{"..\\RA/x", "/home/RA/x"},
        MappingCase{"../../../x", "/x"},
        MappingCase{"", "/home/node1"},
        MappingCase{".", "/home/node1"},
        MappingCase{"/etc/ra/x", "/etc/ra/x"},
        MappingCase{"\\tmp\\x", "/tmp/x"}),
    kovi::testing::NumberedCaseName());

struct FullPathCase {
  const char* given;
  const char* full;
};

// Parameterised cases are reported by name, not as a dump of their bytes.
void PrintTo(const FullPathCase& c, std::ostream* os) { *os << kovi::testing::CaseLabel(c.given); }

class FullPathTable : public ::testing::TestWithParam<FullPathCase> {};

TEST_P(FullPathTable, KeepsSpellingAndSeparators) {
  const HostFileSystem files("/home/node1", EnvOf({{"KOVI_DRIVE_C", "/srv/bbs"}}));
  EXPECT_EQ(files.FullPath(GetParam().given), GetParam().full) << GetParam().given;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FullPathTable,
    ::testing::Values(FullPathCase{"EXITINFO.BBS", "/home/node1/EXITINFO.BBS"},
                      FullPathCase{"RA\\Node1\\", "/home/node1/RA\\Node1\\"},
                      FullPathCase{"..\\RA\\X", "/home/RA\\X"},
                      FullPathCase{"RA\\..\\X", "/home/node1/X"},
                      FullPathCase{".\\", "/home/node1/"},
                      FullPathCase{"", "/home/node1"},
                      FullPathCase{"C:\\RA\\", "C:\\RA\\"},
                      FullPathCase{"C:RA", "C:\\RA"},
                      FullPathCase{"C:ra/x", "C:/ra/x"},
                      FullPathCase{"C:", "C:\\"},
                      FullPathCase{"/srv/x/../y", "/srv/x/../y"}),
    kovi::testing::NumberedCaseName());

// On-disk lookup: each component exactly first, then without regard to case.
struct ResolveCase {
  std::vector<std::string> on_disk;  // files created under the drive root
  const char* asked;
  const char* found;  // relative to the drive root
};

// Parameterised cases are reported by name, not as a dump of their bytes.
void PrintTo(const ResolveCase& c, std::ostream* os) { *os << kovi::testing::CaseLabel(c.asked); }

class ResolveTable : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveTable, MatchesEachComponent) {
  const TempDir dir;
  for (const std::string& file : GetParam().on_disk) dir.WriteFile(file, "x");
  const HostFileSystem files(dir.str(), EnvOf({{"KOVI_DRIVE_C", dir.str()}}));
  EXPECT_EQ(files.Resolve(GetParam().asked), dir.Sub(GetParam().found)) << GetParam().asked;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResolveTable,
    ::testing::Values(
        ResolveCase{{"RA/CONFIG.RA"}, "C:\\RA\\Config.RA", "RA/CONFIG.RA"},
        ResolveCase{{"RA/CONFIG.RA"}, "c:/ra/config.ra", "RA/CONFIG.RA"},
        ResolveCase{{"ra/Config.Ra"}, "C:\\RA\\CONFIG.RA", "ra/Config.Ra"},
        ResolveCase{{"ra/Config.Ra"}, "Ra\\cOnFiG.rA", "ra/Config.Ra"},
        // The exact name wins; among case variants the smallest name is taken.
        ResolveCase{{"CONFIG.RA", "config.ra"}, "config.ra", "config.ra"},
        ResolveCase{{"CONFIG.RA", "config.ra"}, "Config.Ra", "CONFIG.RA"},
        // Names that exist in no case keep the given spelling, from there on.
        ResolveCase{{"RA/x"}, "C:\\ra\\NewDir\\File.Txt", "RA/NewDir/File.Txt"},
        ResolveCase{{"RA/x"}, "C:\\Missing\\RA", "Missing/RA"},
        ResolveCase{{"RA/NODE1/x"}, "c:\\ra\\node1\\..\\Node1\\X", "RA/NODE1/x"}),
    kovi::testing::NumberedCaseName());

TEST(Resolve, UnmappedDriveIsNothing) {
  const HostFileSystem files("/tmp", EnvOf({}));
  EXPECT_EQ(files.Resolve("Q:\\x"), std::nullopt);
}

TEST(ChangeDir, FollowsCaseInsensitiveNamesAndRefusesFiles) {
  const TempDir dir;
  dir.WriteFile("RA/NODE1/EXITINFO.BBS", "exit");
  HostFileSystem files(dir.str(), EnvOf({}));
  EXPECT_EQ(files.ChangeDir("ra\\node1"), platform::DosError::None);
  EXPECT_EQ(files.CurrentDir(), dir.Sub("RA/NODE1"));
  EXPECT_TRUE(files.Open("ExitInfo.Bbs", 0x20).ok());  // relative to the new directory
  EXPECT_EQ(files.ChangeDir("EXITINFO.BBS"), platform::DosError::PathNotFound);
  EXPECT_EQ(files.ChangeDir("..\\Missing"), platform::DosError::PathNotFound);
  EXPECT_EQ(files.CurrentDir(), dir.Sub("RA/NODE1"));
  EXPECT_EQ(files.ChangeDir(".."), platform::DosError::None);
  EXPECT_EQ(files.CurrentDir(), dir.Sub("RA"));
}

}  // namespace
