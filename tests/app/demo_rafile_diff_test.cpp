// "rafile diff" of the caller's record before and after the demo on the sample BBS, run
// in a real (pseudo-)terminal and answered with Enter: exactly the fields the door changed.
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/wait.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>

#include "kit/session/exit_info.h"
#include "tests/app/demo_terminal_support.h"
#include "tests/harness/file_text.h"
#include "tests/harness/shell_word.h"

namespace {

using namespace std::chrono_literals;
using demo_terminal::Terminal;

// What a command printed on its standard output, and its exit code.
std::string CommandOutput(const std::string& command, int& code) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  char buf[4096];
  for (std::size_t n; pipe && (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  int status = pipe ? pclose(pipe) : -1;
  code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// The names of the fields whose bytes differ between two EXITINFO.BBS images; a numbered
// menu entry counts under the name of its table.
std::set<std::string> ChangedFields(const std::string& a, const std::string& b) {
  std::set<std::string> changed;
  for (const kovi::NamedField& field : kovi::exit_info::kFields) {
    if (a.compare(field.layout.offset, field.layout.width, b, field.layout.offset, field.layout.width) != 0) {
      changed.insert(std::string(field.name));
    }
  }
  return changed;
}

// "rafile diff" of the caller's record before and after the demo shows exactly the fields
// the door changed, each as "Name: OLD -> NEW".
TEST(DemoInTerminal, RafileDiffShowsWhatTheDoorChanged) {
  std::filesystem::path sample =
      std::filesystem::temp_directory_path() / ("norvel-diff-" + std::to_string(std::random_device{}()));
  Terminal term;
  term.Start(KOVI_SOURCE_DIR "/tools/run-sample", KOVI_BINARY_DIR, sample.string());
  ASSERT_TRUE(term.ReadUntil("NORVEL v1.0")) << term.Output();
  // The copy the sample script keeps of the record the BBS handed over.
  std::filesystem::path before = sample / "EXITINFO.BEFORE";
  int code = term.EnterUntilExit();
  ASSERT_EQ(code, 0) << term.Output();

  std::filesystem::path after = sample / "RA" / "EXITINFO.BBS";
  int diff_code = -1;
  using kovi::testing::ShellWord;
  const std::string command = ShellWord(KOVI_BINARY_DIR "/tools/rafile") + " diff " + ShellWord(before.string()) + " " +
                              ShellWord(after.string()) + " exitinfo";
  std::string diff = CommandOutput(command, diff_code);
  EXPECT_EQ(diff_code, 1) << diff;
  std::map<std::string, std::string> shown;
  for (std::size_t at = 0, end; (end = diff.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = diff.substr(at, end - at);
    std::size_t colon = line.find(": ");
    ASSERT_NE(colon, std::string::npos) << line;
    std::string name = line.substr(0, colon);
    shown[name.substr(0, name.find('.'))] = line.substr(colon + 2);
  }
  std::set<std::string> names;
  for (const auto& [name, change] : shown) names.insert(name);
  EXPECT_EQ(names, ChangedFields(kovi::testing::FileText(before), kovi::testing::FileText(after))) << diff;
  // Enter on everything: the rules accepted (START_FLAG A1 cleared), the caller stays
  // visible (NORMAL_FLAG B1 set, NORMAL_LEVEL 20 given).
  EXPECT_EQ(shown["UserFlags"], "A1 -> B1") << diff;
  EXPECT_EQ(shown["UserSecurity"], "10 -> 20") << diff;
  std::filesystem::remove_all(sample);
}

}  // namespace
