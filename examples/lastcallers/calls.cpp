/*
 * Turns calls into lines of text and back, and keeps them in a file shared between nodes. AddCall
 * first makes sure the file exists, then holds it open for itself alone while it reads, parses,
 * extends, trims and rewrites the list; ReadCalls only reads, with writers kept out. Both open
 * through OpenList, which waits out another node's lock, and both parse through ParseList, which
 * passes over lines that ParseCall rejects. Failures come back as an empty result, with no
 * exception thrown here for them.
 */
#include "calls.h"

#include <charconv>
#include <span>
#include <system_error>

#include <kovi/files.h>
#include <kovi/input.h>
#include <kovi/session.h>

namespace lastcallers {
namespace {

namespace mode = platform::open_mode;

constexpr int kTries = 20;                         // another node holds the list: try again
constexpr std::uint16_t kRetryMilliseconds = 100;  // meanwhile the session goes on
constexpr std::uint64_t kLongestList = 64 * 1024;  // a list longer than this is cut at its end

std::string Field(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '|' || static_cast<unsigned char>(c) < 0x20) c = ' ';
  return out;
}

platform::OpenResult OpenList(std::string_view path, std::uint8_t open_mode) {
  platform::OpenResult opened = kovi::Host().Files().Open(path, open_mode);
  // Only a sharing violation is worth waiting for; any other error goes back to the caller at
  // once.
  for (int i = 1; i < kTries && opened.error == platform::DosError::SharingViolation; ++i) {
    kovi::KitDelay(kRetryMilliseconds);
    opened = kovi::Host().Files().Open(path, open_mode);
  }
  return opened;
}

// The whole file's text, at most its last kLongestList bytes.
std::string ReadAll(platform::DosFile& file) {
  const std::uint64_t size = file.Size();
  // A file of 70,000 bytes is read from offset 4,464, so the first line may begin in the middle of
  // a call.
  const std::uint64_t start = size > kLongestList ? size - kLongestList : 0;
  std::string text(static_cast<std::size_t>(size - start), '\0');
  file.Seek(start);
  const platform::IoResult read =
      file.Read(std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
  // A short or failed read leaves the tail of the buffer as NULs; cutting to the count keeps them
  // out of the parsing.
  text.resize(read.count);
  return text;
}

std::vector<Call> ParseList(std::string_view text) {
  std::vector<Call> calls;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    // A last line without a line end still counts; stepping past its end then stops the loop.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A line that is no call is left out here, so the next AddCall also drops it from the file.
    if (std::optional<Call> call = ParseCall(line)) calls.push_back(std::move(*call));
    at = end + 1;
  }
  return calls;
}

}  // namespace

std::string CallLine(const Call& call) {
  return Field(call.when) + "|" + std::to_string(call.node) + "|" + Field(call.name) + "|" + Field(call.location);
}

std::optional<Call> ParseCall(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t at = 0;;) {
    const std::size_t bar = line.find('|', at);
    fields.push_back(line.substr(at, bar == std::string_view::npos ? std::string_view::npos : bar - at));
    if (bar == std::string_view::npos) break;
    at = bar + 1;
  }
  // Three bars make four fields, and an empty field counts: a line ending in a bar has an empty
  // location. The name alone is refused when empty.
  if (fields.size() != 4 || fields[2].empty()) return std::nullopt;
  std::uint16_t node = 0;
  const std::string_view digits = fields[1];
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), node);
  // from_chars stops at the first character that is no digit, so the end is checked too: "12x" is
  // refused, as is 70000, which does not fit 16 bits.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return Call{std::string(fields[0]), node, std::string(fields[2]), std::string(fields[3])};
}

std::vector<Call> ReadCalls(std::string_view path) {
  platform::OpenResult opened = OpenList(path, mode::kRead | mode::kDenyWrite);
  if (!opened.ok()) return {};
  const std::string text = ReadAll(opened.file);
  opened.file.Close();
  return ParseList(text);
}

std::optional<std::vector<Call>> AddCall(std::string_view path, const Call& call) {
  // Made when missing, never emptied: another node may make it at the same moment.
  platform::OpenResult made = kovi::Host().Files().OpenAppend(path, true);
  if (!made.ok()) return std::nullopt;
  made.file.Close();
  // From the reading to the writing no other node opens the list.
  platform::OpenResult opened = OpenList(path, mode::kReadWrite | mode::kDenyAll);
  if (!opened.ok()) return std::nullopt;
  platform::DosFile& file = opened.file;
  std::vector<Call> calls = ParseList(ReadAll(file));
  calls.push_back(call);
  // With 50 calls kept, the 51st pushes out the one at the front, the oldest.
  if (calls.size() > kKeptCalls) calls.erase(calls.begin(), calls.end() - kKeptCalls);
  std::string text;
  for (const Call& c : calls) text += CallLine(c) + "\r\n";
  const std::uint64_t old_size = file.Size();
  const platform::IoResult written =
      file.WriteInPlace(0, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  bool ok = written.error == platform::DosError::None && written.count == text.size();
  // Writing from offset 0 leaves the old bytes past the new text. If 3,000 bytes become 2,950, the
  // last 50 must be cut off or they would be read as further lines.
  if (ok && text.size() < old_size) ok = file.Truncate(text.size()) == platform::DosError::None;
  // Close stands first in the condition so that it runs even after a failed write; its own error
  // also makes the call fail.
  ok = file.Close() == platform::DosError::None && ok;
  if (!ok) return std::nullopt;
  return calls;
}

}  // namespace lastcallers
