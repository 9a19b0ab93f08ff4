// The record layouts the kit reads and writes: every field it uses lies inside its record,
// has the width its kind gives, shares no byte with another field, and is in the table of
// named fields; the numbered entries (menu stack, paging hours, function keys) lie inside
// a named field of their record.
#include <gtest/gtest.h>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "kit/files/language_ra.h"
#include "kit/session/config_ra.h"
#include "kit/session/exit_info.h"
#include "kit/session/limits_ra.h"
#include "kit/session/useron_bbs.h"

namespace kovi {
namespace {

struct Entries {
  std::string name;
  TextField (*entry)(std::size_t n);
  std::size_t first;
  std::size_t last;
};

struct RecordLayout {
  const char* name;
  std::size_t size;
  std::span<const NamedField> fields;
  std::vector<Entries> entries;
};

std::vector<RecordLayout> Layouts() {
  return {
      {"EXITINFO.BBS", kExitInfoSize, exit_info::kFields,
       {{"MenuStack", exit_info::MenuStackEntry, 1, exit_info::kMenuStackEntries}}},
      {"CONFIG.RA",
       kConfigSize,
       config_ra::kFields,
       {{"PagingStart", config_ra::PagingStartOf, 0, 6},
        {"PagingEnd", config_ra::PagingEndOf, 0, 6},
        {"SysopFunctionKeys", config_ra::SysopFunctionKey, 1, 10}}},
      {"MODEM.RA", kModemSize, modem_ra::kFields, {}},
      {"LIMITS.RA", kLimitsRecordSize, limits_ra::kFields, {}},
      {"USERON.BBS", kUserOnSize, useron_bbs::kFields, {}},
      {"LANGUAGE.RA", kLanguageRecordSize, language_ra::kFields, {}},
  };
}

std::size_t KindWidth(const FieldLayout& f) {
  switch (f.kind) {
    case FieldKind::Byte:
    case FieldKind::Bool: return 1;
    case FieldKind::Word:
    case FieldKind::Integer: return 2;
    case FieldKind::Long: return 4;
    case FieldKind::Text:
    case FieldKind::Bytes: return f.width;
  }
  return 0;
}

TEST(RecordLayouts, NamedFieldsLieInsideTheirRecordWithoutSharingAByte) {
  for (const RecordLayout& record : Layouts()) {
    ASSERT_FALSE(record.fields.empty()) << record.name;
    std::vector<std::string> owner(record.size);
    for (const NamedField& field : record.fields) {
      const FieldLayout& f = field.layout;
      EXPECT_GT(f.width, 0u) << record.name << " " << field.name;
      EXPECT_EQ(f.width, KindWidth(f)) << record.name << " " << field.name;
      ASSERT_LE(f.offset + f.width, record.size) << record.name << " " << field.name;
      for (std::size_t i = f.offset; i < f.offset + f.width; ++i) {
        EXPECT_TRUE(owner[i].empty()) << record.name << " byte " << i << " is in " << owner[i] << " and "
                                      << field.name;
        owner[i] = field.name;
      }
    }
  }
}

TEST(RecordLayouts, NumberedEntriesLieInsideTheirNamedField) {
  for (const RecordLayout& record : Layouts()) {
    for (const Entries& entries : record.entries) {
      const NamedField* whole = nullptr;
      for (const NamedField& field : record.fields) {
        if (field.name == entries.name) whole = &field;
      }
      ASSERT_NE(whole, nullptr) << record.name << " has no field " << entries.name;
      const FieldLayout& w = whole->layout;
      for (std::size_t n = entries.first; n <= entries.last; ++n) {
        const FieldLayout e = entries.entry(n).Layout();
        EXPECT_GE(e.offset, w.offset) << entries.name << "." << n;
        EXPECT_LE(e.offset + e.width, w.offset + w.width) << entries.name << "." << n;
      }
    }
  }
}

// Each field's constant and its entry in the table are the same field.
TEST(RecordLayouts, TheTableNamesTheConstants) {
  struct Case {
    std::span<const NamedField> fields;
    const char* name;
    FieldLayout layout;
  };
  const Case cases[] = {
      {exit_info::kFields, "UserName", exit_info::UserName.Layout()},
      {exit_info::kFields, "RipMode", exit_info::RipMode.Layout()},
      {config_ra::kFields, "NodeFilesDir", config_ra::NodeFilesDir.Layout()},
      {modem_ra::kFields, "ErrorFreeSuffix", modem_ra::ErrorFreeSuffix.Layout()},
      {limits_ra::kFields, "DownloadLocal", limits_ra::DownloadLocal.Layout()},
      {useron_bbs::kFields, "City", useron_bbs::City.Layout()},
      {language_ra::kFields, "LanguageDisplayDir", language_ra::LanguageDisplayDir.Layout()},
  };
  for (const Case& c : cases) {
    const NamedField* found = nullptr;
    for (const NamedField& field : c.fields) {
      if (field.name == c.name) found = &field;
    }
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_EQ(found->layout.offset, c.layout.offset) << c.name;
    EXPECT_EQ(found->layout.width, c.layout.width) << c.name;
    EXPECT_EQ(found->layout.kind, c.layout.kind) << c.name;
  }
}

}  // namespace
}  // namespace kovi
