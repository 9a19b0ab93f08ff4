// Each program's manual page and --help name every row of the program's own list (its
// options, commands, settings and exit codes, the list its command line is read through),
// and name no option besides; every line of --help fits 80 columns. An option added to a
// program without its page or its help fails here.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/real/settings.h"
#include "tools/rafile/cli.h"
#include "tools/viewer/viewer_options.h"

namespace {

namespace fs = std::filesystem;
using platform::InterfaceItem;
using platform::InterfaceKind;

// Holds three sources against each other for each program: the item list compiled into this test,
// the manual page in the source tree, and the --help text that the built program prints.
// Programs() ties each list to its binary and page, PageOf and HelpOf fetch the two texts, and
// TagWords, HasWord and ExitParagraph narrow them to where a name has to stand. One test goes from
// the list to the texts, the next from the texts back to the list, and the last looks at the
// help's layout alone.
struct Program {
  const char* name;
  const char* binary;  // under the build directory
  const char* page;    // under man/
  std::vector<InterfaceItem> items;
};

// The door's lists: its options, the platform's settings (the drives' row names its first
// and last letter) and the BBS's variables, its exit codes.
std::vector<InterfaceItem> DoorInterface() {
  std::vector<InterfaceItem> items;
  for (const norvel::DoorOptionRow& row : norvel::kDoorOptions) items.push_back({InterfaceKind::Option, row.name});
  for (const platform::SettingInfo& setting : platform::kSettings) {
    std::string_view names = setting.name;
    while (!names.empty()) {
      const std::size_t end = names.find(' ');
      const std::string_view word = names.substr(0, end);
      if (word.starts_with("KOVI_")) items.push_back({InterfaceKind::Setting, word});
      // Without the npos case, end + 1 would wrap to 0 and the last word would come round for
      // ever.
      names = end == std::string_view::npos ? std::string_view() : names.substr(end + 1);
    }
  }
  for (std::string_view name : norvel::kBbsVariables) items.push_back({InterfaceKind::Setting, name});
  for (std::string_view code : norvel::kDoorExitCodes) items.push_back({InterfaceKind::ExitCode, code});
  return items;
}

std::vector<Program> Programs() {
  return {
      {"norvel", "norvel", "norvel.1", DoorInterface()},
      {"rafile", "tools/rafile", "rafile.1", rafile::RafileInterface()},
      {"kovi-view", "tools/kovi-view", "kovi-view.1", norvel::viewer::ViewerInterface()},
  };
}

std::string HelpOf(const Program& program) {
  const std::string command = (fs::path(KOVI_BINARY_DIR) / program.binary).string() + " --help";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  // pclose gives a wait status, not the exit code. A failed check here counts against the calling
  // test, and the text read so far is still returned.
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  return text;
}

// `from` must not be empty, as it would be found at the same place without end. The search goes on
// after each replacement, so `to` may contain `from`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The page's text with the escapes that split or mark words taken out.
std::string PageOf(const Program& program) {
  std::ifstream in(fs::path(KOVI_SOURCE_DIR) / "man" / program.page);
  std::stringstream text;
  text << in.rdbuf();
  std::string page = text.str();
  // With this and the next step, \fB\-\-help\fR becomes --help. Both tests look for plain dashes,
  // so an option left escaped would be missed.
  page = Replaced(page, "\\-", "-");
  for (const char* mark : {"\\fB", "\\fI", "\\fR", "\\fP", "\\&", "\\c", "\\|"}) page = Replaced(page, mark, "");
  return page;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The words of the tags (the line after each .TP) in the page's section `title`, without
// the font macro that starts them.
std::set<std::string> TagWords(const std::string& page, const std::string& title) {
  std::set<std::string> words;
  bool in_section = false, tag_next = false;
  for (const std::string& line : Lines(page)) {
    if (line.starts_with(".SH ")) {
      // A title may stand bare or in quotes, as .SH "EXIT STATUS" does. Any other .SH line ends
      // the section.
      in_section = line == ".SH " + title || line == ".SH \"" + title + "\"";
      continue;
    }
    if (!in_section) continue;
    if (line == ".TP") {
      tag_next = true;
      continue;
    }
    if (!tag_next) continue;
    tag_next = false;
    std::string tag = line;
    // After PageOf a tag may read .BR -h ", " --help; dropping the macro and blanking the
    // punctuation leaves -h and --help. A macro with nothing after it gives an empty tag, through
    // the min.
    if (tag.starts_with(".")) tag = tag.substr(std::min(tag.find(' '), tag.size()));
    for (char& c : tag) {
      if (c == '"' || c == ',' || c == '[' || c == ']' || c == '|' || c == '(' || c == ')') c = ' ';
    }
    std::istringstream in(tag);
    for (std::string word; in >> word;) words.insert(word);
  }
  return words;
}

// The hyphen counts as part of a word, so -h is not found inside --help. The cast is needed
// because isalnum is undefined for negative values other than EOF.
bool WordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

// Whether `text` holds `word` with no word character on either side.
bool HasWord(const std::string& text, const std::string& word) {
  // A hit inside a longer word does not end the search: in "--help, -h" the word -h is turned down
  // at 1 and accepted at 8.
  for (std::size_t at = 0; (at = text.find(word, at)) != std::string::npos; ++at) {
    const bool starts = at == 0 || !WordChar(text[at - 1]);
    const std::size_t end = at + word.size();
    if (starts && (end == text.size() || !WordChar(text[end]))) return true;
  }
  return false;
}

// The paragraph of --help that starts with "Exit codes:".
std::string ExitParagraph(const std::string& help) {
  const std::size_t start = help.find("Exit codes:");
  if (start == std::string::npos) return {};
  // When no blank line follows, npos - start is still at least the length left, so substr takes
  // the rest of the text.
  return help.substr(start, help.find("\n\n", start) - start);
}

const char* Section(InterfaceKind kind) {
  switch (kind) {
    case InterfaceKind::Option:
      return "OPTIONS";
    case InterfaceKind::Command:
      return "COMMANDS";
    case InterfaceKind::Setting:
      return "ENVIRONMENT";
    case InterfaceKind::ExitCode:
      return "EXIT STATUS";
  }
  return "";
}

TEST(ProgramPages, PageAndHelpNameEveryOptionCommandSettingAndExitCode) {
  for (const Program& program : Programs()) {
    SCOPED_TRACE(program.name);
    const std::string page = PageOf(program), help = HelpOf(program);
    ASSERT_FALSE(page.empty());
    ASSERT_FALSE(help.empty());
    // An empty list would let the loop below pass without checking anything.
    EXPECT_FALSE(program.items.empty());
    for (const InterfaceItem& item : program.items) {
      const std::string name(item.name);
      EXPECT_TRUE(TagWords(page, Section(item.kind)).contains(name))
          << program.page << " has no entry for " << name << " under " << Section(item.kind);
      switch (item.kind) {
        case InterfaceKind::Option:
        case InterfaceKind::Setting:
          EXPECT_TRUE(HasWord(help, name)) << "--help does not name " << name;
          break;
        case InterfaceKind::Command:
          // A command name can be an ordinary word, so the help must show it after the program's
          // name, as in "rafile show".
          EXPECT_TRUE(HasWord(help, std::string(program.name) + " " + name)) << "--help does not name " << name;
          break;
        case InterfaceKind::ExitCode:
          EXPECT_TRUE(HasWord(ExitParagraph(help), name)) << "--help's exit codes do not name " << name;
          break;
      }
    }
  }
}

TEST(ProgramPages, PageAndHelpNameNoOtherOption) {
  for (const Program& program : Programs()) {
    SCOPED_TRACE(program.name);
    std::set<std::string> options;
    for (const InterfaceItem& item : program.items) {
      if (item.kind == InterfaceKind::Option) options.insert(std::string(item.name));
    }
    const std::string page = PageOf(program), help = HelpOf(program);
    for (const std::string& word : TagWords(page, "OPTIONS")) {
      // Tags without a dash, such as operands, are left out of this check.
      if (word.starts_with("-")) {
        EXPECT_TRUE(options.contains(word)) << program.page << " describes " << word;
      }
    }
    // Here the whole page is searched, not just OPTIONS, so a long option named in passing must be
    // on the list too.
    for (const auto& [text, where] : {std::pair{page, program.page}, std::pair{help, "--help"}}) {
      for (std::size_t at = 0; (at = text.find("--", at)) != std::string::npos;) {
        std::size_t end = at + 2;
        while (end < text.size() && WordChar(text[end])) ++end;
        const std::string word = text.substr(at, end - at);
        // A bare -- is no option name, and one after a word character is part of something longer.
        // In --size=N the word ends before the equals sign.
        if (word.size() > 2 && (at == 0 || !WordChar(text[at - 1]))) {
          EXPECT_TRUE(options.contains(word)) << where << " names " << word << ", which is no option";
        }
        at = end;
      }
    }
  }
}

TEST(ProgramPages, HelpFitsEightyColumns) {
  for (const Program& program : Programs()) {
    SCOPED_TRACE(program.name);
    for (const std::string& line : Lines(HelpOf(program))) {
      EXPECT_LE(line.size(), 80u) << line;
      // Tabs and bytes above ASCII fail here, which is what lets the byte count above stand for
      // columns.
      for (char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "not printable ASCII: " << line;
    }
  }
}

}  // namespace
