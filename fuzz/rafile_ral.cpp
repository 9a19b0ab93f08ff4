// rafile's reading of a .RAL file, as "rafile show" does it: the input is the file. It is
// refused with a message in printable ASCII, or its texts are shown in printable ASCII
// and written back with "rafile ral" from what was shown to the same file, apart from an
// index word that another word reads the same as.
//
// Longest input (-max_len): 4096 bytes: an index word for each of dozens of texts and the
// texts, a few as long as a line.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/util/byte_image.h"
#include "tools/rafile/ral_file.h"
#include "tools/rafile/ral_show.h"

namespace {

void Require(bool holds) {
  if (!holds) __builtin_trap();
}

bool Printable(std::string_view text) {
  for (char c : text) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

bool SameTexts(const std::vector<rafile::RalText>& a, const std::vector<rafile::RalText>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].number != b[i].number || a[i].colour != b[i].colour || a[i].bytes != b[i].bytes) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > rafile::kMostRalBytes) return 0;  // refused unread by the file reader
  const std::span<const std::uint8_t> file(data, size);
  std::vector<rafile::RalText> texts;
  if (rafile::Failure failed = rafile::ReadRal("ENGLISH.RAL", file, texts)) {
    Require(!failed->empty() && Printable(*failed));
    return 0;
  }
  std::vector<rafile::RalText> given;
  for (const std::string& line : rafile::ShowRalTexts(texts)) {
    Require(Printable(line));
    rafile::RalText text;
    Require(!rafile::ParseRalText(line, text));
    given.push_back(text);
  }
  std::vector<std::uint8_t> written;
  Require(!rafile::BuildRal(given, written));
  std::vector<rafile::RalText> again;
  Require(!rafile::ReadRal("COPY.RAL", written, again));
  Require(SameTexts(texts, again));
  // The same count, the same texts at the same offsets: only index words may differ, and
  // only where both read the same offset.
  Require(written.size() == size);
  const std::size_t index_end = 2 + 2 * texts.size();
  for (std::size_t at = 0; at < size; ++at) {
    if (at >= 2 && at < index_end) continue;
    Require(written[at] == data[at]);
  }
  for (std::size_t k = 1; k <= texts.size(); ++k) {
    Require(rafile::DecodeRalPosition(kovi::ReadWord(written, 2 * k)) ==
            rafile::DecodeRalPosition(kovi::ReadWord(file, 2 * k)));
  }
  return 0;
}
