// rafile on a disk that fails and with files that are not what their names say: a write
// is all or nothing for every file it writes (the old file stays byte for byte, no fresh
// file is left beside it, a message and exit code 2), and show and diff read only a
// regular file of a size its kind can have, at once and in little memory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sim/faulty_file_calls.h"
#include "tests/harness/file_text.h"
#include "tests/harness/unprivileged.h"
#include "tests/tools/rafile_runner.h"
#include "tools/rafile/cli.h"

namespace rafile {
namespace {

namespace fs = std::filesystem;
using platform::FileFault;

// One command that writes a file, with the values of an old file and of a new one.
struct WriteCase {
  const char* name;
  const char* command;
  const char* file;
  std::vector<std::string> old_values;
  std::vector<std::string> new_values;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

const WriteCase kEveryWrite[] = {
    {"ExitInfo", "exitinfo", "EXITINFO.BBS", {"UserName=Old"}, {"UserName=New", "TimeLimit=30"}},
    {"Config", "config", "CONFIG.RA", {"SystemPathField=C:\\RA\\"}, {"SystemPathField=D:\\BBS\\"}},
    {"Modem", "modem", "MODEM.RA", {"SendBreak=1"}, {"ErrorFreeSuffix=/ARQ"}},
    {"Limits", "limits", "LIMITS.RA", {"--record", "Level=5"}, {"--record", "Level=5", "--record", "Level=10"}},
    {"UserOn", "useron", "USERON.BBS", {"--record", "Name=Old", "--record", "Name=Other"}, {"--record", "Name=New"}},
    {"Language", "language", "LANGUAGE.RA", {"--record", "Name=English"}, {"--record", "Name=Deutsch"}},
    {"Ral", "ral", "ENGLISH.RAL", {"1:0:Yes"}, {"1:0:Ja", "2:7:Nein"}},
    {"DorInfo", "dorinfo", "DORINFO1.DEF", {"1"}, {"2", "UserFirstName=NEW"}},
    {"PageStat", "pagestat", "PAGESTAT.RA", {"1"}, {"3"}},
};

std::vector<std::string> Command(const WriteCase& c, const std::string& path, const std::vector<std::string>& values) {
  std::vector<std::string> args = {c.command, path};
  args.insert(args.end(), values.begin(), values.end());
  return args;
}

std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The outcome of rafile run in a child of the test: its exit code and its messages.
struct ChildRun {
  int code = -1;
  std::string err;
};

// Runs rafile in-process in a child, after `prepare` (which may give up with code 99),
// with the messages passed back through a pipe.
template <typename Prepare>
ChildRun RunInChild(const std::vector<std::string>& args, Prepare prepare) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    if (!prepare()) ::_exit(99);
    std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunRafile(views, out, err);
    const std::string text = err.str();
    if (::write(pipe_fds[1], text.data(), text.size()) < 0) ::_exit(98);
    ::_exit(code);
  }
  ::close(pipe_fds[1]);
  ChildRun run;
  char buffer[512];
  for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) run.err.append(buffer, got);
  ::close(pipe_fds[0]);
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.code = WEXITSTATUS(status);
  return run;
}

class WriteFails : public testing::RafileRunner, public ::testing::WithParamInterface<WriteCase> {
 protected:
  // Writes the old file, and what it holds.
  std::string WriteOld() {
    const WriteCase& c = GetParam();
    EXPECT_EQ(Run(Command(c, Path(c.file), c.old_values)), kExitOk) << err_.str();
    return Contents(c.file);
  }
  // After a failed write: the old file as it was and nothing beside it.
  void ExpectUntouched(const std::string& old, const std::string& err, const std::string& reason) {
    const WriteCase& c = GetParam();
    EXPECT_EQ(Contents(c.file), old);
    EXPECT_EQ(Listing(dir_), std::vector<std::string>{c.file}) << "a fresh file was left behind";
    EXPECT_NE(err.find("rafile: cannot write " + Path(c.file) + ": "), std::string::npos) << err;
    EXPECT_NE(err.find(reason), std::string::npos) << err;
    EXPECT_NE(err.find("the file is as it was"), std::string::npos) << err;
  }
};

TEST_P(WriteFails, OnAFullOrBrokenDiskTheOldFileStays) {
  const WriteCase& c = GetParam();
  const std::string old = WriteOld();
  struct Fault {
    platform::FileFaultRule rule;
    const char* reason;
  };
  for (const Fault& fault : {Fault{{FileFault::NoSpace, "", 1}, "No space left on device"},
                             Fault{{FileFault::WriteError, "", 1}, "Input/output error"}}) {
    platform::FaultyFileCalls calls(platform::LinuxFileCalls());
    calls.Add(fault.rule);
    std::vector<std::string> args = Command(c, Path(c.file), c.new_values);
    std::vector<std::string_view> views(args.begin(), args.end());
    err_.str("");
    EXPECT_EQ(RunRafile(views, calls, out_, err_), kExitUsage);
    EXPECT_GT(calls.FailedCalls(), 0);
    ExpectUntouched(old, err_.str(), fault.reason);
  }
}

// The system's own refusal: a process whose files may not grow past one byte, as a full
// disk gives it, sees its write fail with EFBIG.
TEST_P(WriteFails, WhenTheSystemRefusesTheBytesTheOldFileStays) {
  const WriteCase& c = GetParam();
  const std::string old = WriteOld();
  const ChildRun run = RunInChild(Command(c, Path(c.file), c.new_values), [] {
    const struct rlimit one_byte {1, 1};
    return ::signal(SIGXFSZ, SIG_IGN) != SIG_ERR && ::setrlimit(RLIMIT_FSIZE, &one_byte) == 0;
  });
  EXPECT_EQ(run.code, kExitUsage) << run.err;
  ExpectUntouched(old, run.err, "File too large");
}

TEST_P(WriteFails, InAFolderThatCannotBeWrittenTheOldFileStays) {
  const WriteCase& c = GetParam();
  kovi::testing::SharedScratch scratch("rafile-readonly-");
  const fs::path own = dir_;
  dir_ = scratch.Path();
  const std::string old = WriteOld();
  fs::permissions(dir_ / c.file, fs::perms(0666));  // the file itself could be written
  fs::permissions(dir_, fs::perms(0555));
  const ChildRun run = RunInChild(Command(c, Path(c.file), c.new_values), kovi::testing::BecomeUnprivilegedIfRoot);
  fs::permissions(dir_, fs::perms(0755));
  EXPECT_EQ(run.code, kExitUsage) << run.err;
  ExpectUntouched(old, run.err, "Permission denied");
  dir_ = own;  // the scratch folder removes itself
}

TEST_P(WriteFails, AWriteThatWorksKeepsTheModeAndLeavesNothingBeside) {
  const WriteCase& c = GetParam();
  WriteOld();
  fs::permissions(dir_ / c.file, fs::perms(0604));
  const bool root = ::geteuid() == 0;
  constexpr uid_t kOther = kovi::testing::kUnprivilegedUser;
  if (root) {
    ASSERT_EQ(::chown(Path(c.file).c_str(), kOther, kOther), 0);
  }
  ASSERT_EQ(Run(Command(c, Path(c.file), c.new_values)), kExitOk) << err_.str();
  const std::string written = Contents(c.file);
  ASSERT_EQ(Run(Command(c, Path("fresh"), c.new_values)), kExitOk) << err_.str();
  EXPECT_EQ(written, Contents("fresh"));
  struct stat info {};
  ASSERT_EQ(::stat(Path(c.file).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  if (root) {
    EXPECT_EQ(info.st_uid, kOther);
    EXPECT_EQ(info.st_gid, kOther);
  }
  EXPECT_EQ(Listing(dir_), (std::vector<std::string>{c.file, "fresh"}));
}

INSTANTIATE_TEST_SUITE_P(EveryFile, WriteFails, ::testing::ValuesIn(kEveryWrite),
                         [](const auto& p) { return std::string(p.param.name); });

class RafileFiles : public testing::RafileRunner {};

TEST_F(RafileFiles, WhatIsNotARegularFileIsNotReplaced) {
  fs::create_directory(dir_ / "folder");
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  fs::create_symlink(dir_ / "target", dir_ / "link");
  std::ofstream(dir_ / "target") << "kept";
  for (const auto& [name, words] : {std::pair{"folder", "it is a directory"}, std::pair{"fifo", "it is a FIFO"},
                                    std::pair{"link", "it is a symbolic link"}}) {
    EXPECT_EQ(Run({"pagestat", Path(name), "1"}), kExitUsage);
    EXPECT_EQ(err_.str(), "rafile: cannot write " + Path(name) + ": " + words +
                              ", not a regular file; nothing was written\n");
  }
  EXPECT_EQ(Contents("target"), "kept");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
  EXPECT_EQ(Listing(dir_), (std::vector<std::string>{"fifo", "folder", "link", "target"}));
}

TEST_F(RafileFiles, AFileOfNoRecordsIsWrittenEmptyAndShownEmpty) {
  std::ofstream(dir_ / "USERON.BBS") << std::string(214, 'x');
  ASSERT_EQ(Run({"useron", Path("USERON.BBS")}), kExitOk) << err_.str();
  EXPECT_TRUE(fs::exists(dir_ / "USERON.BBS"));
  EXPECT_EQ(Contents("USERON.BBS"), "");
  EXPECT_EQ(Run({"show", Path("USERON.BBS")}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), "");
}

// A file of one record longer than its record, as later versions of the BBS write, is
// read as far as the record.
TEST_F(RafileFiles, AOneRecordFileMayBeLongerThanItsRecord) {
  ASSERT_EQ(Run({"modem", Path("MODEM.RA"), "ErrorFreeSuffix=/ARQ"}), kExitOk);
  std::ofstream(dir_ / "MODEM.RA", std::ios::app | std::ios::binary) << std::string(1287 - 1159, '\x01');
  EXPECT_EQ(Run({"show", Path("MODEM.RA")}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("ErrorFreeSuffix=/ARQ\n"), std::string::npos) << out_.str();
}

// Each refused file: what is put there, and the reason the message gives after its path.
struct Refused {
  const char* name;
  const char* kind;
  void (*make)(const fs::path& path);
  const char* reason;
};

void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

void Resize(const fs::path& path, std::uintmax_t size) {
  std::ofstream(path).close();
  fs::resize_file(path, size);  // sparse: no disk is used for it
}

const Refused kRefused[] = {
    {"Directory", "exitinfo", [](const fs::path& p) { fs::create_directory(p); }, " is a directory, not a regular file"},
    {"Fifo", "useron", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, " is a FIFO, not a regular file"},
    {"LinkToDevZero", "limits", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
     " is a device, not a regular file"},
    {"GigabyteOfOneRecord", "config", [](const fs::path& p) { Resize(p, 1u << 30); },
     " is 1073741824 bytes, more than the 65536 bytes such a file may have"},
    {"GigabyteOfRecords", "language", [](const fs::path& p) { Resize(p, 466u << 21); },
     " is 977272832 bytes, more than the 1048576 bytes such a file may have"},
    {"TooShort", "exitinfo", [](const fs::path& p) { Resize(p, 2362); },
     " is 2362 bytes, not one record of 2363 bytes (EXITINFO.BBS)"},
    {"Missing", "modem", [](const fs::path&) {}, ": No such file or directory"},
};

class ReadRefused : public testing::RafileRunner, public ::testing::WithParamInterface<Refused> {};

TEST_P(ReadRefused, ShowAndDiffSayWhyAndExitWith2) {
  const Refused& c = GetParam();
  c.make(dir_ / "bad");
  ASSERT_EQ(Run({c.kind, Path("good")}), kExitOk) << err_.str();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"show", Path("bad"), c.kind}, {"diff", Path("good"), Path("bad"), c.kind},
        {"diff", Path("bad"), Path("good"), c.kind}}) {
    EXPECT_EQ(Run(args), kExitUsage) << args[0];
    EXPECT_EQ(out_.str(), "");
    const std::string start = std::string(c.name) == "Missing" ? "rafile: cannot read " : "rafile: ";
    EXPECT_EQ(err_.str(), start + Path("bad") + c.reason + "\n");
  }
}

// The program itself on each of them: it ends at once, in little memory, whatever the file.
TEST_P(ReadRefused, TheProgramEndsAtOnceInLittleMemory) {
  const Refused& c = GetParam();
  c.make(dir_ / "bad");
  const std::string program = (fs::path(KOVI_BINARY_DIR) / "tools" / "rafile").string();
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(60);  // only against a hang
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    ::execl(program.c_str(), program.c_str(), "show", Path("bad").c_str(), c.kind, nullptr);
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ASSERT_EQ(::wait4(pid, &status, 0, &usage), pid);
  const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), kExitUsage);
  std::cout << "rafile show " << c.name << ": " << took * 1000 << " ms, peak memory " << usage.ru_maxrss << " KiB\n";
  // Reading such a file whole would take hundreds of MiB; the program itself takes a few.
  EXPECT_LT(usage.ru_maxrss, 32 * 1024);
}

INSTANTIATE_TEST_SUITE_P(EveryKindOfBadFile, ReadRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RafileFiles, AReadErrorNamesTheFile) {
  ASSERT_EQ(Run({"exitinfo", Path("EXITINFO.BBS"), "UserName=Old"}), kExitOk);
  ASSERT_EQ(Run({"exitinfo", Path("other"), "UserName=New"}), kExitOk);
  platform::FaultyFileCalls calls(platform::LinuxFileCalls());
  calls.Add({FileFault::ReadError, "EXITINFO.BBS"});
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"show", Path("EXITINFO.BBS")}, {"diff", Path("other"), Path("EXITINFO.BBS")}}) {
    const std::vector<std::string_view> views(args.begin(), args.end());
    out_.str("");
    err_.str("");
    EXPECT_EQ(RunRafile(views, calls, out_, err_), kExitUsage);
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(err_.str(), "rafile: cannot read " + Path("EXITINFO.BBS") + ": Input/output error\n");
  }
}

}  // namespace
}  // namespace rafile
