// What the file services give the kit, on disk and in memory alike: names found without
// regard to case, DOS error codes, access and sharing between the opens of one process,
// reading, writing, seeking and cutting, creating, appending, deleting, find-first and the
// current directory.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/platform/both_file_systems.h"

namespace {

using files_test::BothFileSystems;
using files_test::DiskName;
using files_test::Disks;
using platform::DosError;

// Runs one set of expectations against a disk in a temporary directory and against one in memory,
// so that the two file services cannot drift apart. Each test lays out files through the fixture's
// disk_, acts through the DosFileSystem from Files(), and checks the outcome either through the
// handles or by looking at the disk directly. ReadAll makes a single read of at most 256 bytes
// from the handle's current position, so it suits the short files used here and returns only what
// lies behind that position.
std::string ReadAll(platform::DosFile& file) {
  std::array<std::uint8_t, 256> buffer{};
  const platform::IoResult got = file.Read(buffer);
  return {buffer.begin(), buffer.begin() + static_cast<long>(got.count)};
}

// Each TYPED_TEST below runs once for each type in Disks, with DiskName supplying the OnDisk or
// InMemory suffix. This line has to come before the first of them.
TYPED_TEST_SUITE(BothFileSystems, Disks, DiskName);

TYPED_TEST(BothFileSystems, OpenTheUpperCaseFileOfADosInstallation) {
  // The fixture is a template, so its disk_ is found only through this->.
  this->disk_.WriteFile("RA/CONFIG.RA", "config");
  platform::OpenResult opened = this->disk_.Files().Open("C:\\RA\\Config.RA", 0x20);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(ReadAll(opened.file), "config");
  // The native path carries the spelling on the disk, not the one asked for.
  EXPECT_EQ(opened.file.NativePath(), this->disk_.Sub("RA/CONFIG.RA"));
}

TYPED_TEST(BothFileSystems, ReportTheDosErrorOfAnOpen) {
  struct Case {
    const char* path;
    std::uint8_t mode;
    DosError error;
  };
  // The low digit of a mode is the access: 0 read, 1 write, 2 both. The high digit is the sharing:
  // 0 compatibility, 1 deny-all, 2 deny-write, 3 deny-read, 4 deny-none. So 0x03 has no valid
  // access and 0x52 no valid sharing, and both are refused although the file exists. A file used
  // as a directory is a missing path, but a drive that is not mapped counts as a missing file
  // here.
  constexpr Case kCases[] = {
      {"RA\\Missing.RA", 0x20, DosError::FileNotFound},    {"NoDir\\Config.RA", 0x20, DosError::PathNotFound},
      {"RA\\CONFIG.RA\\x", 0x20, DosError::PathNotFound},  {"Q:\\RA\\Config.RA", 0x20, DosError::FileNotFound},
      {"Config.Dir", 0x20, DosError::AccessDenied},         {"Config.Dir", 0x00, DosError::AccessDenied},
      {"Config.Dir", 0x12, DosError::AccessDenied},         {"RA\\CONFIG.RA", 0x03, DosError::InvalidAccess},
      {"RA\\CONFIG.RA", 0x52, DosError::InvalidAccess},
  };
  this->disk_.WriteFile("RA/CONFIG.RA", "config");
  this->disk_.MakeDir("Config.Dir");
  for (const Case& c : kCases) {
    EXPECT_EQ(this->disk_.Files().Open(c.path, c.mode).error, c.error) << c.path << " mode " << int{c.mode};
  }
}

TYPED_TEST(BothFileSystems, TellTheTroubleReportOfADirectoryOpenedAsAFile) {
  this->disk_.MakeDir("Config.RA");
  std::vector<std::string> told;
  // The callback holds told by reference, and told goes at the end of the test body while the disk
  // lives on in the fixture. No call that could report trouble may come after the body.
  this->disk_.Files().SetTroubleReport([&](const std::string& path, const std::string& why) { told.push_back(path + " " + why); });
  EXPECT_EQ(this->disk_.Files().Open("CONFIG.RA", 0x00).error, DosError::AccessDenied);
  EXPECT_EQ(this->disk_.Files().Create("config.ra").error, DosError::AccessDenied);
  EXPECT_EQ(this->disk_.Files().OpenAppend("Config.RA", true).error, DosError::AccessDenied);
  const std::string words = this->disk_.Sub("Config.RA") + " is a directory";
  // Each refused call reports once, with the directory's name as the disk spells it, whatever case
  // was asked for.
  EXPECT_EQ(told, (std::vector<std::string>{words, words, words}));
}

TYPED_TEST(BothFileSystems, KeepEachHandleToItsAccess) {
  this->disk_.WriteFile("EXITINFO.BBS", "record");
  platform::OpenResult reader = this->disk_.Files().Open("ExitInfo.Bbs", 0x10);  // read, deny-all
  ASSERT_TRUE(reader.ok());
  // A write or cut refused for lack of access must leave both the bytes and the position alone, as
  // the full read from the start shows.
  EXPECT_EQ(reader.file.Write("junk").error, DosError::AccessDenied);
  EXPECT_EQ(reader.file.Truncate(0), DosError::AccessDenied);
  EXPECT_EQ(ReadAll(reader.file), "record");
  reader.file.Close();
  EXPECT_EQ(this->disk_.ReadFile("EXITINFO.BBS"), "record");

  this->disk_.WriteFile("LOG", "old");
  platform::OpenResult writer = this->disk_.Files().Open("log", 0x21);  // write, deny-write
  ASSERT_TRUE(writer.ok());
  std::array<std::uint8_t, 4> buffer{};
  EXPECT_EQ(writer.file.Read(buffer).error, DosError::AccessDenied);
  // Write access alone is not enough for WriteInPlace, which is refused here although the plain
  // Write after it succeeds.
  EXPECT_EQ(writer.file.WriteInPlace(0, std::span<const std::uint8_t>(buffer)).error, DosError::AccessDenied);
  // These three bytes exactly cover the old ones, so the refused calls before it cannot have moved
  // the position from 0.
  EXPECT_EQ(writer.file.Write("new").count, 3u);
  writer.file.Close();
  EXPECT_EQ(this->disk_.ReadFile("LOG"), "new");
}

TYPED_TEST(BothFileSystems, ReadWriteSeekCutAndSize) {
  platform::OpenResult created = this->disk_.Files().Create("Data.Bin");
  ASSERT_TRUE(created.ok());
  platform::DosFile& file = created.file;
  EXPECT_EQ(file.Write("0123456789").count, 10u);
  EXPECT_EQ(file.Position(), 10u);
  EXPECT_EQ(file.Size(), 10u);
  EXPECT_EQ(file.Seek(4), DosError::None);
  // Writing over the middle replaces bytes and inserts none: the content is now 0123xy6789, still
  // 10 long.
  EXPECT_EQ(file.Write("xy").count, 2u);
  EXPECT_EQ(file.Seek(8), DosError::None);
  std::array<std::uint8_t, 5> tail{};
  EXPECT_EQ(file.Read(tail).count, 2u);  // a short count is the end of the file
  // Past the end: nothing to read; a write there leaves zero bytes before it.
  EXPECT_EQ(file.Seek(12), DosError::None);
  EXPECT_EQ(file.Read(tail).count, 0u);
  // The size was 10 and the position 12, so bytes 10 and 11 become zero and the mark lands at 12,
  // for a size of 13.
  EXPECT_EQ(file.Write("!").count, 1u);
  EXPECT_EQ(file.Size(), 13u);
  // A record written in place moves the position behind it.
  const std::array<std::uint8_t, 2> record{'R', 'R'};
  EXPECT_EQ(file.WriteInPlace(1, record).count, 2u);
  EXPECT_EQ(file.Position(), 3u);
  EXPECT_EQ(file.Truncate(15), DosError::None);  // lengthened with zero bytes
  EXPECT_EQ(file.Size(), 15u);
  EXPECT_EQ(file.Close(), DosError::None);
  // The explicit length of 15 keeps the zero bytes in the expected text: two from the write past
  // the end, two from the lengthening.
  EXPECT_EQ(this->disk_.ReadFile("Data.Bin"), std::string("0RR3xy6789\0\0!\0\0", 15));
  EXPECT_EQ(file.Write("z").error, DosError::InvalidHandle);
  EXPECT_EQ(file.Seek(0), DosError::InvalidHandle);
  // Position and Size return a plain number with no error beside it, so a closed handle gives 0,
  // the same as an empty file would.
  EXPECT_EQ(file.Position(), 0u);
  EXPECT_EQ(file.Size(), 0u);
  EXPECT_EQ(file.Close(), DosError::InvalidHandle);
}

// A read at a position gives what a seek there and a read would, and leaves the handle
// where it was for the reads and writes that follow.
TYPED_TEST(BothFileSystems, ReadAtLeavesThePositionWhereItWas) {
  this->disk_.WriteFile("TEXT.RAL", "0123456789");
  platform::OpenResult opened = this->disk_.Files().Open("Text.Ral", 0x02);
  ASSERT_TRUE(opened.ok());
  platform::DosFile& file = opened.file;
  ASSERT_EQ(file.Seek(2), DosError::None);
  struct Case {
    std::uint64_t at;
    std::size_t wanted;
    std::string got;
  };
  // Five bytes from 7 stop at the end and give three. Starting at the end, far beyond it or asking
  // for no bytes gives a count of 0, and none of these is an error.
  const Case kCases[] = {{0, 4, "0123"}, {7, 5, "789"}, {10, 3, ""}, {400, 2, ""}, {3, 0, ""}};
  for (const Case& c : kCases) {
    std::array<std::uint8_t, 8> buffer{};
    const platform::IoResult read = file.ReadAt(c.at, std::span(buffer).first(c.wanted));
    EXPECT_EQ(read.error, DosError::None) << c.at;
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<long>(read.count)), c.got) << c.at;
    EXPECT_EQ(file.Position(), 2u) << c.at;
  }
  // The position is still 2, so ab replaces 23 and moves it to 4. The ReadAt that follows does not
  // disturb that, and ReadAll picks up at 456789.
  ASSERT_EQ(file.Write("ab").error, DosError::None);
  std::array<std::uint8_t, 10> all{};
  EXPECT_EQ(file.ReadAt(0, all).count, 10u);
  EXPECT_EQ(std::string(all.begin(), all.end()), "01ab456789");
  EXPECT_EQ(ReadAll(file), "456789");
  file.Close();
  std::array<std::uint8_t, 2> none{};
  EXPECT_EQ(file.ReadAt(0, none).error, DosError::InvalidHandle);
}

TYPED_TEST(BothFileSystems, CreateSpellsNewNamesAsGivenAndEmptiesAnExistingCaseVariant) {
  platform::OpenResult fresh = this->disk_.Files().Create("UserDoes.1");
  ASSERT_TRUE(fresh.ok());
  EXPECT_EQ(this->disk_.Names(), std::vector<std::string>{"UserDoes.1"});

  this->disk_.WriteFile("NODE2.RA", "old message");
  platform::OpenResult existing = this->disk_.Files().Create("Node2.Ra");
  ASSERT_TRUE(existing.ok());
  // Create has already emptied the file, so none of the 11 old bytes remain behind these three.
  EXPECT_EQ(existing.file.Write("new").count, 3u);
  existing.file.Close();
  // The existing file keeps its upper-case name; a second entry spelled Node2.Ra would mean that
  // the case variant was missed.
  EXPECT_EQ(this->disk_.Names(), (std::vector<std::string>{"NODE2.RA", "UserDoes.1"}));
  EXPECT_EQ(this->disk_.ReadFile("NODE2.RA"), "new");
}

TYPED_TEST(BothFileSystems, CreateInAMissingDirectoryFails) {
  this->disk_.WriteFile("FILE", "x");
  EXPECT_EQ(this->disk_.Files().Create("NoDir\\x").error, DosError::PathNotFound);
  EXPECT_EQ(this->disk_.Files().Create("File\\x").error, DosError::PathNotFound);
  // A drive that is not mapped is a missing path for Create, whereas Open calls it a missing file.
  EXPECT_EQ(this->disk_.Files().Create("Q:\\x").error, DosError::PathNotFound);
}

TYPED_TEST(BothFileSystems, DeleteFindsTheFileInAnyCaseAndLeavesItToItsHandles) {
  this->disk_.WriteFile("USERDOES.1", "still here");
  this->disk_.MakeDir("Sub");
  platform::OpenResult open = this->disk_.Files().Open("userdoes.1", 0x40);
  ASSERT_TRUE(open.ok());
  // Deleting takes the name away at once, but the open handle keeps the content until it is
  // closed. Linux does this for files on disk, and the disk in memory has to match it.
  EXPECT_EQ(this->disk_.Files().Delete("UserDoes.1"), DosError::None);
  EXPECT_EQ(this->disk_.Names(), std::vector<std::string>{"Sub"});
  EXPECT_EQ(ReadAll(open.file), "still here");
  EXPECT_EQ(this->disk_.Files().Delete("UserDoes.1"), DosError::FileNotFound);
  EXPECT_EQ(this->disk_.Files().Delete("NoDir\\UserDoes.1"), DosError::PathNotFound);
  EXPECT_EQ(this->disk_.Files().Delete("Sub"), DosError::AccessDenied);
}

TYPED_TEST(BothFileSystems, FindFirstCountsDirectoriesOnlyWithTheDirectoryBit) {
  this->disk_.MakeDir("Config.RA");
  this->disk_.WriteFile("MODEM.RA", "m");
  platform::DosFileSystem& files = this->disk_.Files();
  EXPECT_TRUE(files.FindFirst("Config.RA", 0x3F));
  EXPECT_TRUE(files.FindFirst("CONFIG.ra", 0x10));
  // 0x27 is 0x3F without the bits 0x10 and 0x08. 0x10 is the directory bit, so the directory is no
  // longer found, while the plain file below is found even with a mask of 0.
  EXPECT_FALSE(files.FindFirst("Config.RA", 0x27));
  EXPECT_TRUE(files.FindFirst("Modem.RA", 0x00));
  EXPECT_TRUE(files.FindFirst("Modem.RA", 0x3F));
  EXPECT_FALSE(files.FindFirst("Limits.RA", 0x3F));
  EXPECT_FALSE(files.FindFirst("Q:\\Config.RA", 0x3F));
}

TYPED_TEST(BothFileSystems, AppendNeedsAnExistingFileUnlessToldToMakeIt) {
  platform::DosFileSystem& files = this->disk_.Files();
  EXPECT_EQ(files.OpenAppend("RA.LOG").error, DosError::FileNotFound);
  EXPECT_EQ(files.OpenAppend("NoDir\\RA.LOG").error, DosError::PathNotFound);
  EXPECT_EQ(files.OpenAppend("NoDir\\RA.LOG", true).error, DosError::PathNotFound);
  EXPECT_EQ(files.OpenAppend("Q:\\RA.LOG", true).error, DosError::PathNotFound);
  // A file made by an append takes the spelling given here, and the later open as RA.LOG must find
  // it instead of making a second one.
  platform::OpenResult made = files.OpenAppend("Ra.Log", true);
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(made.file.Write("first\n").count, 6u);
  made.file.Close();
  platform::OpenResult again = files.OpenAppend("RA.LOG", true);  // appended to, not emptied
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.file.Write("second\n").count, 7u);
  EXPECT_EQ(this->disk_.Names(), std::vector<std::string>{"Ra.Log"});
  EXPECT_EQ(this->disk_.ReadFile("Ra.Log"), "first\nsecond\n");
}

TYPED_TEST(BothFileSystems, AppendsGoToTheEndWhateverAnotherHandleWrote) {
  this->disk_.WriteFile("RA.LOG", "start\n");
  platform::OpenResult first = this->disk_.Files().OpenAppend("ra.log");
  platform::OpenResult second = this->disk_.Files().OpenAppend("RA.LOG");
  platform::OpenResult other = this->disk_.Files().Open("Ra.Log", 0x42);  // read/write, deny-none
  ASSERT_TRUE(first.ok() && second.ok() && other.ok());
  EXPECT_EQ(first.file.Write("one\n").count, 4u);
  // This handle still stands at 0, so START replaces the first five bytes and the newline after
  // them stays.
  EXPECT_EQ(other.file.Write("START").count, 5u);
  // This handle was opened when the file had 6 bytes, but it writes at 10, behind the line the
  // first handle added. An end remembered from the open would overwrite that line.
  EXPECT_EQ(second.file.Write("two\n").count, 4u);
  EXPECT_EQ(first.file.Write("three\n").count, 6u);
  EXPECT_EQ(this->disk_.ReadFile("RA.LOG"), "START\none\ntwo\nthree\n");
}

TYPED_TEST(BothFileSystems, ShareAFileBetweenTwoOpensAsTheirModesAllow) {
  struct Case {
    std::uint8_t first;
    std::uint8_t second;
    DosError second_result;
  };
  constexpr Case kCases[] = {
      // read deny-write beside read deny-write: both read BBS files at once
      {0x20, 0x20, DosError::None},
      // writing EXITINFO.BBS (read/write deny-all) against a reader, either order
      {0x20, 0x12, DosError::SharingViolation},
      {0x12, 0x20, DosError::SharingViolation},
      {0x12, 0x12, DosError::SharingViolation},
      // deny-read keeps every locking open out
      {0x30, 0x20, DosError::SharingViolation},
      {0x20, 0x32, DosError::SharingViolation},
      // deny-none (USERON.BBS) and compatibility mode (text files) never conflict
      {0x12, 0x40, DosError::None},
      {0x42, 0x12, DosError::None},
      {0x40, 0x42, DosError::None},
      {0x00, 0x12, DosError::None},
      {0x12, 0x00, DosError::None},
  };
  this->disk_.WriteFile("EXITINFO.BBS", "record");
  platform::DosFileSystem& files = this->disk_.Files();
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << std::hex << int{c.first} << " then " << int{c.second});
    platform::OpenResult first = files.Open("ExitInfo.Bbs", c.first);
    ASSERT_TRUE(first.ok());
    platform::OpenResult second = files.Open("EXITINFO.BBS", c.second);
    EXPECT_EQ(second.error, c.second_result);
    // Once the first open is closed, the second mode always gets in.
    second.file.Close();
    first.file.Close();
    // The result is a temporary, so its handle must be released when the statement ends. If one
    // opened with 0x12 stayed behind, the first open of the next row could be refused.
    EXPECT_TRUE(files.Open("EXITINFO.BBS", c.second).ok());
  }
}

TYPED_TEST(BothFileSystems, ResolveMatchesEachComponentExactlyFirstThenInAnyCase) {
  struct Case {
    const char* on_disk[2];  // files made under the drive root
    const char* asked;
    const char* found;  // relative to the drive root
  };
  // The smallest name goes by character code, where capitals come before small letters: CONFIG.RA
  // sorts before Config.RA because O is less than o. In the Missing row the RA below it is not
  // looked up, since its parent does not exist.
  constexpr Case kCases[] = {
      {{"RA/CONFIG.RA"}, "C:\\RA\\Config.RA", "RA/CONFIG.RA"},
      {{"RA/CONFIG.RA"}, "c:/ra/config.ra", "RA/CONFIG.RA"},
      {{"ra/Config.Ra"}, "C:\\RA\\CONFIG.RA", "ra/Config.Ra"},
      {{"ra/Config.Ra"}, "Ra\\cOnFiG.rA", "ra/Config.Ra"},
      // The exact name wins; among case variants the smallest name is taken.
      {{"CONFIG.RA", "config.ra"}, "config.ra", "config.ra"},
      {{"CONFIG.RA", "config.ra"}, "Config.Ra", "CONFIG.RA"},
      {{"Config.RA", "config.ra"}, "CONFIG.ra", "Config.RA"},
      {{"RA/Config.RA", "RA/CONFIG.RA"}, "C:\\RA\\config.ra", "RA/CONFIG.RA"},
      // Names that exist in no case keep the given spelling, from there on.
      {{"RA/x"}, "C:\\ra\\NewDir\\File.Txt", "RA/NewDir/File.Txt"},
      {{"RA/x"}, "C:\\Missing\\RA", "Missing/RA"},
      {{"RA/NODE1/x"}, "c:\\ra\\node1\\..\\Node1\\X", "RA/NODE1/x"},
  };
  for (const Case& c : kCases) {
    // Each row gets a disk of its own, as files left by an earlier row would be case variants that
    // change the answer.
    TypeParam disk;
    for (const char* file : c.on_disk) {
      // A row with a single file leaves the second pointer null.
      if (file != nullptr) disk.WriteFile(file, "x");
    }
    EXPECT_EQ(disk.Files().Resolve(c.asked), disk.Sub(c.found)) << c.asked;
    // Asked again, after a file came and went, the answer is the same.
    disk.Files().Create("Other.Txt");
    disk.Files().Delete("Other.Txt");
    EXPECT_EQ(disk.Files().Resolve(c.asked), disk.Sub(c.found)) << c.asked;
  }
  // A drive that is not mapped gives no path at all, unlike a missing name, which still resolves
  // to where it would be.
  EXPECT_EQ(this->disk_.Files().Resolve("Q:\\x"), std::nullopt);
}

// Nothing a look at the disk learnt is kept for the next: a file that goes, comes back in
// another case, gains an upper-case variant or gives way to a directory is seen as it is.
TYPED_TEST(BothFileSystems, EveryLookSeesTheDiskAsItIsNow) {
  // All the looks go through this one file service, since a new one would have nothing remembered
  // that could be out of date.
  platform::DosFileSystem& files = this->disk_.Files();
  const char* const kAsked = "C:\\RA\\Config.RA";
  // Gives the content together with the native path, so one comparison shows both what was read
  // and which spelling was opened.
  auto read = [&] {
    platform::OpenResult opened = files.Open(kAsked, 0x20);
    return opened.ok() ? ReadAll(opened.file) + " " + opened.file.NativePath() : "not opened";
  };
  this->disk_.WriteFile("RA/CONFIG.RA", "one");
  EXPECT_TRUE(files.FindFirst(kAsked, 0x3F));
  EXPECT_EQ(read(), "one " + this->disk_.Sub("RA/CONFIG.RA"));

  ASSERT_EQ(files.Delete(kAsked), DosError::None);
  EXPECT_FALSE(files.FindFirst(kAsked, 0x3F));
  EXPECT_EQ(files.Open(kAsked, 0x20).error, DosError::FileNotFound);
  EXPECT_EQ(files.Delete(kAsked), DosError::FileNotFound);
  // The directory still matches as RA, but the file name now exists in no case and keeps the
  // spelling asked for.
  EXPECT_EQ(files.Resolve(kAsked), this->disk_.Sub("RA/Config.RA"));

  this->disk_.WriteFile("RA/config.ra", "two");
  EXPECT_TRUE(files.FindFirst(kAsked, 0x27));
  EXPECT_EQ(read(), "two " + this->disk_.Sub("RA/config.ra"));
  this->disk_.WriteFile("RA/CONFIG.RA", "three");
  // Config.RA matches neither name exactly, so the smaller one, CONFIG.RA, takes over from
  // config.ra although that file is still there.
  EXPECT_EQ(read(), "three " + this->disk_.Sub("RA/CONFIG.RA"));

  // Both variants are deleted by their exact names, so each call removes the one it names. Both
  // must be gone before the directory can take the name.
  ASSERT_EQ(files.Delete("C:\\RA\\CONFIG.RA"), DosError::None);
  ASSERT_EQ(files.Delete("C:\\RA\\config.ra"), DosError::None);
  this->disk_.MakeDir("RA/CONFIG.RA");
  EXPECT_FALSE(files.FindFirst(kAsked, 0x27));
  EXPECT_TRUE(files.FindFirst(kAsked, 0x10));
  EXPECT_EQ(files.Open(kAsked, 0x20).error, DosError::AccessDenied);
  EXPECT_EQ(files.ChangeDir(kAsked), DosError::None);
  EXPECT_EQ(files.CurrentDir(), this->disk_.Sub("RA/CONFIG.RA"));
}

TYPED_TEST(BothFileSystems, ChangeDirFollowsCaseInsensitiveNamesAndRefusesFiles) {
  this->disk_.WriteFile("RA/NODE1/EXITINFO.BBS", "exit");
  platform::DosFileSystem& files = this->disk_.Files();
  EXPECT_EQ(files.ChangeDir("ra\\node1"), DosError::None);
  EXPECT_EQ(files.CurrentDir(), this->disk_.Sub("RA/NODE1"));
  EXPECT_TRUE(files.Open("ExitInfo.Bbs", 0x20).ok());  // relative to the new directory
  // The file exists, but as a directory it is a missing path; the refusal must leave the current
  // directory unchanged.
  EXPECT_EQ(files.ChangeDir("EXITINFO.BBS"), DosError::PathNotFound);
  EXPECT_EQ(files.ChangeDir("..\\Missing"), DosError::PathNotFound);
  EXPECT_EQ(files.CurrentDir(), this->disk_.Sub("RA/NODE1"));
  EXPECT_EQ(files.ChangeDir(".."), DosError::None);
  EXPECT_EQ(files.CurrentDir(), this->disk_.Sub("RA"));
  // FullPath only puts the current directory in front: Node1 is not matched to the NODE1 on disk
  // and the backslash is not converted, as Resolve would do.
  EXPECT_EQ(files.FullPath("Node1\\x"), this->disk_.Sub("RA/Node1\\x"));
}

}  // namespace
