#include "kit/files/lang_text.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "kit/files/lang_defaults.h"
#include "kit/session/door_state.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

// A text as a .RAL file holds it: its colour byte and its characters, filler included.
struct RalText {
  std::uint8_t colour = 0;
  ShortString chars;
};

constexpr char kFiller = '\xFF';

// Reads exactly bytes.size() bytes at a position, in one positioned read; a short read
// counts as a failure.
bool ReadAt(platform::DosFile& f, std::uint64_t at, std::span<std::uint8_t> bytes) {
  platform::IoResult r = f.ReadAt(at, bytes);
  return r.error == platform::DosError::None && r.count == bytes.size();
}

// The index word w stands for offset w - (w div 256).
std::uint64_t TextOffset(std::uint16_t word) { return word - word / 256u; }

std::optional<RalText> ReadRalText(platform::DosFile& f, std::uint16_t n, std::uint16_t count) {
  // Text n starts where index word n (at offset 2n) says and ends where word n + 1 says,
  // the two words read together; the last text ends with the file.
  std::array<std::uint8_t, 4> words{};
  const bool last = n == count;
  if (!ReadAt(f, 2ull * n, std::span(words).first(last ? 2 : 4))) return std::nullopt;
  const std::uint64_t start = TextOffset(ReadWord(words, 0));
  const std::uint64_t end = last ? f.Size() : TextOffset(ReadWord(words, 2));
  // Colour byte first, then the characters up to the next text; at most 255 of them.
  std::uint64_t length = end > start ? end - start - 1 : 0;
  length = std::min<std::uint64_t>(length, ShortString::kCapacity);
  std::array<std::uint8_t, 1 + ShortString::kCapacity> bytes{};
  auto want = std::span(bytes).first(static_cast<std::size_t>(1 + length));
  if (!ReadAt(f, start, want)) return std::nullopt;
  RalText t;
  t.colour = bytes[0];
  t.chars.Assign(std::string_view(reinterpret_cast<const char*>(bytes.data() + 1), length));
  return t;
}

// The text without its trailing filler, with its colour as a display code when asked. A
// text holding a byte 255 anywhere begins with key letters: its colour code goes after the
// first space so that the keys stay in front.
ShortString ShownText(const RalText& t, bool colour_texts) {
  bool key_prompt = t.chars.view().find(kFiller) != std::string_view::npos;
  std::string_view s = t.chars.view();
  while (!s.empty() && (s.back() == '\0' || s.back() == kFiller)) s.remove_suffix(1);
  if (!colour_texts || t.colour == 0 || s.empty()) return s;
  ShortString code = "`A" + LongToStr(t.colour) + ":";
  std::size_t at = 0;
  if (key_prompt) {
    std::size_t space = s.find(' ');
    if (space != std::string_view::npos) at = space + 1;
  }
  return ShortString(s.substr(0, at)) + code + s.substr(at);
}

}  // namespace

ShortString GetLangText(std::uint16_t n) {
  DoorState& d = Door();
  ShortString text;
  if (n >= 1 && n <= d.RalCount) {
    std::optional<RalText> t = ReadRalText(d.RalFile, n, d.RalCount);
    if (!t) return {};
    text = ShownText(*t, d.ColourTexts);
  }
  if (text.empty()) text = DefaultLangText(n);
  return text;
}

}  // namespace kovi
