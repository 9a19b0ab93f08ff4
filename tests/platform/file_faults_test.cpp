// The file services on a failing disk: a record written in place is either all new or
// all as it was, a line appended to a log is either all there or not at all, and faults
// that the system recovers from (interrupted calls, short reads and writes) change
// nothing. The faults come from the simulated platform's wrapper of the system calls.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/host_files.h"
#include "platform/sim/faulty_file_calls.h"
#include "tests/platform/files_test_support.h"

namespace {

using platform::DosError;
using platform::FileFault;
using platform::FileFaultRule;
namespace open_mode = platform::open_mode;

// Runs the Linux file services over system calls that fail by rule, and checks both the result
// reported and the bytes left on disk. A test writes its starting file, adds a rule to calls_,
// then opens and writes through files_, which shares that same object, so rules added after
// construction still count. Two parameterised tables cover records overwritten in place and lines
// appended to a log. The tests after them cover an append by another node during the clean-up, and
// how full disks, locks and passing faults are reported. Reading back goes through dir_, outside
// the faulty calls.
class FileFaults : public ::testing::Test {
 protected:
  FileFaults() : files_(dir_.str(), files_test::EnvOf({}), calls_) {}

  std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t fill) { return std::vector<std::uint8_t>(n, fill); }

  files_test::TempDir dir_;
  // Must stay declared before files_, which is given a reference to it while the members are built
  // in the order of their declaration.
  platform::FaultyFileCalls calls_{platform::LinuxFileCalls()};
  platform::HostFileSystem files_;
};

struct InPlaceCase {
  const char* what;
  FileFaultRule rule;
  // Bytes before the four of "tail", so 1000 gives a file of 1004 bytes.
  std::size_t old_size;
  bool lands;  // the new record reaches the file
};

// WithParamInterface rather than TestWithParam, since FileFaults already brings in testing::Test
// and a second copy of that base would be ambiguous.
class RecordInPlace : public FileFaults, public ::testing::WithParamInterface<InPlaceCase> {};

TEST_P(RecordInPlace, IsAllNewOrAllAsItWas) {
  const InPlaceCase& c = GetParam();
  const std::string old_content(c.old_size, 'o');
  dir_.WriteFile("REC.BBS", old_content + "tail");
  // Added before the open, so the open too has to succeed with the fault in force.
  calls_.Add(c.rule);
  auto opened = files_.Open("REC.BBS", open_mode::kReadWrite | open_mode::kDenyAll);
  ASSERT_TRUE(opened.ok());
  const auto record = Bytes(2000, 'n');
  // Covers bytes 4 to 2003: past the end of a 1004-byte file, which must grow by 1000, but wholly
  // inside one of 3004.
  const platform::IoResult written = opened.file.WriteInPlace(4, record);
  opened.file.Close();
  const std::string on_disk = dir_.ReadFile("REC.BBS");
  if (c.lands) {
    EXPECT_EQ(written.error, DosError::None);
    EXPECT_EQ(written.count, record.size());
    const std::string expected = old_content.substr(0, 4) + std::string(2000, 'n');
    EXPECT_EQ(on_disk.substr(0, expected.size()), expected);
    // A record never shortens the file: 1000 old bytes give max(2004, 1004) = 2004, and 3000 give
    // max(2004, 3004) = 3004.
    EXPECT_EQ(on_disk.size(), std::max(expected.size(), old_content.size() + 4));
  } else {
    EXPECT_NE(written.error, DosError::None);
    // A count of 0 beside an error tells the caller that nothing of the record was left behind;
    // the next check holds the disk to that.
    EXPECT_EQ(written.count, 0u) << "the failed write was not undone";
    EXPECT_EQ(on_disk, old_content + "tail");
  }
}

// The growing case needs 1000 new bytes and gets 100, so the file must return to 1004. The same
// fault with 0 bytes to spare lands when the record stays inside the file, since only growth takes
// space. BrokenOnce fails a single time, which leaves later writes working to put the old bytes
// back. The lower-case rec.bbs shows that a rule finds its file whatever the case of the name.
INSTANTIATE_TEST_SUITE_P(
    Faults, RecordInPlace,
    ::testing::Values(
        InPlaceCase{"FullDiskGrowing", {FileFault::NoSpace, "rec.bbs", 100}, 1000, false},
        InPlaceCase{"FullDiskInPlace", {FileFault::NoSpace, "REC.BBS", 0}, 3000, true},
        InPlaceCase{"BrokenOnce", {FileFault::WriteError, "REC.BBS", 700, 1}, 3000, false},
        InPlaceCase{"ShortWrites", {FileFault::ShortWrite, "REC.BBS"}, 1000, true},
        InPlaceCase{"ShortReads", {FileFault::ShortRead, "REC.BBS"}, 3000, true},
        InPlaceCase{"Interrupted", {FileFault::Interrupted, ""}, 1000, true},
        InPlaceCase{"OtherFileFails", {FileFault::WriteError, "OTHER.BBS"}, 1000, true}),
    [](const auto& p) { return std::string(p.param.what); });

struct AppendCase {
  const char* what;
  FileFaultRule rule;
  bool lands;
};

class LogAppend : public FileFaults, public ::testing::WithParamInterface<AppendCase> {};

// The log starts with 14 bytes and the new line has 15. A fault after 5 or 7 of them leaves a
// piece that has to be cut off again, back to 14.
TEST_P(LogAppend, LeavesWholeLinesOnly) {
  const AppendCase& c = GetParam();
  dir_.WriteFile("RA.LOG", "> first line\r\n");
  calls_.Add(c.rule);
  auto log = files_.OpenAppend("RA.LOG");
  ASSERT_TRUE(log.ok());
  const platform::IoResult written = log.file.Write(std::string_view("> second line\r\n"));
  log.file.Close();
  if (c.lands) {
    EXPECT_EQ(written.error, DosError::None);
    EXPECT_EQ(dir_.ReadFile("RA.LOG"), "> first line\r\n> second line\r\n");
  } else {
    EXPECT_NE(written.error, DosError::None);
    EXPECT_EQ(written.count, 0u);
    EXPECT_EQ(dir_.ReadFile("RA.LOG"), "> first line\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LogAppend,
    ::testing::Values(AppendCase{"FullDisk", {FileFault::NoSpace, "RA.LOG", 0}, false},
                      AppendCase{"FillsUpMidLine", {FileFault::NoSpace, "RA.LOG", 5}, false},
                      AppendCase{"BreaksMidLine", {FileFault::WriteError, "RA.LOG", 7}, false},
                      AppendCase{"ShortWrites", {FileFault::ShortWrite, "RA.LOG"}, true},
                      AppendCase{"Interrupted", {FileFault::Interrupted, "RA.LOG"}, true}),
    [](const auto& p) { return std::string(p.param.what); });

// Calls through which another node appends its own line just as an unfinished append is
// being cut back: the cut waits up to 300 ms for the other node's append, made through a
// file system of its own with Linux's calls, as another process would.
class AppendDuringTheCut final : public platform::FileCalls {
 public:
  AppendDuringTheCut(platform::FileCalls& inner, std::string log_path)
      : inner_(inner), log_path_(std::move(log_path)) {}
  ~AppendDuringTheCut() override {
    // A std::thread destroyed while still joinable ends the program, and the thread reads
    // log_path_, so it must finish before the members go.
    if (other_.joinable()) other_.join();
  }

  int Open(const char* path, int flags, mode_t mode) override { return inner_.Open(path, flags, mode); }
  ssize_t Read(int fd, void* into, std::size_t count) override { return inner_.Read(fd, into, count); }
  ssize_t Write(int fd, const void* bytes, std::size_t count) override { return inner_.Write(fd, bytes, count); }
  int Lock(int fd, struct flock& lock) override { return inner_.Lock(fd, lock); }
  int Unlink(const char* path) override { return inner_.Unlink(path); }
  // If the caller holds its lock during the cut, the other node cannot append, the wait runs out,
  // the piece goes and node 2's line follows it. Without the lock that line would land behind the
  // piece and be cut away with it. One cut per object unless Join comes between, because assigning
  // to a thread that is still joinable ends the program.
  int Truncate(int fd, off_t size) override {
    std::promise<void> appended;
    std::future<void> done = appended.get_future();
    other_ = std::thread([this, appended = std::move(appended)]() mutable {
      platform::HostFileSystem other_node("/", files_test::EnvOf({}));
      auto log = other_node.OpenAppend(log_path_);
      if (log.ok()) log.file.Write(std::string_view("> node 2 line\r\n"));
      // Set even when the open failed, so that the wait does not run its full time for nothing.
      appended.set_value();
    });
    // Has to be a limited wait: with the lock held, the append finishes only after this call has
    // returned, and waiting without end would deadlock.
    done.wait_for(std::chrono::milliseconds(300));
    return inner_.Truncate(fd, size);
  }

  // Waits for the other node's append to be done.
  void Join() {
    if (other_.joinable()) other_.join();
  }

 private:
  platform::FileCalls& inner_;
  std::string log_path_;
  std::thread other_;
};

TEST_F(FileFaults, TakingBackAnUnfinishedAppendNeverCutsAnotherNodesLine) {
  dir_.WriteFile("RA.LOG", "> first line\r\n");
  calls_.Add({FileFault::WriteError, "RA.LOG", 7});
  // Wraps the faulty calls, so the write still breaks after 7 bytes and the cut that follows
  // passes through here. The fixture's files_ goes straight to calls_, hence a file system of the
  // test's own.
  AppendDuringTheCut calls(calls_, dir_.Sub("RA.LOG"));
  platform::HostFileSystem files(dir_.str(), files_test::EnvOf({}), calls);
  auto log = files.OpenAppend("RA.LOG");
  ASSERT_TRUE(log.ok());
  const platform::IoResult written = log.file.Write(std::string_view("> second line\r\n"));
  log.file.Close();
  // Node 2 may still be writing when the failed append returns; reading the log before this could
  // miss its line.
  calls.Join();
  EXPECT_NE(written.error, DosError::None);
  EXPECT_EQ(written.count, 0u) << "the piece was left";
  EXPECT_EQ(dir_.ReadFile("RA.LOG"), "> first line\r\n> node 2 line\r\n");
}

TEST_F(FileFaults, AFullDiskIsReportedAsDiskFull) {
  calls_.Add({FileFault::NoSpace, "RA.LOG", 0});
  // Creating the file succeeds on a full disk; the error comes with the first byte written.
  auto created = files_.Create("RA.LOG");
  ASSERT_TRUE(created.ok());
  EXPECT_EQ(created.file.Write(std::string_view("line\r\n")).error, DosError::DiskFull);
}

TEST_F(FileFaults, ALockHeldElsewhereIsASharingViolation) {
  dir_.WriteFile("EXITINFO.BBS", "x");
  calls_.Add({FileFault::SharingConflict, "EXITINFO.BBS"});
  EXPECT_EQ(files_.Open("EXITINFO.BBS", open_mode::kReadWrite | open_mode::kDenyAll).error,
            DosError::SharingViolation);
  // Deny-none takes no lock, so it opens as on DOS.
  EXPECT_TRUE(files_.Open("EXITINFO.BBS", open_mode::kReadWrite | open_mode::kDenyNone).ok());
}

TEST_F(FileFaults, AFaultWithFailuresLeftGoesAwayAfterThem) {
  calls_.Add({FileFault::WriteError, "", 0, 2});
  auto created = files_.Create("A.TXT");
  ASSERT_TRUE(created.ok());
  EXPECT_NE(created.file.Write(std::string_view("ab")).error, DosError::None);
  EXPECT_NE(created.file.Write(std::string_view("ab")).error, DosError::None);
  EXPECT_EQ(created.file.Write(std::string_view("ab")).error, DosError::None);
  // Two failed writes used up exactly two failures, so a write gives up at its first hard error
  // instead of trying again.
  EXPECT_EQ(calls_.FailedCalls(), 2);
}

}  // namespace
