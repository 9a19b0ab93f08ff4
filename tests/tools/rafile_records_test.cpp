// Whole record files from rafile: byte-exact images, several records, and every field of
// every table landing where the kit reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/session/exit_info.h"
#include "tools/rafile/records.h"

namespace rafile {
namespace {

// Gives the bytes BuildRecords makes for a kind that FindRecordKind must know. The views in args
// have to stay valid only until it returns. A failure is recorded without stopping the calling
// test, which then goes on with whatever bytes the file holds.
std::vector<std::uint8_t> Build(std::string_view kind, std::vector<std::string_view> args) {
  std::vector<std::uint8_t> file;
  Failure failed = BuildRecords(*FindRecordKind(kind), args, file);
  EXPECT_FALSE(failed) << failed.value_or("");
  return file;
}

TEST(ExitInfoFile, HoldsTheGivenFieldsAndZerosElsewhere) {
  std::vector<std::uint8_t> file = Build("exitinfo", {"UserName=John", "TimeLimit=30"});
  std::vector<std::uint8_t> expected(kovi::kExitInfoSize, 0);
  // A text is stored as a length byte followed by its characters, so "John" puts 4 at 241 and its
  // letters at 242 to 245.
  expected[241] = 4;
  expected[242] = 'J';
  expected[243] = 'o';
  expected[244] = 'h';
  expected[245] = 'n';
  expected[1293] = 30;
  EXPECT_EQ(file, expected);
}

TEST(ExitInfoFile, OnlyOneRecordIsAccepted) {
  std::vector<std::uint8_t> file;
  std::vector<std::string_view> args = {"--record", "TimeLimit=1", "--record", "TimeLimit=2"};
  EXPECT_TRUE(BuildRecords(*FindRecordKind("exitinfo"), args, file));
  // A kind of one record gives that whole record even with no arguments.
  EXPECT_EQ(Build("exitinfo", {}).size(), kovi::kExitInfoSize);
}

TEST(ConfigFile, StartsAtVersion200UnlessGiven) {
  std::vector<std::uint8_t> file = Build("config", {});
  ASSERT_EQ(file.size(), 6331u);
  // Numbers are stored low byte first: the starting version 0x0200 is 00 02, and 0x1FF is FF 01.
  EXPECT_EQ(file[0], 0x00);
  EXPECT_EQ(file[1], 0x02);
  file = Build("config", {"ConfigVersion=0x1FF"});
  EXPECT_EQ(file[0], 0xFF);
  EXPECT_EQ(file[1], 0x01);
}

TEST(LimitsFile, EachRecordSeparatorStartsAZeroRecord) {
  std::vector<std::uint8_t> file =
      Build("limits", {"--record", "Level=10", "MinutesPerDay=60", "--record", "--record", "Level=0x7D00",
                       "DownloadLocal=9999"});
  // The first separator opens record 1 instead of leaving an empty one before it, so three
  // separators make three records, at 0, 80 and 160.
  ASSERT_EQ(file.size(), 3u * 80);
  EXPECT_EQ(file[0], 10);
  EXPECT_EQ(file[2], 60);
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 80, file.begin() + 160), std::vector<std::uint8_t>(80, 0));
  EXPECT_EQ(file[160], 0x00);
  EXPECT_EQ(file[161], 0x7D);
  // 9999 is 0x270F, so 0x0F comes at offset 26 of the third record and 0x27 after it.
  EXPECT_EQ(file[160 + 26], 9999 & 0xFF);
  EXPECT_EQ(file[160 + 27], 9999 >> 8);
  EXPECT_EQ(Build("limits", {"Level=5"}).size(), 80u) << "a first record needs no separator";
  // Unlike exitinfo, a kind of many records gives an empty file when nothing is asked for.
  EXPECT_TRUE(Build("limits", {}).empty());
}

TEST(LimitsFile, AFailureNamesTheRecord) {
  std::vector<std::uint8_t> file;
  std::vector<std::string_view> args = {"--record", "Level=5", "--record", "Minutes=3"};
  Failure failed = BuildRecords(*FindRecordKind("limits"), args, file);
  ASSERT_TRUE(failed);
  // Searching back from position 0 can match only at the start, so the message may go on after
  // this text. Records are counted from 1.
  EXPECT_EQ(failed->rfind("record 2: unknown field 'Minutes'", 0), 0u) << *failed;
}

// A value of the field's own kind that makes its first byte differ from the start value.
std::string SomeValue(const RecordKind& kind, const kovi::NamedField& field) {
  const kovi::FieldLayout& layout = field.layout;
  switch (layout.kind) {
    case kovi::FieldKind::Text:
      switch (FormOf(kind, field.name)) {
        case TextForm::Time: return "12:34";
        case TextForm::Date: return "12-31-99";
        // Three longer than the whole field, length byte included, so the value must be cut to
        // fit; an uncut one would spill into the bytes after it.
        case TextForm::Free: return std::string(layout.width + 3, 'z');
      }
      return "";
    case kovi::FieldKind::Bytes: return "255";
    case kovi::FieldKind::Integer:
    // -1 sets every byte to 0xFF, whatever the width of the number.
    case kovi::FieldKind::Long: return "-1";
    default: return "1";
  }
}

TEST(FieldTables, EveryFieldWritesInsideItsRecordAndOnlyItsOwnBytes) {
  for (const RecordKind& kind : RecordKinds()) {
    for (const kovi::NamedField& field : kind.fields) {
      // Stops the test here, since the offset is used below to index both files.
      ASSERT_LE(field.layout.offset + field.layout.width, kind.size) << kind.name << " " << field.name;
      std::string assignment = std::string(field.name) + "=" + SomeValue(kind, field);
      std::vector<std::uint8_t> file = Build(kind.name, {"--record", assignment});
      // The comparison is with an untouched record, not with zeros, because a config starts with
      // its version already set.
      std::vector<std::uint8_t> plain = Build(kind.name, {"--record"});
      ASSERT_EQ(file.size(), kind.size);
      EXPECT_NE(file[field.layout.offset], plain[field.layout.offset]) << kind.name << " " << field.name;
      for (std::size_t i = 0; i < kind.size; ++i) {
        bool inside = i >= field.layout.offset && i < field.layout.offset + field.layout.width;
        if (inside) continue;
        ASSERT_EQ(file[i], plain[i]) << kind.name << " " << field.name << " touched " << i;
      }
    }
  }
}

// Each time or date names a text of the kind wide enough for exactly "HH:MM" or
// "MM-DD-YY", so no misspelt name leaves a field unchecked.
TEST(FieldTables, TimesAndDatesAreTextsOfTheirWidth) {
  std::size_t found = 0;
  for (const RecordKind& kind : RecordKinds()) {
    for (const FormedText& text : kind.forms) {
      const kovi::NamedField* field = nullptr;
      for (const kovi::NamedField& named : kind.fields) {
        if (named.name == text.name) field = &named;
      }
      ASSERT_NE(field, nullptr) << kind.name << " " << text.name;
      EXPECT_EQ(field->layout.kind, kovi::FieldKind::Text) << text.name;
      // The width counts the length byte, so a time field is 6 wide and a date field 9.
      EXPECT_EQ(field->layout.width - 1, text.form == TextForm::Time ? 5u : 8u) << text.name;
      EXPECT_EQ(FormOf(kind, field->name), text.form) << text.name;
      ++found;
    }
    for (const TextFamily& family : kind.families) {
      if (family.form != TextForm::Time) continue;
      EXPECT_EQ(family.entry(family.first).capacity, 5u) << family.name;
    }
  }
  // Guards against tables that have lost their forms: the loops above would pass with nothing to
  // check. Adding a time or date to a kind's forms means raising this count.
  EXPECT_EQ(found, 7u);
}

}  // namespace
}  // namespace rafile
