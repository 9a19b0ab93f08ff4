// The door is written against the kit's public headers alone, as any other door is: its
// sources include the standard library, <kovi/...>, its own app/ headers and the
// generated version header, and nothing else of the tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool Allowed(const std::string& target) {
  static const std::regex kAllowed(R"(<[a-z_]+>|<kovi/[a-z_]+\.h>|"app/[a-z_]+\.h"|"norvel_version\.h")");
  return std::regex_match(target, kAllowed);
}

TEST(PublicHeaders, TheDoorIncludesNothingOfTheKitButThePublicHeaders) {
  std::vector<std::string> offending;
  int sources = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(KOVI_SOURCE_DIR) / "app")) {
    auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    ++sources;
    std::ifstream in(entry.path());
    static const std::regex kInclude(R"(^\s*#\s*include\s*(\S+))");
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
      if (std::regex_search(line, m, kInclude) && !Allowed(m[1])) {
        offending.push_back(entry.path().filename().string() + ": " + line);
      }
    }
  }
  EXPECT_GT(sources, 0);
  EXPECT_TRUE(offending.empty()) << ::testing::PrintToString(offending);
}

TEST(PublicHeaders, TheCheckCatchesAnInternalInclude) {
  EXPECT_TRUE(Allowed("<kovi/session.h>"));
  EXPECT_TRUE(Allowed("<string_view>"));
  EXPECT_TRUE(Allowed("\"app/lightbar.h\""));
  EXPECT_FALSE(Allowed("\"kit/session/door_state.h\""));
  EXPECT_FALSE(Allowed("<kit/input/keys.h>"));
  EXPECT_FALSE(Allowed("\"platform/real/real_platform.h\""));
  EXPECT_FALSE(Allowed("<kovi/../kit/util/text.h>"));
}

}  // namespace
