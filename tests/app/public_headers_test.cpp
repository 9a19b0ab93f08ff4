// The doors are written against the kit's public headers alone: norvel's sources include
// the standard library, <kovi/...>, its own app/ headers and the generated version
// header; the example door's the standard library, <kovi/...> and its own headers beside
// them. Nothing else of the tree (the installed kit has its own headers too, so a build
// against it would not catch one).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::regex kNorvelIncludes(R"(<[a-z_]+>|<kovi/[a-z_]+\.h>|"app/[a-z_]+\.h"|"norvel_version\.h")");
const std::regex kExampleIncludes(R"(<[a-z_]+>|<kovi/[a-z_]+\.h>|<(fcntl|poll|signal|unistd)\.h>|<sys/[a-z]+\.h>|"[a-z_]+\.h")");

bool Allowed(const std::string& target, const std::regex& allowed = kNorvelIncludes) {
  return std::regex_match(target, allowed);
}

// The include lines of the sources in and below `dir` that `allowed` does not allow.
std::vector<std::string> Offending(const fs::path& dir, const std::regex& allowed) {
  std::vector<std::string> offending;
  int sources = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    ++sources;
    std::ifstream in(entry.path());
    static const std::regex kInclude(R"(^\s*#\s*include\s*(\S+))");
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
      if (std::regex_search(line, m, kInclude) && !Allowed(m[1], allowed)) {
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
  EXPECT_FALSE(Allowed("\"kit/session/door_state.h\""));
  EXPECT_FALSE(Allowed("<kit/input/keys.h>"));
  EXPECT_FALSE(Allowed("\"platform/real/real_platform.h\""));
  EXPECT_FALSE(Allowed("<kovi/../kit/util/text.h>"));
  EXPECT_TRUE(Allowed("\"wall.h\"", kExampleIncludes));
  EXPECT_FALSE(Allowed("\"kit/input/keys.h\"", kExampleIncludes));
  EXPECT_FALSE(Allowed("<platform/dos_files.h>", kExampleIncludes));
}

}  // namespace
