// The "m" parameters as one table: each row keeps some bits of the attribute, sets some,
// and for the colour ranges adds the PC colour of the ANSI colour number.
#include "kit/output/ansi_colours.h"

#include <array>
#include <cstddef>

#include "kit/output/output_channel.h"

namespace kovi {
namespace {

// Where the variable part of a row's result comes from.
enum class Source : std::uint8_t {
  None,
  Foreground,        // PC colour of parameter - first, in bits 0 to 2
  Background,        // PC colour of parameter - first, in bits 4 to 6
  CallerForeground,  // foreground and intensity of the caller's attribute
};

struct ColourRule {
  std::uint8_t first, last;  // the parameters the row covers
  std::uint8_t keep;         // bits of the old attribute that stay
  std::uint8_t set;          // bits set afterwards
  Source source;
};

constexpr std::uint8_t kBackgroundBits = 0x70;

constexpr std::array<ColourRule, 13> kColourRules{{
    {0, 0, 0x00, 0x07, Source::None},                           // reset: grey on black
    {1, 1, 0xFF, 0x08, Source::None},                           // intensity on
    {2, 2, 0xF7, 0x00, Source::None},                           // intensity off
    {4, 4, kBackgroundBits, 0x01, Source::None},                // underline, shown as blue
    {5, 5, 0xFF, 0x80, Source::None},                           // blink on
    {7, 7, 0x00, 0x70, Source::None},                           // reverse: black on grey
    {8, 8, 0x00, 0x00, Source::None},                           // concealed: black on black
    {22, 22, 0xF7, 0x00, Source::None},                         // normal intensity
    {24, 24, kBackgroundBits, 0x07, Source::None},              // underline off
    {25, 25, kBackgroundBits, 0x00, Source::CallerForeground},  // blink off
    {27, 27, 0x00, 0x07, Source::None},                         // reverse off
    {30, 37, 0xF8, 0x00, Source::Foreground},                   // foreground colour
    {40, 47, 0x8F, 0x00, Source::Background},                   // background colour
}};

std::uint8_t Variable(const ColourRule& rule, std::uint8_t parameter, std::uint8_t remote) {
  const std::uint8_t pc = AnsiColorOrder[(parameter - rule.first) & 7];
  switch (rule.source) {
    case Source::Foreground:
      return pc;
    case Source::Background:
      return static_cast<std::uint8_t>(pc << 4);
    case Source::CallerForeground:
      return static_cast<std::uint8_t>(remote & 0x0F);
    case Source::None:
      break;
  }
  return 0;
}

// The row that covers each parameter, kNoRule for those no row covers; made when the
// program is compiled, so that a parameter finds its row in one look.
constexpr std::uint8_t kNoRule = 0xFF;
constexpr std::array<std::uint8_t, 256> kRuleOf = [] {
  std::array<std::uint8_t, 256> rule_of{};
  rule_of.fill(kNoRule);
  for (std::size_t i = 0; i < kColourRules.size(); ++i) {
    for (int p = kColourRules[i].first; p <= kColourRules[i].last; ++p) rule_of[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(i);
  }
  return rule_of;
}();

}  // namespace

std::uint8_t ApplyColourParameter(std::uint8_t attr, std::uint8_t parameter, std::uint8_t remote) {
  const std::uint8_t index = kRuleOf[parameter];
  if (index == kNoRule) return attr;
  const ColourRule& rule = kColourRules[index];
  return static_cast<std::uint8_t>((attr & rule.keep) | rule.set | Variable(rule, parameter, remote));
}

}  // namespace kovi
