// A disk in memory put back from a pristine copy before each run, as the fuzz targets use
// it: what one run did to its copy (files made, emptied, deleted, renamed in case) is
// gone from the next copy, and the lookups the copies share never outlive the names
// they were made among.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/memory_disk.h"
#include "platform/sim/memory_files.h"

namespace {

constexpr const char* kRoot = "/memory/bbs";

std::optional<std::string> Resolved(platform::MemoryDisk& disk, const char* path) {
  const platform::MemoryFileSystem files(disk, kRoot, [](std::string_view) -> std::optional<std::string> {
    return std::string(kRoot);
  });
  return files.Resolve(path);
}

TEST(MemoryDisk, APutBackCopyLosesWhatTheLastRunDidAndNoLookupOutlivesItsNames) {
  platform::MemoryDisk pristine;
  pristine.WriteFile("/memory/bbs/RA/CONFIG.RA", "config");
  platform::MemoryDisk disk = pristine;
  EXPECT_EQ(Resolved(disk, "C:\\ra\\config.ra"), "/memory/bbs/RA/CONFIG.RA");

  // A run empties one file, deletes it and makes it again in another case, and makes one more.
  {
    platform::MemoryFileSystem files(disk, kRoot, nullptr);
    ASSERT_TRUE(files.Create("RA\\CONFIG.RA").ok());
    ASSERT_EQ(files.Delete("RA\\CONFIG.RA"), platform::DosError::None);
    ASSERT_TRUE(files.Create("RA\\config.ra").ok());
    ASSERT_TRUE(files.Create("RA\\RA.LOG").ok());
  }
  EXPECT_EQ(Resolved(disk, "C:\\ra\\config.ra"), "/memory/bbs/RA/config.ra");
  EXPECT_EQ(Resolved(disk, "C:\\RA\\CONFIG.RA"), "/memory/bbs/RA/config.ra");
  EXPECT_EQ(Resolved(pristine, "C:\\ra\\config.ra"), "/memory/bbs/RA/CONFIG.RA");
  EXPECT_EQ(pristine.Names("/memory/bbs/RA"), std::vector<std::string>{"CONFIG.RA"});

  disk = pristine;
  EXPECT_EQ(disk.Names("/memory/bbs/RA"), std::vector<std::string>{"CONFIG.RA"});
  EXPECT_EQ(disk.ReadFile("/memory/bbs/RA/CONFIG.RA"), "config");
  EXPECT_EQ(Resolved(disk, "C:\\ra\\config.ra"), "/memory/bbs/RA/CONFIG.RA");
  // Writing a file of the copy leaves the pristine one as it was.
  disk.WriteFile("/memory/bbs/RA/CONFIG.RA", "changed");
  EXPECT_EQ(pristine.ReadFile("/memory/bbs/RA/CONFIG.RA"), "config");
}

// The file a handle still holds when the disk is put back stays the handle's, as it was;
// the disk gets the pristine file, and every other file its pristine bytes, whatever the
// run did to them.
TEST(MemoryDisk, APutBackLeavesAFileStillHeldToItsHolder) {
  platform::MemoryDisk pristine;
  for (const char* name : {"/memory/bbs/A", "/memory/bbs/B", "/memory/bbs/C"}) pristine.WriteFile(name, name);
  platform::MemoryDisk disk = pristine;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const std::shared_ptr<platform::MemoryFileData> held = disk.File("/memory/bbs/B");
    ASSERT_NE(held, nullptr);
    disk.WriteFile("/memory/bbs/A", "the run's A");
    disk.WriteFile("/memory/bbs/B", "the run's B");
    ASSERT_TRUE(disk.RemoveFile("/memory/bbs/C"));
    disk.WriteFile("/memory/bbs/D", "the run's D");

    disk = pristine;
    EXPECT_EQ(held->bytes, "the run's B");
    EXPECT_NE(disk.File("/memory/bbs/B"), held);
    EXPECT_EQ(disk.Names("/memory/bbs"), (std::vector<std::string>{"A", "B", "C"}));
    for (const char* name : {"/memory/bbs/A", "/memory/bbs/B", "/memory/bbs/C"}) {
      EXPECT_EQ(disk.ReadFile(name), name);
      EXPECT_NE(disk.File(name), pristine.File(name));  // the copy's own
    }
  }
}

// A handle a run left open keeps the file it had: a put-back gives the disk a file of its
// own again, which the handle's writes and its lock do not reach, and a file that nothing
// holds is put back in place, as often as it is changed.
TEST(MemoryDisk, APutBackLeavesAHandleStillOpenOnTheFileItHad) {
  platform::MemoryDisk pristine;
  pristine.WriteFile("/memory/bbs/RA/CONFIG.RA", "config");
  platform::MemoryDisk disk = pristine;
  platform::MemoryFileSystem files(disk, kRoot, nullptr);
  platform::OpenResult held = files.Create("RA\\CONFIG.RA");
  ASSERT_TRUE(held.ok());

  disk = pristine;
  EXPECT_EQ(held.file.Write(std::string_view("written")).error, platform::DosError::None);
  EXPECT_EQ(disk.ReadFile("/memory/bbs/RA/CONFIG.RA"), "config");
  EXPECT_EQ(pristine.ReadFile("/memory/bbs/RA/CONFIG.RA"), "config");
  {
    platform::OpenResult again = files.Create("RA\\CONFIG.RA");
    EXPECT_TRUE(again.ok()) << "the put-back file holds the handle's lock";
  }
  held.file.Close();

  for (const char* bytes : {"a longer text than the first", "", "x"}) {
    disk.WriteFile("/memory/bbs/RA/CONFIG.RA", bytes);
    disk = pristine;
    EXPECT_EQ(disk.ReadFile("/memory/bbs/RA/CONFIG.RA"), "config");
  }
}

}  // namespace
