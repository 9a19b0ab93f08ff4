/*
 * Reads the newest lines of a text file shared between nodes and appends single lines to it. Both
 * paths open it through OpenWall, which retries only on a sharing violation; any other error ends
 * the wait at once, and ReadWall then gives an empty list and AddToWall false. No state is kept
 * between calls, so the share modes alone keep the nodes apart.
 */
#include "wall.h"

#include <array>
#include <cstdint>

#include <kovi/files.h>
#include <kovi/input.h>
#include <kovi/session.h>

namespace oneliner {
namespace {

namespace mode = platform::open_mode;

constexpr std::uint64_t kTailBytes = 4096;
constexpr int kTries = 20;                     // another node holds the wall: try again
constexpr std::uint16_t kRetryMilliseconds = 100;  // meanwhile the session goes on

// Opens the wall with a sharing mode, waiting a little while another node has it.
platform::OpenResult OpenWall(std::string_view path, std::uint8_t open_mode) {
  platform::OpenResult opened = kovi::Host().Files().Open(path, open_mode);
  // The open above is the first try, so at most 19 waits of 100 ms follow, about 1.9 seconds.
  for (int i = 1; i < kTries && opened.error == platform::DosError::SharingViolation; ++i) {
    kovi::KitDelay(kRetryMilliseconds);
    opened = kovi::Host().Files().Open(path, open_mode);
  }
  return opened;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank lines are dropped here, so they never use up a place in ReadWall's count.
    if (!line.empty()) lines.emplace_back(line);
    at = end + 1;
  }
  return lines;
}

}  // namespace

std::vector<std::string> ReadWall(std::string_view path, std::size_t count) {
  platform::OpenResult opened = OpenWall(path, mode::kRead | mode::kDenyWrite);
  if (!opened.ok()) return {};
  platform::DosFile& file = opened.file;
  const std::uint64_t size = file.Size();
  const std::uint64_t start = size > kTailBytes ? size - kTailBytes : 0;
  std::array<std::uint8_t, kTailBytes> buffer{};
  file.Seek(start);
  platform::IoResult read = file.Read(buffer);
  file.Close();
  std::string_view text(reinterpret_cast<const char*>(buffer.data()), read.count);
  // A 5000-byte file is read from offset 904, probably mid-line. Without a newline, npos + 1 wraps
  // to 0 and nothing is removed.
  if (start > 0) text.remove_prefix(std::min(text.size(), text.find('\n') + 1));  // a cut line
  std::vector<std::string> lines = SplitLines(text);
  if (lines.size() > count) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
  return lines;
}

bool AddToWall(std::string_view path, std::string_view line) {
  // Made when missing, never emptied: another node may make it at the same moment.
  platform::OpenResult made = kovi::Host().Files().OpenAppend(path, true);
  if (!made.ok()) return false;
  made.file.Close();
  platform::OpenResult opened = OpenWall(path, mode::kWrite | mode::kDenyAll);
  if (!opened.ok()) return false;
  platform::DosFile& file = opened.file;
  const std::string record = std::string(line) + "\r\n";
  // Taken only once the file is held alone, so it includes other nodes' additions; it is also the
  // length a failed write is cut back to.
  const std::uint64_t size = file.Size();
  bool written = file.Seek(size) == platform::DosError::None;
  if (written) {
    platform::IoResult result = file.Write(record);
    written = result.error == platform::DosError::None && result.count == record.size();
    if (!written) file.Truncate(size);  // no piece of the line stays
  }
  // Close stands first so that it runs even when the write failed.
  return file.Close() == platform::DosError::None && written;
}

}  // namespace oneliner
