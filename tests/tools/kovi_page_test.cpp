// kovi(7), the door authors' page, names every public header of the kit and every setting
// of the platform's own table, so that a header or setting added without its page shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/real/settings.h"

namespace {

namespace fs = std::filesystem;

std::string Page() {
  std::ifstream in(KOVI_SOURCE_DIR "/man/kovi.7");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(KoviPage, NamesEveryPublicHeader) {
  const std::string page = Page();
  ASSERT_FALSE(page.empty());
  int headers = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(KOVI_SOURCE_DIR) / "kit" / "include" / "kovi")) {
    if (entry.path().extension() != ".h") continue;
    ++headers;
    const std::string name = "kovi/" + entry.path().filename().string();
    EXPECT_NE(page.find(".B " + name + "\n"), std::string::npos) << "kovi(7) has no entry for <" << name << ">";
  }
  EXPECT_GT(headers, 0);
}

TEST(KoviPage, NamesEverySetting) {
  const std::string page = Page();
  for (const platform::SettingInfo& s : platform::kSettings) {
    // The drives' entry names its first and last setting.
    std::istringstream words{std::string(s.name)};
    for (std::string word; words >> word;) {
      if (word.starts_with("KOVI_")) {
        EXPECT_NE(page.find(word), std::string::npos) << "kovi(7) does not name " << word;
      }
    }
  }
}

}  // namespace
