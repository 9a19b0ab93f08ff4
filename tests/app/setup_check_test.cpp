// norvel --check, the real program run as a sysop would run it on the sample BBS (made by
// sample/make-sample-bbs, the door installed beside it as tools/run-sample installs it,
// drive C mapped): every item found on the BBS as made; each fault a sysop is likely to
// make named, with a non-zero exit; and in every case no file under the BBS changed,
// created or removed (bytes, the list of entries and their modification times).
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/harness/bbs_on_disk.h"
#include "tests/harness/file_text.h"
#include "tests/harness/shell_word.h"

namespace {

namespace fs = std::filesystem;
using kovi::testing::FileText;
using kovi::testing::ShellWord;

// Everything of an entry a write, a new file or a lock file would change.
struct Entry {
  fs::file_type type;
  std::string bytes;  // a file's contents, a link's target
  long long mtime_ns;
  bool operator==(const Entry&) const = default;
};

std::map<std::string, Entry> Snapshot(const fs::path& root) {
  std::map<std::string, Entry> entries;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    struct stat st {};
    EXPECT_EQ(::lstat(e.path().c_str(), &st), 0) << e.path();
    Entry entry{e.symlink_status().type(), {}, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    if (entry.type == fs::file_type::regular) entry.bytes = FileText(e.path());
    if (entry.type == fs::file_type::symlink) entry.bytes = fs::read_symlink(e.path()).string();
    entries[fs::relative(e.path(), root).string()] = entry;
  }
  return entries;
}

// The sample BBS of the demo: drive C is `root`, the door in C:\DOORS\NORVEL.
class SampleBbs {
 public:
  SampleBbs() : root_(kovi::testing::FreshPath("norvel-check-")) {
    const std::string make = ShellWord(KOVI_SOURCE_DIR "/sample/make-sample-bbs") + " " +
                             ShellWord(KOVI_BINARY_DIR "/tools/rafile") + " " + ShellWord(root_.string()) + " >/dev/null";
    EXPECT_EQ(std::system(make.c_str()), 0) << make;
    fs::create_directories(DoorDir());
    for (const fs::directory_entry& f : fs::directory_iterator(KOVI_SOURCE_DIR "/sample/door"))
      fs::copy_file(f.path(), DoorDir() / f.path().filename());
    fs::create_symlink(KOVI_BINARY_DIR "/norvel", DoorDir() / "norvel");
  }
  ~SampleBbs() { fs::remove_all(root_); }
  SampleBbs(const SampleBbs&) = delete;
  SampleBbs& operator=(const SampleBbs&) = delete;

  fs::path Root() const { return root_; }
  fs::path SystemDir() const { return root_ / "RA"; }
  fs::path DoorDir() const { return root_ / "DOORS" / "NORVEL"; }

  // `norvel --check` started in the system directory with only `env` (and PATH) set; its
  // standard output, and its exit code in `code`.
  // With `output` the report goes there instead.
  std::string Check(const std::vector<std::string>& env, int& code, const std::string& output = {}) const {
    std::string command = "cd " + ShellWord(SystemDir().string()) + " && exec env -i PATH=/usr/bin:/bin";
    for (const std::string& setting : env) command += " " + ShellWord(setting);
    command += " " + ShellWord((DoorDir() / "norvel").string()) + " --check 2>&1";
    if (!output.empty()) command += " >" + ShellWord(output);
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buf[4096];
    for (std::size_t n; pipe && (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    const int status = pipe ? pclose(pipe) : -1;
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
  }

 private:
  fs::path root_;
};

void WriteText(const fs::path& path, const std::string& text, std::ios::openmode mode = std::ios::trunc) {
  std::ofstream(path, std::ios::binary | std::ios::out | mode) << text;
}

struct CheckCase {
  const char* name;
  std::function<void(const SampleBbs&, std::vector<std::string>& env)> set_up;
  int exit_code;
  std::vector<std::string> lines;  // each the start of a line of the report
};

TEST(SetUpCheck, NamesEveryItemOrItsProblemAndChangesNoFile) {
  const std::vector<CheckCase> cases = {
      {"the sample BBS as made", [](const SampleBbs&, std::vector<std::string>&) {}, 0,
       {"found    drive C: ", "found    line: none: a local session", "found    console: none",
        "found    BBS: Remote Access (CONFIG.RA in the start directory)", "found    CONFIG.RA: ",
        "found    MODEM.RA: ", "found    LIMITS.RA: ", "found    EXITINFO.BBS: C:\\RA\\EXITINFO.BBS",
        "found    DORINFO1.DEF: ", "found    Language.Ra: ", "found    language 1 .RAL: C:\\RA\\ENGLISH.RAL",
        "found    norvel.cfg: ", "found    norvel.ans: ", "found    ask1.ans: ", "found    ask2.ans: ",
        "found    NORVEL.TXT: ", "All is ready for the first caller."}},
      {"a console socket, a TCP line",
       [](const SampleBbs& bbs, std::vector<std::string>& env) {
         env.push_back("KOVI_CONSOLE=socket:" + (bbs.SystemDir() / "node1.sock").string());
         env.push_back("KOVI_LINE=tcp:127.0.0.1:9,telnet");
       },
       0,
       {"found    line: tcp:127.0.0.1:9,telnet (KOVI_LINE) not opened by the check", "found    console: socket:",
        "All is ready for the first caller."}},
      {"drive C not mapped", [](const SampleBbs&, std::vector<std::string>& env) { env.erase(env.begin()); }, 1,
       {"error    drive C: RA=C:\\RA", "error    drive C: CONFIG.RA's SystemPath is C:\\RA\\",
        "error    drive C: CONFIG.RA's LogPath is C:\\RA\\RA.LOG", "error    EXITINFO.BBS: cannot be read",
        "The door would not run as set up: see the errors above."}},
      {"drive C mapped to a folder that is not there",
       [](const SampleBbs& bbs, std::vector<std::string>& env) {
         env.front() = "KOVI_DRIVE_C=" + (bbs.Root() / "gone").string();
       },
       1, {"error    drive C: KOVI_DRIVE_C=", "error    EXITINFO.BBS: cannot be read"}},
      {"norvel.cfg with an unknown setting and a line without '='",
       [](const SampleBbs& bbs, std::vector<std::string>&) {
         WriteText(bbs.DoorDir() / "norvel.cfg", "MENU_X_POS = 3\r\nMENU_COLOUR = 7\r\n; fine\r\nBAR_1 Yes\r\nBAR_2 = No\r\n");
       },
       1,
       {"error    norvel.cfg: UnKnown identifier 'MENU_COLOUR' in line 2",
        "error    norvel.cfg: Missing '=' in line 4", "found    NORVEL.TXT: "}},
      {"the rules file missing", [](const SampleBbs& bbs, std::vector<std::string>&) { fs::remove(bbs.DoorDir() / "NORVEL.TXT"); },
       1, {"found    norvel.cfg: ", "error    NORVEL.TXT: not found"}},
      {"a DOOR32.SYS of an unknown comm type",
       [](const SampleBbs& bbs, std::vector<std::string>&) { WriteText(bbs.SystemDir() / "DOOR32.SYS", "7\r\n5\r\n38400\r\n"); },
       1, {"error    settings: ", "error    DOOR32.SYS: ", "found    CONFIG.RA: "}},
      {"a DOOR32.SYS handing over socket 5",
       [](const SampleBbs& bbs, std::vector<std::string>&) {
         WriteText(bbs.SystemDir() / "DOOR32.SYS", "2\r\n5\r\n38400\r\nBBS\r\n1\r\nAnna\r\nanna\r\n20\r\n9\r\n1\r\n1\r\n");
       },
       0, {"found    line: fd:5,telnet (from ", "found    DOOR32.SYS: ", "All is ready for the first caller."}},
      {"KOVI_DROP_FILE naming no source",
       [](const SampleBbs&, std::vector<std::string>& env) { env.push_back("KOVI_DROP_FILE=wildcat"); }, 1,
       {"error    KOVI_DROP_FILE: \"wildcat\" is not valid"}},
      {"no BBS to be found", [](const SampleBbs& bbs, std::vector<std::string>& env) {
         fs::remove(bbs.SystemDir() / "CONFIG.RA");
         fs::remove(bbs.SystemDir() / "DORINFO1.DEF");
         env.pop_back();  // RA
       },
       1, {"error    BBS: none found", "found    NORVEL.TXT: "}},
      {"only another BBS's drop file",
       [](const SampleBbs& bbs, std::vector<std::string>&) { fs::remove(bbs.SystemDir() / "CONFIG.RA"); }, 1,
       {"found    BBS: DORINFO1.DEF of another BBS", "found    DORINFO1.DEF: ", "error    norvel: needs Remote Access"}},
      {"the optional files missing: warnings only",
       [](const SampleBbs& bbs, std::vector<std::string>&) {
         fs::remove(bbs.SystemDir() / "LIMITS.RA");
         fs::remove(bbs.SystemDir() / "LANGUAGE.RA");
       },
       0, {"warning  LIMITS.RA: not found", "warning  Language.Ra: not found", "All is ready for the first caller."}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    SampleBbs bbs;
    std::vector<std::string> env = {"KOVI_DRIVE_C=" + bbs.Root().string(), "RA=C:\\RA"};
    c.set_up(bbs, env);
    const auto before = Snapshot(bbs.Root());
    int code = -1;
    const std::string out = bbs.Check(env, code);
    EXPECT_EQ(code, c.exit_code) << out;
    for (const std::string& start : c.lines) EXPECT_NE(out.find("\n" + start), std::string::npos) << start << "\n" << out;
    // The sample as made has nothing to warn of: every item is found.
    if (&c == &cases.front()) {
      EXPECT_EQ(out.find("\nwarning"), std::string::npos) << out;
    }
    if (c.exit_code == 0) {
      EXPECT_EQ(out.find("\nerror"), std::string::npos) << out;
    }
    // Paths as long as the test's fit too: a long text goes on under the item.
    for (std::size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
      EXPECT_LE(end - at, 80u) << out.substr(at, end - at);
    }
    EXPECT_EQ(Snapshot(bbs.Root()), before) << out;
  }
}

// A report that cannot be written is no report: the check says so with its own code.
TEST(SetUpCheck, ExitsTwoWhenItsReportCannotBeWritten) {
  SampleBbs bbs;
  int code = -1;
  bbs.Check({"KOVI_DRIVE_C=" + bbs.Root().string(), "RA=C:\\RA"}, code, "/dev/full");
  EXPECT_EQ(code, 2);
}

}  // namespace
