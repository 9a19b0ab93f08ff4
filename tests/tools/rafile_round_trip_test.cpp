// A property of "rafile show" over every record kind: random records (every byte value in
// every text, random numbers in every number field) shown and written back from what was
// shown are the same bytes, and diff finds a record equal to its copy and unequal to it
// with any one byte changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/test_seed.h"
#include "tests/tools/rafile_runner.h"
#include "tools/rafile/read_commands.h"
#include "tools/rafile/record_kinds.h"

namespace rafile {
namespace {

constexpr unsigned kFixedSeed = 18;
constexpr int kRecordsPerKind = 300;

class RandomRecords {
 public:
  explicit RandomRecords(unsigned seed) : random_(seed) {}

  // A record the writer can give: every named field holds a random value of its kind
  // (the numbered entries of a table each one of their own), the bytes after a text's
  // length and those no field names are zero.
  std::vector<std::uint8_t> Record(const RecordKind& kind) {
    std::vector<std::uint8_t> record(kind.size, 0);
    for (const kovi::NamedField& field : kind.fields) {
      if (const TextFamily* family = FamilyOf(kind, field.name)) {
        for (std::size_t n = family->first; n <= family->last; ++n) {
          Text(family->entry(n).Layout(), family->form, record);
        }
      } else if (field.layout.kind == kovi::FieldKind::Text) {
        Text(field.layout, FormOf(kind, field.name), record);
      } else {
        for (std::size_t i = 0; i < field.layout.width; ++i) record[field.layout.offset + i] = Byte();
      }
    }
    return record;
  }

  std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

 private:
  static const TextFamily* FamilyOf(const RecordKind& kind, std::string_view name) {
    for (const TextFamily& family : kind.families) {
      if (family.name == name) return &family;
    }
    return nullptr;
  }

  std::uint8_t Byte() { return static_cast<std::uint8_t>(Below(256)); }

  // Half of the characters from those that take part in escapes, so that backslashes
  // before x, hexadecimal digits and other backslashes come often.
  char TextByte() {
    static constexpr std::string_view kEscapeParts = "\\\\\\xX09aAfFgG";
    if (Below(2) == 0) return kEscapeParts[Below(kEscapeParts.size())];
    return static_cast<char>(Byte());
  }

  std::string Digits(int value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
  }

  std::string Value(std::size_t capacity, TextForm form) {
    if (Below(4) == 0) return "";
    switch (form) {
      case TextForm::Time: return Digits(static_cast<int>(Below(24))) + ":" + Digits(static_cast<int>(Below(60)));
      case TextForm::Date:
        return Digits(static_cast<int>(Below(12) + 1)) + "-" + Digits(static_cast<int>(Below(28) + 1)) + "-" +
               Digits(static_cast<int>(Below(100)));
      case TextForm::Free: break;
    }
    std::string text(Below(capacity + 1), '\0');
    for (char& c : text) c = TextByte();
    return text;
  }

  void Text(const kovi::FieldLayout& layout, TextForm form, std::vector<std::uint8_t>& record) {
    std::string text = Value(layout.width - 1, form);
    record[layout.offset] = static_cast<std::uint8_t>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) record[layout.offset + 1 + i] = static_cast<std::uint8_t>(text[i]);
  }

  std::mt19937 random_;
};

class ShowProperty : public testing::RafileRunner {
 protected:
  void Write(std::string_view name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<std::streamsize>(bytes.size()));
  }

  // The file written back from what show prints of it.
  std::string ShownAndWrittenBack(const RecordKind& kind, std::string_view name) {
    EXPECT_EQ(Run({"show", Path(name), std::string(kind.name)}), kExitOk) << err_.str();
    std::vector<std::string> args = {std::string(kind.name), Path("copy")};
    std::istringstream shown(out_.str());
    for (std::string line; std::getline(shown, line);) args.push_back(line);
    EXPECT_EQ(Run(args), kExitOk) << err_.str();
    return Contents("copy");
  }

  // The file and the same with one random byte changed differ for diff.
  void ExpectOneByteDiffers(const RecordKind& kind, std::vector<std::uint8_t> file, RandomRecords& random) {
    std::size_t at = random.Below(file.size());
    file[at] = static_cast<std::uint8_t>(file[at] + 1 + random.Below(255));
    Write("changed", file);
    EXPECT_EQ(Run({"diff", Path("copy"), Path("changed"), std::string(kind.name)}), kExitDiffers)
        << "byte " << at << " changed: " << out_.str() << err_.str();
  }

  void CheckEveryKind(unsigned seed) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " (KOVI_SEED=" + std::to_string(seed) + " repeats it)");
    RandomRecords random(seed);
    for (const RecordKind& kind : RecordKinds()) {
      SCOPED_TRACE(std::string(kind.name));
      // A file of several records holds them all; a file of one is tried once a record.
      int files = kind.many ? 1 : kRecordsPerKind;
      int records = kind.many ? kRecordsPerKind : 1;
      for (int f = 0; f < files; ++f) {
        std::vector<std::uint8_t> file;
        for (int r = 0; r < records; ++r) {
          std::vector<std::uint8_t> record = random.Record(kind);
          file.insert(file.end(), record.begin(), record.end());
        }
        Write("original", file);
        std::string copy = ShownAndWrittenBack(kind, "original");
        ASSERT_EQ(copy, Contents("original")) << "shown:\n" << out_.str();
        EXPECT_EQ(Run({"diff", Path("original"), Path("copy"), std::string(kind.name)}), kExitOk) << out_.str();
        ExpectOneByteDiffers(kind, file, random);
      }
    }
  }
};

TEST_F(ShowProperty, RandomRecordsOfEveryKindComeBackByteForByte) {
  CheckEveryKind(kFixedSeed);
  const std::optional<unsigned> seed = kovi::testing::TestSeed();
  ASSERT_TRUE(seed.has_value()) << "KOVI_SEED is not a number: " << std::getenv("KOVI_SEED");
  CheckEveryKind(*seed);
}

}  // namespace
}  // namespace rafile
