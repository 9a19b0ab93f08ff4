// The record layouts the kit reads and writes, checked as this file compiles, so that a
// wrong offset fails the build. Each field the kit names in EXITINFO.BBS, USERON.BBS,
// LANGUAGE.RA and LIMITS.RA lies at the offset, with the width and kind, that the
// published Remote Access 2.x structures give it: the records are written out below as
// those structures list their fields, every field in order with the size of its Pascal
// type (String[n] is a length byte and n characters, Date String[8], Time String[5],
// Real six bytes), and each offset is the sum of the sizes before it. A field the kit
// uses carries the kit's name; the others carry the published one. Of CONFIG.RA and
// MODEM.RA the kit keeps the first part only: their fields lie inside it without sharing
// a byte. The numbered entries (menu stack, paging hours, function keys) lie inside their
// named field.
#include <cstddef>
#include <span>
#include <string_view>

#include "kit/files/language_ra.h"
#include "kit/session/config_ra.h"
#include "kit/session/exit_info.h"
#include "kit/session/limits_ra.h"
#include "kit/session/useron_bbs.h"

namespace kovi {
namespace {

// One field of a published record.
struct Published {
  std::string_view name;
  FieldKind kind;
  std::size_t width;
};

constexpr Published Byte(std::string_view name) { return {name, FieldKind::Byte, 1}; }
constexpr Published Char(std::string_view name) { return {name, FieldKind::Byte, 1}; }
constexpr Published Boolean(std::string_view name) { return {name, FieldKind::Bool, 1}; }
constexpr Published Word(std::string_view name) { return {name, FieldKind::Word, 2}; }
constexpr Published Integer(std::string_view name) { return {name, FieldKind::Integer, 2}; }
constexpr Published LongInt(std::string_view name) { return {name, FieldKind::Long, 4}; }
constexpr Published String(std::string_view name, std::size_t n) { return {name, FieldKind::Text, n + 1}; }
constexpr Published Date(std::string_view name) { return String(name, 8); }
constexpr Published Time(std::string_view name) { return String(name, 5); }
constexpr Published Array(std::string_view name, std::size_t bytes) { return {name, FieldKind::Bytes, bytes}; }
constexpr Published Real(std::string_view name) { return Array(name, 6); }

constexpr std::size_t SizeOf(std::span<const Published> record) {
  std::size_t size = 0;
  for (const Published& p : record) size += p.width;
  return size;
}

// Whether the kit's field lies where the published record puts the field of its name.
constexpr bool LiesAsPublished(std::span<const Published> record, const NamedField& field) {
  std::size_t offset = 0;
  for (const Published& p : record) {
    if (p.name == field.name) {
      return offset == field.layout.offset && p.width == field.layout.width && p.kind == field.layout.kind;
    }
    offset += p.width;
  }
  return false;
}

constexpr Published kExitInfoPublished[] = {
    Word("BaudRate"),
    // SYSINFOrecord
    LongInt("SystemCallCount"), String("LastCallerName", 35), String("LastHandle", 35), Array("SysInfoExtraSpace", 92),
    // TIMELOGrecord
    Date("StartDate"), Array("BusyPerHour", 48), Array("BusyPerDay", 14),
    // USERSrecord, the caller's user record
    String("UserName", 35), String("UserLocation", 25), String("Organization", 50), String("UserAddress1", 50),
    String("UserAddress2", 50), String("UserAddress3", 50), String("UserHandle", 35), String("UserComment", 80),
    LongInt("PasswordCRC"), String("UserDataPhone", 15), String("UserVoicePhone", 15), Time("UserLastTime"),
    Date("UserLastDate"), Byte("UserAttributes"), Byte("UserAttributes2"), Array("UserFlags", 4),
    LongInt("UserCredit"), LongInt("Pending"), Word("UserMsgsPosted"), Word("UserSecurity"), LongInt("UserLastRead"),
    LongInt("UserCallCount"), LongInt("UserUploads"), LongInt("UserDownloads"), LongInt("UserUploadsK"),
    LongInt("UserDownloadsK"), LongInt("TodayK"), Integer("UserElapsed"), Word("UserScreenLength"),
    Byte("LastPwdChange"), Word("UserGroup"), Array("CombinedInfo", 400), Date("UserFirstDate"),
    Date("UserBirthDate"), Date("UserSubDate"), Byte("ScreenWidth"), Byte("UserLanguage"), Byte("UserDateFormat"),
    String("UserForwardTo", 35), Word("UserMsgArea"), Word("UserFileArea"), Char("UserDefaultProtocol"),
    Word("UserFileGroup"), Byte("LastDOBCheck"), Byte("UserSex"), LongInt("XIrecord"), Word("UserMsgGroup"),
    Array("UserExtraSpace", 48),
    // EVENTrecord
    Byte("EventStatus"), Time("EventStartTime"), Byte("EventErrorLevel"), Byte("Days"), Boolean("Forced"),
    Date("LastTimeRun"),
    // the session
    Boolean("NetMailEntered"), Boolean("EchoMailEntered"), Time("LoginTime"), Date("LoginDate"), Word("TimeLimit"),
    LongInt("LoginSec"), Integer("UserRecordNumber"), Word("ReadThru"), Word("PageCount"), Word("DownloadLimit"),
    Time("TimeOfCreation"), LongInt("LogonPasswordCRC"), Boolean("WantsChat"), Integer("DeductedTime"),
    Array("MenuStack", 50 * 9), Byte("MenuStackTop"), Array("UserXIinfo", 200), Boolean("ErrorFreeConnect"),
    Boolean("SysopNext"), Boolean("EmsiSession"), String("EMSI_Crtdef", 40), String("EMSI_Protocols", 40),
    String("EMSI_Capabilities", 40), String("EmsiRequests", 40), String("EmsiSoftware", 40), Byte("Hold_Attr1"),
    Byte("Hold_Attr2"), Byte("Hold_Len"), String("PageReason", 80), Byte("StatusLinePage"),
    String("LastCostMenu", 8), Word("MenuCostPerMin"), Boolean("DoesAVT"), Boolean("RipMode"), Byte("RIPVersion"),
    Array("ExtraSpace", 85),
};
static_assert(SizeOf(kExitInfoPublished) == kExitInfoSize);

constexpr Published kUserOnPublished[] = {
    String("Name", 35), String("Handle", 35), Byte("Line"),       Word("Baud"),        String("City", 25),
    Byte("Status"),     Byte("Attribute"),    String("StatDesc", 10), Array("FreeSpace", 98), Word("NoCalls"),
};
static_assert(SizeOf(kUserOnPublished) == kUserOnSize);

constexpr Published kLanguagePublished[] = {
    String("Name", 20),     Byte("Attribute"),           String("RalFile", 60) /* DefName */,
    String("MenuPath", 60), String("LanguageDisplayDir", 60) /* TextPath */,
    String("QuesPath", 60), Word("Security"),            Array("Flags", 4),
    Array("NotFlagsMask", 4), Array("FreeSpace", 190),
};
static_assert(SizeOf(kLanguagePublished) == kLanguageRecordSize);

// LIMITS.RA begins with the level, its minutes a day and the download limits of its
// speed columns, a Word each; the ratios, costs and further columns after them (to 80
// bytes) are not used.
constexpr Published kLimitsPublished[] = {
    Word("Level"),          Word("MinutesPerDay"),  Word("Download300"),   Word("Download1200"),
    Word("Download2400"),   Word("Download4800"),   Word("Download7200"),  Word("Download9600"),
    Word("Download12000"),  Word("Download14400"),  Word("Download16800"), Word("Download19200"),
    Word("DownloadOther"),  Word("DownloadLocal"),  Array("Rest", kLimitsRecordSize - 28),
};

// Each field of a layout's list, as the published record has it.
#define KOVI_AS_PUBLISHED(published, space, name)                \
  static_assert(LiesAsPublished(published, Named(#name, space::name)), \
                #name " is not where the published record puts it");
#define KOVI_EXIT_INFO_AS_PUBLISHED(type, name, ...) KOVI_AS_PUBLISHED(kExitInfoPublished, exit_info, name)
#define KOVI_USERON_AS_PUBLISHED(type, name, ...) KOVI_AS_PUBLISHED(kUserOnPublished, useron_bbs, name)
#define KOVI_LANGUAGE_AS_PUBLISHED(type, name, ...) KOVI_AS_PUBLISHED(kLanguagePublished, language_ra, name)
#define KOVI_LIMITS_AS_PUBLISHED(type, name, ...) KOVI_AS_PUBLISHED(kLimitsPublished, limits_ra, name)
KOVI_EXIT_INFO_FIELDS(KOVI_EXIT_INFO_AS_PUBLISHED)
KOVI_USERON_BBS_FIELDS(KOVI_USERON_AS_PUBLISHED)
KOVI_LANGUAGE_RA_FIELDS(KOVI_LANGUAGE_AS_PUBLISHED)
KOVI_LIMITS_RA_FIELDS(KOVI_LIMITS_AS_PUBLISHED)

// Fields inside a record of `size` bytes, each as wide as its kind, none sharing a byte
// with another.
constexpr bool InsideWithoutSharing(std::span<const NamedField> fields, std::size_t size) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldLayout& a = fields[i].layout;
    if (a.width == 0 || a.offset + a.width > size) return false;
    for (std::size_t j = i + 1; j < fields.size(); ++j) {
      const FieldLayout& b = fields[j].layout;
      if (a.offset < b.offset + b.width && b.offset < a.offset + a.width) return false;
    }
  }
  return true;
}
static_assert(InsideWithoutSharing(config_ra::kFields, kConfigSize),
              "a CONFIG.RA field is outside the part kept or shares a byte");
static_assert(InsideWithoutSharing(modem_ra::kFields, kModemSize),
              "a MODEM.RA field is outside the part kept or shares a byte");

// Numbered entries `first` to `last` inside the field `whole`.
constexpr bool EntriesInside(TextField (*entry)(std::size_t), std::size_t first, std::size_t last,
                             const FieldLayout& whole) {
  for (std::size_t n = first; n <= last; ++n) {
    const FieldLayout e = entry(n).Layout();
    if (e.offset < whole.offset || e.offset + e.width > whole.offset + whole.width) return false;
  }
  return true;
}
static_assert(EntriesInside(exit_info::MenuStackEntry, 1, exit_info::kMenuStackEntries,
                            exit_info::MenuStack.Layout()));
static_assert(EntriesInside(config_ra::PagingStartOf, 0, 6, config_ra::PagingStart.Layout()));
static_assert(EntriesInside(config_ra::PagingEndOf, 0, 6, config_ra::PagingEnd.Layout()));
static_assert(EntriesInside(config_ra::SysopFunctionKey, 1, 10, config_ra::SysopFunctionKeys.Layout()));

}  // namespace
}  // namespace kovi
