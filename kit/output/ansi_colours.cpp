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

constexpr std::uint8_t Variable(const ColourRule& rule, std::uint8_t parameter, std::uint8_t remote) {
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

// What each parameter does, worked out from its row when the program is compiled, so
// that a parameter costs one look and no branch: the bits kept, the bits set, and the bits
// taken from the caller's attribute.
struct ColourStep {
  std::uint8_t keep = 0xFF;
  std::uint8_t set = 0;
  std::uint8_t from_remote = 0;
};

constexpr std::array<ColourStep, 256> kSteps = [] {
  std::array<ColourStep, 256> steps{};
  for (const ColourRule& rule : kColourRules) {
    for (int p = rule.first; p <= rule.last; ++p) {
      const auto parameter = static_cast<std::uint8_t>(p);
      ColourStep& step = steps[parameter];
      step.keep = rule.keep;
      step.set = static_cast<std::uint8_t>(rule.set | Variable(rule, parameter, 0));
      step.from_remote = rule.source == Source::CallerForeground ? 0x0F : 0x00;
    }
  }
  return steps;
}();

std::uint8_t Apply(std::uint8_t attr, std::uint8_t parameter, std::uint8_t remote) {
  const ColourStep& step = kSteps[parameter];
  return static_cast<std::uint8_t>((attr & step.keep) | step.set | (remote & step.from_remote));
}

}  // namespace

std::uint8_t ApplyColourParameter(std::uint8_t attr, std::uint8_t parameter, std::uint8_t remote) {
  return Apply(attr, parameter, remote);
}

std::uint8_t ApplyColourParameters(std::uint8_t attr, const std::uint8_t* parameters, std::size_t count,
                                   std::uint8_t remote) {
  for (std::size_t n = 0; n < count; ++n) attr = Apply(attr, parameters[n], remote);
  return attr;
}

}  // namespace kovi
