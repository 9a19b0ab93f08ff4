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
inline constexpr WordField BaudRate{0};
inline constexpr LongField SystemCallCount{2};
inline constexpr TextField LastCallerName{6, 35};
inline constexpr TextField UserName{241, 35};
inline constexpr TextField UserLocation{277, 25};
inline constexpr TextField UserAddress1{354, 50};
inline constexpr TextField UserAddress2{405, 50};
inline constexpr TextField UserAddress3{456, 50};
inline constexpr TextField UserHandle{507, 35};
inline constexpr TextField UserComment{543, 80};
inline constexpr TextField UserDataPhone{628, 15};
inline constexpr TextField UserVoicePhone{644, 15};
inline constexpr TextField UserLastTime{660, 5};
inline constexpr TextField UserLastDate{666, 8};
inline constexpr ByteField UserAttributes{675};
inline constexpr ByteField UserAttributes2{676};
inline constexpr BytesField UserFlags{677, 4};
inline constexpr LongField UserCredit{681};
inline constexpr WordField UserMsgsPosted{689};
inline constexpr WordField UserSecurity{691};
inline constexpr LongField UserLastRead{693};
inline constexpr LongField UserCallCount{697};
inline constexpr LongField UserUploads{701};
inline constexpr LongField UserDownloads{705};
inline constexpr LongField UserUploadsK{709};
inline constexpr LongField UserDownloadsK{713};
inline constexpr IntegerField UserElapsed{721};
inline constexpr WordField UserScreenLength{723};
inline constexpr WordField UserGroup{726};
inline constexpr TextField UserFirstDate{1128, 8};
inline constexpr TextField UserBirthDate{1137, 8};
inline constexpr TextField UserSubDate{1146, 8};
inline constexpr ByteField UserLanguage{1156};
inline constexpr ByteField UserDateFormat{1157};
inline constexpr TextField UserForwardTo{1158, 35};
inline constexpr WordField UserMsgArea{1194};
inline constexpr WordField UserFileArea{1196};
inline constexpr ByteField UserDefaultProtocol{1198};
inline constexpr WordField UserFileGroup{1199};
inline constexpr ByteField UserSex{1202};
inline constexpr WordField UserMsgGroup{1207};
inline constexpr ByteField EventStatus{1257};
inline constexpr TextField EventStartTime{1258, 5};
inline constexpr ByteField EventErrorLevel{1264};
inline constexpr WordField TimeLimit{1293};
inline constexpr IntegerField UserRecordNumber{1299};
inline constexpr WordField PageCount{1303};
inline constexpr WordField DownloadLimit{1305};
inline constexpr TextField TimeOfCreation{1307, 5};
inline constexpr BoolField WantsChat{1317};
inline constexpr BytesField MenuStack{1320, 450};
inline constexpr ByteField MenuStackTop{1770};
inline constexpr BoolField ErrorFreeConnect{1971};
inline constexpr BoolField SysopNext{1972};
inline constexpr BoolField EmsiSession{1973};
inline constexpr TextField EmsiRequests{2097, 40};
inline constexpr TextField EmsiSoftware{2138, 40};
inline constexpr ByteField StatusLinePage{2263};
inline constexpr BoolField RipMode{2276};

// Menu-stack entry n (from 1): a length byte and up to 8 characters.
inline constexpr std::size_t kMenuStackEntries = 50;
constexpr TextField MenuStackEntry(std::size_t n) { return {1320 + 9 * (n - 1), 8}; }

inline constexpr NamedField kFields[] = {
    Named("BaudRate", BaudRate),
    Named("SystemCallCount", SystemCallCount),
    Named("LastCallerName", LastCallerName),
    Named("UserName", UserName),
    Named("UserLocation", UserLocation),
    Named("UserAddress1", UserAddress1),
    Named("UserAddress2", UserAddress2),
    Named("UserAddress3", UserAddress3),
    Named("UserHandle", UserHandle),
    Named("UserComment", UserComment),
    Named("UserDataPhone", UserDataPhone),
    Named("UserVoicePhone", UserVoicePhone),
    Named("UserLastTime", UserLastTime),
    Named("UserLastDate", UserLastDate),
    Named("UserAttributes", UserAttributes),
    Named("UserAttributes2", UserAttributes2),
    Named("UserFlags", UserFlags),
    Named("UserCredit", UserCredit),
    Named("UserMsgsPosted", UserMsgsPosted),
    Named("UserSecurity", UserSecurity),
    Named("UserLastRead", UserLastRead),
    Named("UserCallCount", UserCallCount),
    Named("UserUploads", UserUploads),
    Named("UserDownloads", UserDownloads),
    Named("UserUploadsK", UserUploadsK),
    Named("UserDownloadsK", UserDownloadsK),
    Named("UserElapsed", UserElapsed),
    Named("UserScreenLength", UserScreenLength),
    Named("UserGroup", UserGroup),
    Named("UserFirstDate", UserFirstDate),
    Named("UserBirthDate", UserBirthDate),
    Named("UserSubDate", UserSubDate),
    Named("UserLanguage", UserLanguage),
    Named("UserDateFormat", UserDateFormat),
    Named("UserForwardTo", UserForwardTo),
    Named("UserMsgArea", UserMsgArea),
    Named("UserFileArea", UserFileArea),
    Named("UserDefaultProtocol", UserDefaultProtocol),
    Named("UserFileGroup", UserFileGroup),
    Named("UserSex", UserSex),
    Named("UserMsgGroup", UserMsgGroup),
    Named("EventStatus", EventStatus),
    Named("EventStartTime", EventStartTime),
    Named("EventErrorLevel", EventErrorLevel),
    Named("TimeLimit", TimeLimit),
    Named("UserRecordNumber", UserRecordNumber),
    Named("PageCount", PageCount),
    Named("DownloadLimit", DownloadLimit),
    Named("TimeOfCreation", TimeOfCreation),
    Named("WantsChat", WantsChat),
    Named("MenuStack", MenuStack),
    Named("MenuStackTop", MenuStackTop),
    Named("ErrorFreeConnect", ErrorFreeConnect),
    Named("SysopNext", SysopNext),
    Named("EmsiSession", EmsiSession),
    Named("EmsiRequests", EmsiRequests),
    Named("EmsiSoftware", EmsiSoftware),
    Named("StatusLinePage", StatusLinePage),
    Named("RipMode", RipMode),
};
}  // namespace exit_info

}  // namespace kovi
