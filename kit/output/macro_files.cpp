// The Remote Access files that macros read, each opened for one value and closed again:
// MsgInfo.Bbs and Users.Bbs in the message-base directory, and the file and message
// group lists FGROUPS.RA and MGROUPS.RA.
#include "kit/files/read_shared.h"
#include "kit/output/display_code_parts.h"
#include "kit/session/config_ra.h"
#include "kit/session/door_state.h"
#include "kit/session/halt.h"
#include "kit/util/byte_image.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

// Read-only, other nodes may read at the same time. The open mode goes with each open,
// so there is no default mode to set back afterwards.

constexpr std::size_t kMsgInfoRecord = 6;  // lowest, highest and total messages: 3 words
constexpr std::size_t kUserRecord = 1016;
constexpr std::size_t kGroupRecord = 153;
constexpr TextField kGroupName{2, kGroupRecord - 3};  // never read past the record

platform::OpenResult OpenInMessageBase(std::string_view name) {
  ShortString path = AddBackslash(Get(Door().ConfigImage, config_ra::MessageBaseDir)) + name;
  return Host().Files().Open(path, kReadDenyWrite);
}

platform::OpenResult OpenGroups(char kind) {
  ShortString name = ShortString(std::string_view(&kind, 1)) + "GROUPS.RA";
  platform::OpenResult opened = Host().Files().Open(Door().WorkDir + name, kReadDenyWrite);
  if (!opened.ok()) opened = Host().Files().Open(Door().SystemDir + name, kReadDenyWrite);
  return opened;
}

// Record `index` (from 0); false when the file does not reach that far.
template <std::size_t N>
bool ReadRecord(platform::DosFile& file, std::uint64_t index, ByteImage<N>& record) {
  if (file.Seek(index * N) != platform::DosError::None) return false;
  platform::IoResult read = file.Read(record);
  return read.error == platform::DosError::None && read.count == N;
}

}  // namespace

// MsgInfo.Bbs is read without a check, as a record file is: once open, a file too short
// for its first record is a read past the end of the data.
ShortString MsgInfoWord(std::size_t word) {
  platform::OpenResult opened = OpenInMessageBase("MsgInfo.Bbs");
  if (!opened.ok()) return "0";
  ByteImage<kMsgInfoRecord> record{};
  if (!ReadRecord(opened.file, 0, record)) RunTimeFailure(failure::kDiskRead);
  return LongToStr(ReadWord(record, 2 * word));
}

ShortString UserCount() {
  platform::OpenResult opened = OpenInMessageBase("Users.Bbs");
  if (!opened.ok()) return "0";
  return LongToStr(static_cast<std::int32_t>(opened.file.Size() / kUserRecord));
}

ShortString GroupName(char kind, std::uint16_t group) {
  platform::OpenResult opened = OpenGroups(kind);
  ByteImage<kGroupRecord> record{};
  if (!opened.ok() || group == 0 || !ReadRecord(opened.file, group - 1u, record)) return {};
  return Get(record, kGroupName);
}

}  // namespace kovi
