// The README's list of settings is the program's own table, word for word.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/real/settings.h"

namespace {

TEST(Readme, ListsEverySettingAsTheProgramKnowsIt) {
  std::ifstream in(KOVI_SOURCE_DIR "/README.md");
  std::stringstream text;
  text << in.rdbuf();
  std::string readme = text.str();
  auto begin = readme.find("<!-- settings -->\n```\n");
  auto end = readme.find("```\n<!-- /settings -->");
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  begin += std::string("<!-- settings -->\n```\n").size();
  EXPECT_EQ(readme.substr(begin, end - begin), platform::FormatSettingsHelp());
}

}  // namespace
