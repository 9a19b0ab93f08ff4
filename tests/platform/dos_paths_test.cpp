// DOS paths to Linux paths by their text: drive mapping, separators, folding, and full
// paths in the spelling they were given. Lookup on the disk is in both_file_systems_test.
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
  const char* native;  // nullptr: no Linux path
};

// Parameterised cases are reported by name, not as a dump of their bytes.
void PrintTo(const MappingCase& c, std::ostream* os) { *os << kovi::testing::CaseLabel(c.dos_path); }

class PathMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(PathMapping, MapsWithoutLookingAtTheDisk) {
  const HostFileSystem files("/home/node1", EnvOf({{"KOVI_DRIVE_C", "/srv/bbs"},
                                                  {"KOVI_DRIVE_D", "/mnt/d/"},
                                                  {"KOVI_DRIVE_F", "relative/dir"},
                                                  {"KOVI_DRIVE_G", ""}}));
  const MappingCase& c = GetParam();
  const std::optional<std::string> native = c.native ? std::optional<std::string>(c.native) : std::nullopt;
  EXPECT_EQ(files.ToNative(c.dos_path), native) << c.dos_path;
}

const MappingCase kMappingCases[] = {
    {"C:\\RA\\Config.RA", "/srv/bbs/RA/Config.RA"},
    {"c:/ra/x", "/srv/bbs/ra/x"},
    {"C:\\RA/NODE1\\\\x", "/srv/bbs/RA/NODE1/x"},
    {"C:", "/srv/bbs"},
    {"C:\\", "/srv/bbs"},
    {"C:RA\\X", "/srv/bbs/RA/X"},
    {"C:\\RA\\.\\NODE1\\", "/srv/bbs/RA/NODE1"},
    {"C:\\RA\\..\\..\\..\\X", "/srv/bbs/X"},  // never above the drive
    {"D:\\FILES", "/mnt/d/FILES"},
    {"E:\\X", nullptr},  // not mapped
    {"F:\\X", nullptr},  // mapped to a relative directory
    {"G:\\X", nullptr},  // mapped to nothing
    {"Config.RA", "/home/node1/Config.RA"},
    {"..\\RA/x", "/home/RA/x"},
    {"../../../x", "/x"},
    {"", "/home/node1"},
    {".", "/home/node1"},
    {"/etc/ra/x", "/etc/ra/x"},
    {"\\tmp\\x", "/tmp/x"},
};

INSTANTIATE_TEST_SUITE_P(Table, PathMapping, ::testing::ValuesIn(kMappingCases),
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

const FullPathCase kFullPathCases[] = {
    {"EXITINFO.BBS", "/home/node1/EXITINFO.BBS"},
    {"RA\\Node1\\", "/home/node1/RA\\Node1\\"},
    {"..\\RA\\X", "/home/RA\\X"},
    {"RA\\..\\X", "/home/node1/X"},
    {".\\", "/home/node1/"},
    {"", "/home/node1"},
    {"C:\\RA\\", "C:\\RA\\"},
    {"C:RA", "C:\\RA"},
    {"C:ra/x", "C:/ra/x"},
    {"C:", "C:\\"},
    {"/srv/x/../y", "/srv/x/../y"},
};

INSTANTIATE_TEST_SUITE_P(Table, FullPathTable, ::testing::ValuesIn(kFullPathCases),
                         kovi::testing::NumberedCaseName());

// A large directory is read a part at a time: every part is searched, and of variants in
// different parts the smallest name is still taken.
TEST(Resolve, SearchesAWholeLargeDirectory) {
  const TempDir dir;
  for (int i = 0; i < 400; ++i) dir.WriteFile("RA/FILE" + std::to_string(1000 + i) + ".DAT", "x");
  dir.WriteFile("RA/Last.Ra", "x");
  dir.WriteFile("RA/LAST.RA", "x");
  const HostFileSystem files(dir.str(), EnvOf({{"KOVI_DRIVE_C", dir.str()}}));
  EXPECT_EQ(files.Resolve("C:\\ra\\last.ra"), dir.Sub("RA/LAST.RA"));
  EXPECT_EQ(files.Resolve("C:\\ra\\file1399.dat"), dir.Sub("RA/FILE1399.DAT"));
  EXPECT_EQ(files.Resolve("C:\\ra\\file1000.dat"), dir.Sub("RA/FILE1000.DAT"));
  EXPECT_EQ(files.Resolve("C:\\ra\\file1400.dat"), dir.Sub("RA/file1400.dat"));
}

}  // namespace
