// The doors are written against the kit's public headers alone: norvel's sources include
// the standard library, <kovi/...>, its own app/ headers and the generated version
// header; the example doors' the standard library, <kovi/...>, their own headers beside
// them and, in their tests, GoogleTest and the system's headers. Nothing else of the tree (the installed kit has its own headers too, so a build
// against it would not catch one).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kName = "abcdefghijklmnopqrstuvwxyz_";

// One allowed form of include target: `prefix`, a name of `chars` and `suffix`; with no
// chars, exactly `prefix` and `suffix` together.
struct IncludeForm {
  std::string_view prefix;
  std::string_view chars;
  std::string_view suffix;
};

constexpr IncludeForm kNorvelIncludes[] = {
    {"<", kName, ">"},
    {"<kovi/", kName, ".h>"},
    {"\"app/", kName, ".h\""},
    {"\"norvel_version.h\"", {}, {}},
};
constexpr IncludeForm kExampleIncludes[] = {
    {"<", kName, ">"},
    {"<kovi/", kName, ".h>"},
    {"<gtest/gtest.h>", {}, {}},
    {"<fcntl.h>", {}, {}},
    {"<poll.h>", {}, {}},
    {"<signal.h>", {}, {}},
    {"<unistd.h>", {}, {}},
    {"<sys/", kLetters, ".h>"},
    {"\"", kName, ".h\""},
};

bool Matches(std::string_view target, const IncludeForm& form) {
  if (form.chars.empty()) return target.size() == form.prefix.size() + form.suffix.size() &&
                                 target.starts_with(form.prefix) && target.ends_with(form.suffix);
  if (target.size() <= form.prefix.size() + form.suffix.size()) return false;
  if (!target.starts_with(form.prefix) || !target.ends_with(form.suffix)) return false;
  auto name = target.substr(form.prefix.size(), target.size() - form.prefix.size() - form.suffix.size());
  return name.find_first_not_of(form.chars) == std::string_view::npos;
}

bool Allowed(std::string_view target, std::span<const IncludeForm> allowed = kNorvelIncludes) {
  return std::ranges::any_of(allowed, [&](const IncludeForm& form) { return Matches(target, form); });
}

// The target of an include line ("#include <x>", spaces allowed around the '#'), or
// nothing for any other line.
std::string_view IncludeTarget(std::string_view line) {
  constexpr std::string_view kSpace = " \t";
  auto skip_space = [&] { line.remove_prefix(std::min(line.find_first_not_of(kSpace), line.size())); };
  skip_space();
  if (!line.starts_with('#')) return {};
  line.remove_prefix(1);
  skip_space();
  if (!line.starts_with("include")) return {};
  line.remove_prefix(7);
  skip_space();
  return line.substr(0, line.find_first_of(kSpace));
}

// The include lines of the sources in and below `dir` that `allowed` does not allow.
std::vector<std::string> Offending(const fs::path& dir, std::span<const IncludeForm> allowed) {
  std::vector<std::string> offending;
  int sources = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    ++sources;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      auto target = IncludeTarget(line);
      if (!target.empty() && !Allowed(target, allowed)) {
        offending.push_back(entry.path().filename().string() + ": " + line);
      }
    }
  }
  EXPECT_GT(sources, 0) << dir;
  return offending;
}

TEST(PublicHeaders, TheDoorsIncludeNothingOfTheKitButThePublicHeaders) {
  const fs::path source(KOVI_SOURCE_DIR);
  EXPECT_EQ(Offending(source / "app", kNorvelIncludes), std::vector<std::string>{});
  EXPECT_EQ(Offending(source / "examples", kExampleIncludes), std::vector<std::string>{});
}

TEST(PublicHeaders, TheCheckCatchesAnInternalInclude) {
  EXPECT_TRUE(Allowed("<kovi/session.h>"));
  EXPECT_TRUE(Allowed("<string_view>"));
  EXPECT_TRUE(Allowed("\"app/lightbar.h\""));
  EXPECT_TRUE(Allowed("\"norvel_version.h\""));
  EXPECT_FALSE(Allowed("\"kit/session/door_state.h\""));
  EXPECT_FALSE(Allowed("<kit/input/keys.h>"));
  EXPECT_FALSE(Allowed("\"platform/real/real_platform.h\""));
  EXPECT_FALSE(Allowed("<kovi/../kit/util/text.h>"));
  EXPECT_FALSE(Allowed("<kovi/.h>"));
  EXPECT_TRUE(Allowed("\"wall.h\"", kExampleIncludes));
  EXPECT_TRUE(Allowed("<sys/socket.h>", kExampleIncludes));
  EXPECT_FALSE(Allowed("<sys/../x.h>", kExampleIncludes));
  EXPECT_FALSE(Allowed("\"kit/input/keys.h\"", kExampleIncludes));
  EXPECT_FALSE(Allowed("<platform/dos_files.h>", kExampleIncludes));
}

TEST(PublicHeaders, IncludeLinesAreFoundWithTheirSpacing) {
  EXPECT_EQ(IncludeTarget("#include <string>"), "<string>");
  EXPECT_EQ(IncludeTarget("  #  include\t\"app/x.h\"  // why"), "\"app/x.h\"");
  EXPECT_EQ(IncludeTarget("#include<string>"), "<string>");
  EXPECT_EQ(IncludeTarget("// #include <string>"), "");
  EXPECT_EQ(IncludeTarget("#define include"), "");
}

}  // namespace
