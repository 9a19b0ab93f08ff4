// Language texts read from a .RAL file, with colour codes, key prompts and the fallback to
// the built-in defaults.
#include "kit/files/lang_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "kit/files/date_format.h"
#include "kit/files/lang_defaults.h"
#include "kit/session/door_state.h"
#include "platform/sim/sim_platform.h"
#include "tests/kit/files/temp_dir.h"

namespace kovi {
namespace {

struct RalEntry {
  std::uint8_t colour = 0;
  std::string chars;
};

// An index word w stands for offset w - (w div 256); the smallest w for an offset.
std::uint16_t EncodePosition(std::size_t offset) {
  std::size_t w = offset;
  while (w - w / 256 < offset) ++w;
  return static_cast<std::uint16_t>(w);
}

void PutWord(std::string& s, std::size_t at, std::uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

// A .RAL file of `count` texts; numbers not given are empty texts. `gap` bytes lie between
// the index and the first text, so that positions above 255 are exercised.
std::string BuildRal(std::uint16_t count, const std::map<std::uint16_t, RalEntry>& texts,
                     std::size_t gap = 600) {
  std::string file(2 + 2 * std::size_t{count} + gap, '\0');
  PutWord(file, 0, count);
  for (std::uint16_t k = 1; k <= count; ++k) {
    PutWord(file, 2 * std::size_t{k}, EncodePosition(file.size()));
    auto it = texts.find(k);
    RalEntry e = it == texts.end() ? RalEntry{} : it->second;
    file += static_cast<char>(e.colour);
    file += e.chars;
  }
  return file;
}

class LangText : public ::testing::Test {
 protected:
  void SetUp() override { ResetDoorState(sim_); }
  void TearDown() override { Door().RalFile.Close(); }

  void UseRal(const std::string& bytes, std::uint16_t count) {
    Door().RalFile.Close();
    dir_.Write("TEST.RAL", bytes);
    auto opened = Host().Files().Open(dir_ / "TEST.RAL",
                                      platform::open_mode::kRead | platform::open_mode::kDenyWrite);
    ASSERT_TRUE(opened.ok());
    Door().RalFile = std::move(opened.file);
    Door().RalCount = count;
  }
  void UseStandardRal() {
    using namespace std::string_literals;
    UseRal(BuildRal(70, {
                            {1, {14, "Ja Ja"}},
                            {2, {0, "Nein"}},
                            {5, {14, "YN= Weiter? [Ja/nein/=]\xFF\0"s}},
                            {6, {12, "ABC\xFF"}},
                            {7, {0, std::string(300, 'x')}},
                            {37, {0x1F, "\0\xFF\0"s}},
                            {40, {7, "Minuten\0\0"s}},
                            {70, {3, "Ende"}},
                        }),
           70);
  }

  testing::TempDir dir_;
  platform::SimPlatform sim_{dir_.path().string()};
};

struct TextCase {
  std::uint16_t number;
  std::string_view text;
};

TEST_F(LangText, WithoutAFileEveryNumberGivesItsDefault) {
  EXPECT_EQ(GetLangText(68), "YN= Continue? [Yes/no/=]");
  EXPECT_EQ(GetLangText(117), "ON ");
  EXPECT_EQ(GetLangText(0), "");
  EXPECT_EQ(GetLangText(72), "");
}

TEST_F(LangText, FileTextsCarryTheirColourAsADisplayCode) {
  UseStandardRal();
  constexpr std::array<TextCase, 11> cases{{
      {1, "`A14:Ja Ja"},                    // colour in front of an ordinary text
      {2, "Nein"},                          // colour 0: no code
      {5, "YN= `A14:Weiter? [Ja/nein/=]"},  // key prompt: code after the first space
      {6, "`A12:ABC"},                      // key prompt without a space: code in front
      {37, "Sorry, but your access to this system has been suspended by the sysop."},
      {40, "`A7:Minuten"},                  // trailing filler dropped
      {64, "Sorry, daily time limit exceeded -- call back tomorrow."},  // empty text
      {70, "`A3:Ende"},                     // the last text runs to the end of the file
      {0, ""},
      {72, ""},                             // beyond the file, no default
      {98, "Choose a user (enter the line number): "},  // beyond the file, default
  }};
  for (const auto& c : cases) EXPECT_EQ(GetLangText(c.number), c.text) << c.number;
  EXPECT_EQ(GetLangText(7).view(), std::string(255, 'x'));
}

TEST_F(LangText, ColourTextsOffLeavesTheTextsPlain) {
  UseStandardRal();
  Door().ColourTexts = false;
  EXPECT_EQ(GetLangText(1), "Ja Ja");
  EXPECT_EQ(GetLangText(5), "YN= Weiter? [Ja/nein/=]");
}

TEST_F(LangText, AnUnreadableEntryGivesTheEmptyText) {
  std::string ral = BuildRal(70, {{68, {0, "Weiter?"}}});
  PutWord(ral, 2 * 68, EncodePosition(ral.size() + 50));  // text 68 starts past the end
  UseRal(ral, 70);
  EXPECT_EQ(GetLangText(68), "");
  EXPECT_EQ(GetLangText(67), "");  // it would end past the end of the file
  EXPECT_EQ(GetLangText(69), "Sysop breaking in for a chat:");  // untouched, empty: default

  // A file cut short inside its index: no text can be read, not even a default.
  UseRal(ral.substr(0, 20), 70);
  EXPECT_EQ(GetLangText(40), "");
  EXPECT_EQ(GetLangText(1), "");  // its index entry is there, its text is not
}

// Each text is read whole wherever it lies and whatever its length (none to the 255 a text
// holds), in any order, and from the file as it is at the time of asking.
TEST_F(LangText, EveryTextIsReadWholeAtAnyLengthAndPlaceFromTheFileAsItIsNow) {
  constexpr std::uint16_t kCount = 320;  // about 40 KB of texts, across many blocks
  std::map<std::uint16_t, RalEntry> texts;
  auto text_of = [](std::uint16_t n) { return std::string(n % 256, static_cast<char>('a' + n % 26)); };
  for (std::uint16_t n = 1; n <= kCount; ++n) texts[n] = {0, text_of(n)};
  const std::string ral = BuildRal(kCount, texts, 4000);
  UseRal(ral, kCount);
  for (std::uint16_t n : {std::uint16_t{kCount}, std::uint16_t{1}, std::uint16_t{255}, std::uint16_t{17}}) {
    EXPECT_EQ(GetLangText(n).view(), n % 256 == 0 ? std::string(DefaultLangText(n)) : text_of(n)) << n;
  }
  for (std::uint16_t n = 1; n <= kCount; ++n) {
    const std::string want = n % 256 == 0 ? std::string(DefaultLangText(n)) : text_of(n);
    ASSERT_EQ(GetLangText(n).view(), want) << n;
  }
  // The same file changed in place under the open handle: the new bytes are what is read.
  std::string changed = ral;
  const std::size_t at = changed.rfind(text_of(kCount));
  changed.replace(at, 3, "XYZ");
  dir_.Write("TEST.RAL", changed);
  EXPECT_EQ(GetLangText(kCount).view(), "XYZ" + text_of(kCount).substr(3));
}

TEST_F(LangText, MonthNamesOfDatesFollowTheLanguage) {
  UseRal(BuildRal(395, {{386, {0, "Mrz"}}, {392, {0, "Sept"}}}, 0), 395);
  EXPECT_EQ(FormatDate("03-05-96", 4), "05-Mrz-96");
  EXPECT_EQ(FormatDate("09-30-96", 4), "30-Sept-96");
  EXPECT_EQ(FormatDate("04-01-96", 4), "01-Apr-96");  // empty in the file: the default
}

}  // namespace
}  // namespace kovi
