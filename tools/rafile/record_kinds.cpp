/*
 * Constant tables that describe the record files, and the lookups over them. Each row of kKinds
 * ties a command word to a file name, a record size and the kit's field table, and refers by span
 * to the smaller tables above it. The pointers and spans handed out lead into these static tables,
 * so callers may keep them for the whole run.
 */
#include "tools/rafile/record_kinds.h"

#include "kit/files/language_ra.h"
#include "kit/session/config_ra.h"
#include "kit/session/exit_info.h"
#include "kit/session/limits_ra.h"
#include "kit/session/useron_bbs.h"

namespace rafile {
namespace {

using std::string_view_literals::operator""sv;

// The layout words are only for the listing; the position comes from the entry function, so the
// two must agree. MenuStack.3 lies at 1320 + 9 * 2 = 1338.
constexpr TextFamily kExitInfoFamilies[] = {
    {"MenuStack", kovi::exit_info::MenuStackEntry, 1, kovi::exit_info::kMenuStackEntries,
     "text 8 at 1320 + 9 * (N - 1)", TextForm::Free},
};
constexpr std::string_view kExitInfoFlagSets[] = {"UserFlags"sv};
constexpr FormedText kExitInfoForms[] = {
    {"UserLastTime", TextForm::Time},   {"UserLastDate", TextForm::Date}, {"UserFirstDate", TextForm::Date},
    {"UserBirthDate", TextForm::Date},  {"UserSubDate", TextForm::Date},  {"EventStartTime", TextForm::Time},
    {"TimeOfCreation", TextForm::Time},
};

// The days count from 0: PagingStart.6 lies at 595 + 36 = 631, and its six bytes end just before
// PagingEnd.0 at 637.
constexpr TextFamily kConfigFamilies[] = {
    {"PagingStart", kovi::config_ra::PagingStartOf, 0, 6, "text 5 at 595 + 6 * N, N 0 = Sunday",
     TextForm::Time},
    {"PagingEnd", kovi::config_ra::PagingEndOf, 0, 6, "text 5 at 637 + 6 * N, N 0 = Sunday",
     TextForm::Time},
    {"SysopFunctionKeys", kovi::config_ra::SysopFunctionKey, 1, 10, "text 60 at 1552 + 61 * (N - 1)",
     TextForm::Free},
};
// Remote Access 2.00 is the oldest version the kit accepts.
constexpr std::string_view kConfigStart[] = {"ConfigVersion=0x200"sv};

constexpr RecordKind kKinds[] = {
    {"exitinfo", "EXITINFO.BBS", kovi::kExitInfoSize, false, kovi::exit_info::kFields,
     kExitInfoFamilies, kExitInfoFlagSets, {}, kExitInfoForms},
    {"config", "CONFIG.RA", kovi::kConfigSize, false, kovi::config_ra::kFields, kConfigFamilies, {},
     kConfigStart, {}},
    {"modem", "MODEM.RA", kovi::kModemSize, false, kovi::modem_ra::kFields, {}, {}, {}, {}},
    {"limits", "LIMITS.RA", kovi::kLimitsRecordSize, true, kovi::limits_ra::kFields, {}, {}, {}, {}},
    {"useron", "USERON.BBS", kovi::kUserOnSize, true, kovi::useron_bbs::kFields, {}, {}, {}, {}},
    {"language", "LANGUAGE.RA", kovi::kLanguageRecordSize, true, kovi::language_ra::kFields, {}, {},
     {}, {}},
};

}  // namespace

std::span<const RecordKind> RecordKinds() { return kKinds; }

// Compares by exact case, so a row of `forms` must spell the name as the field table does; a name
// without a row counts as free text.
TextForm FormOf(const RecordKind& kind, std::string_view name) {
  for (const FormedText& text : kind.forms) {
    if (text.name == name) return text.form;
  }
  return TextForm::Free;
}

const RecordKind* FindRecordKind(std::string_view name) {
  for (const RecordKind& kind : kKinds) {
    if (kind.name == name) return &kind;
  }
  return nullptr;
}

}  // namespace rafile
