// EXITINFO.BBS: the caller's session as Remote Access hands it to the door, one record of
// 2363 bytes holding the connection, the caller's user record (offsets 241 to 1256), the
// time limit, the menu stack and the status-line page. Only the fields below are read or
// changed; every other byte goes back to the file as it was read.
#pragma once

#include <cstddef>

#include "kit/util/byte_image.h"

namespace kovi {

inline constexpr std::size_t kExitInfoSize = 2363;
using ExitInfoImage = ByteImage<kExitInfoSize>;

namespace exit_info {
#define KOVI_EXIT_INFO_FIELDS(X)          \
  X(WordField, BaudRate, 0)               \
  X(LongField, SystemCallCount, 2)        \
  X(TextField, LastCallerName, 6, 35)     \
  X(TextField, UserName, 241, 35)         \
  X(TextField, UserLocation, 277, 25)     \
  X(TextField, UserAddress1, 354, 50)     \
  X(TextField, UserAddress2, 405, 50)     \
  X(TextField, UserAddress3, 456, 50)     \
  X(TextField, UserHandle, 507, 35)       \
  X(TextField, UserComment, 543, 80)      \
  X(TextField, UserDataPhone, 628, 15)    \
  X(TextField, UserVoicePhone, 644, 15)   \
  X(TextField, UserLastTime, 660, 5)      \
  X(TextField, UserLastDate, 666, 8)      \
  X(ByteField, UserAttributes, 675)       \
  X(ByteField, UserAttributes2, 676)      \
  X(BytesField, UserFlags, 677, 4)        \
  X(LongField, UserCredit, 681)           \
  X(WordField, UserMsgsPosted, 689)       \
  X(WordField, UserSecurity, 691)         \
  X(LongField, UserLastRead, 693)         \
  X(LongField, UserCallCount, 697)        \
  X(LongField, UserUploads, 701)          \
  X(LongField, UserDownloads, 705)        \
  X(LongField, UserUploadsK, 709)         \
  X(LongField, UserDownloadsK, 713)       \
  X(IntegerField, UserElapsed, 721)       \
  X(WordField, UserScreenLength, 723)     \
  X(WordField, UserGroup, 726)            \
  X(TextField, UserFirstDate, 1128, 8)    \
  X(TextField, UserBirthDate, 1137, 8)    \
  X(TextField, UserSubDate, 1146, 8)      \
  X(ByteField, UserLanguage, 1156)        \
  X(ByteField, UserDateFormat, 1157)      \
  X(TextField, UserForwardTo, 1158, 35)   \
  X(WordField, UserMsgArea, 1194)         \
  X(WordField, UserFileArea, 1196)        \
  X(ByteField, UserDefaultProtocol, 1198) \
  X(WordField, UserFileGroup, 1199)       \
  X(ByteField, UserSex, 1202)             \
  X(WordField, UserMsgGroup, 1207)        \
  X(ByteField, EventStatus, 1257)         \
  X(TextField, EventStartTime, 1258, 5)   \
  X(ByteField, EventErrorLevel, 1264)     \
  X(WordField, TimeLimit, 1293)           \
  X(IntegerField, UserRecordNumber, 1299) \
  X(WordField, PageCount, 1303)           \
  X(WordField, DownloadLimit, 1305)       \
  X(TextField, TimeOfCreation, 1307, 5)   \
  X(BoolField, WantsChat, 1317)           \
  X(BytesField, MenuStack, 1320, 450)     \
  X(ByteField, MenuStackTop, 1770)        \
  X(BoolField, ErrorFreeConnect, 1971)    \
  X(BoolField, SysopNext, 1972)           \
  X(BoolField, EmsiSession, 1973)         \
  X(TextField, EmsiRequests, 2097, 40)    \
  X(TextField, EmsiSoftware, 2138, 40)    \
  X(ByteField, StatusLinePage, 2263)      \
  X(BoolField, RipMode, 2276)
KOVI_RECORD_FIELDS(KOVI_EXIT_INFO_FIELDS)

// Menu-stack entry n (from 1): a length byte and up to 8 characters.
inline constexpr std::size_t kMenuStackEntries = 50;
constexpr TextField MenuStackEntry(std::size_t n) { return {MenuStack.offset + 9 * (n - 1), 8}; }
}  // namespace exit_info

}  // namespace kovi
