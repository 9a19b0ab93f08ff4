// The AVATAR filter: the first stage of the text pipeline. Form feed, Ctrl-V and Ctrl-Y
// start a command; its bytes are collected (across writes, if need be) until the command
// is complete, then it is carried out on the local console and passed on to the caller
// as it came. A Ctrl-V followed by no known command byte is handed on as text.
#include "kit/output/avatar_filter.h"

#include <array>
#include <cstdint>
#include <utility>

#include "kit/output/avatar_commands.h"
#include "kit/output/output_channel.h"
#include "kit/session/door_state.h"

namespace kovi {
namespace {

constexpr std::uint8_t kFormFeed = 0x0C;
constexpr std::uint8_t kCtrlV = 0x16;
constexpr std::uint8_t kCtrlY = 0x19;

// A repeat pattern's length is its pattern length n (the third byte) plus four.
constexpr std::uint8_t kPatternLength = 0;
constexpr std::size_t kPatternOverhead = 4;

struct AvatarForm {
  std::uint8_t lead;
  std::uint8_t code;    // the byte after Ctrl-V; 0 for commands known by the lead alone
  std::uint8_t length;  // bytes in the complete command, or kPatternLength
  bool keeps_insert;    // the command leaves AVATAR insert mode as it is
  bool passed_on;       // the command's own bytes go to the caller
};

constexpr std::array<AvatarForm, 17> kAvatarForms{{
    {kFormFeed, 0, 1, false, true},               // clear screen
    {kCtrlY, 0, 3, true, true},                   // 19 ch n: repeat a character
    {kCtrlV, 0x01, 3, false, true},               // 16 01 a: set the attribute
    {kCtrlV, 0x02, 2, false, true},               // blink on
    {kCtrlV, 0x03, 2, false, true},               // cursor up
    {kCtrlV, 0x04, 2, false, true},               // cursor down
    {kCtrlV, 0x05, 2, false, true},               // cursor left
    {kCtrlV, 0x06, 2, false, true},               // cursor right
    {kCtrlV, 0x07, 2, false, true},               // clear to the end of the line
    {kCtrlV, 0x08, 4, false, true},               // 16 08 r c: cursor position
    {kCtrlV, 0x09, 2, true, true},                // insert mode on
    {kCtrlV, 0x0A, 7, false, true},               // 16 0A n r1 c1 r2 c2: scroll up
    {kCtrlV, 0x0B, 7, false, true},               // 16 0B n r1 c1 r2 c2: scroll down
    {kCtrlV, 0x0C, 5, false, true},               // 16 0C a r c: clear an area
    {kCtrlV, 0x0D, 6, false, true},               // 16 0D a ch r c: fill an area
    {kCtrlV, 0x0E, 2, false, true},               // delete a character
    {kCtrlV, 0x19, kPatternLength, true, false},  // 16 19 n pattern count: repeat a pattern
}};

// The forms by their first byte, the Ctrl-V forms by their command byte: an index into
// kAvatarForms plus one, 0 for none.
struct FormIndex {
  std::array<std::uint8_t, 256> by_lead{};
  std::array<std::uint8_t, 256> by_code{};
  std::array<bool, 256> leads{};
};

constexpr FormIndex MakeFormIndex() {
  FormIndex index;
  for (std::size_t i = 0; i < kAvatarForms.size(); ++i) {
    const AvatarForm& f = kAvatarForms[i];
    index.leads[f.lead] = true;
    if (f.lead == kCtrlV) {
      index.by_code[f.code] = static_cast<std::uint8_t>(i + 1);
    } else {
      index.by_lead[f.lead] = static_cast<std::uint8_t>(i + 1);
    }
  }
  return index;
}

constexpr FormIndex kFormIndex = MakeFormIndex();

bool StartsCommand(char ch) { return kFormIndex.leads[static_cast<std::uint8_t>(ch)]; }

// The leads the header names are exactly those of the forms.
static_assert([] {
  for (unsigned c = 0; c < 256; ++c) {
    if (kFormIndex.leads[c] != StartsAvatarCommand(static_cast<std::uint8_t>(c))) return false;
  }
  return true;
}());

// The form the collected bytes belong to; nothing while a Ctrl-V still waits for its
// command byte, or when that byte names no command.
const AvatarForm* FormOf(const ShortString& bytes) {
  std::uint8_t found = 0;
  if (bytes.Byte(0) != kCtrlV) {
    found = kFormIndex.by_lead[bytes.Byte(0)];
  } else if (bytes.size() >= 2) {
    found = kFormIndex.by_code[bytes.Byte(1)];
  }
  return found == 0 ? nullptr : &kAvatarForms[found - 1];
}

// The complete length, or 0 while it is not known yet (a pattern before its length byte).
std::size_t CompleteLength(const AvatarForm& form, const ShortString& bytes) {
  if (form.length != kPatternLength) return form.length;
  return bytes.size() < 3 ? 0 : bytes.Byte(2) + kPatternOverhead;
}

// The command leaves the buffer before it is carried out: a repeat pattern writes text
// that runs through this filter again.
void Complete(const AvatarForm& form) {
  const ShortString command = std::exchange(Door().AvatarBuffer, ShortString{});
  if (!form.keeps_insert) Door().AvatarInsert = false;
  CarryOutAvatarCommand(command);
  if (form.passed_on) SendText(command);
}

// Bytes that turned out to be no command go on as text.
ShortString Release() { return std::exchange(Door().AvatarBuffer, ShortString{}); }

}  // namespace

bool AvatarIdle() { return Door().AvatarBuffer.empty(); }

ShortString AvatarFilter(char ch) {
  ShortString& buffer = Door().AvatarBuffer;
  if (buffer.empty() && !StartsCommand(ch)) return ShortString(std::string_view(&ch, 1));
  buffer.Append(ch);
  const AvatarForm* form = FormOf(buffer);
  if (form == nullptr) return buffer.size() == 2 ? Release() : ShortString{};
  const std::size_t length = CompleteLength(*form, buffer);
  // A pattern longer than 251 bytes cannot be held with its four other bytes: its first
  // three go on as text, and the rest follows them as it comes.
  if (length > ShortString::kCapacity) return Release();
  if (buffer.size() == length) Complete(*form);
  return {};
}

}  // namespace kovi
