#include "kit/files/display_paging.h"

#include "kit/files/lang_defaults.h"
#include "kit/files/lang_text.h"
#include "kit/input/keys.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

constexpr std::uint16_t kMorePromptNumber = 68;
constexpr std::size_t kKeyCount = 3;
constexpr std::size_t kShownFrom = 4;  // the keys, then a separator that is not shown
constexpr std::uint16_t kLastColumn = 80;
constexpr char kEnter = '\r';

// A key of the prompt, folded; character 0 where the text is too short to have one (no
// key read compares equal to it, since a 0 is the lead of an extended key).
char FoldedKey(const MorePromptText& prompt, std::size_t at) {
  return at < prompt.size() ? UpCaseChar(prompt[at]) : '\0';
}

// The next key that is one of the prompt's three, folded; Enter stands for the continue
// key, and extended keys are dropped whole.
char ReadPromptKey(const MorePromptText& prompt) {
  const ShortString keys = UpperCase(prompt.view().substr(0, std::min(kKeyCount, prompt.size())));
  for (;;) {
    std::uint8_t key = GetKey();
    if (key == 0) {
      GetKey();
      continue;
    }
    char folded = key == kEnter ? FoldedKey(prompt, 0) : UpCaseChar(static_cast<char>(key));
    if (folded != '\0' && keys.view().find(folded) != std::string_view::npos) return folded;
  }
}

void Erase(std::size_t count) {
  ShortString erase;
  for (std::size_t i = 0; i < count; ++i) erase.Append("\b \b");
  if (!erase.empty()) DoorWrite(erase);
}

}  // namespace

void CountByte(PageCounters& c, std::uint8_t byte) {
  // A full line wraps on the caller's screen; the byte that follows is not looked at.
  if (c.column == kLastColumn) {
    ++c.line;
    c.column = 0;
    return;
  }
  switch (byte) {
    case 7:
      break;
    case 8:
      if (c.column > 1) --c.column;
      break;
    case 10:
      ++c.line;
      break;
    case 12:
      c.line = 0;
      c.column = 0;
      break;
    case 13:
      c.column = 1;
      break;
    default:
      ++c.column;
      break;
  }
}

std::size_t WalkPage(PageCounters& counters, std::span<const std::uint8_t> bytes, std::uint16_t screen_length) {
  std::size_t walked = 0;
  while (walked < bytes.size() && counters.line < screen_length) CountByte(counters, bytes[walked++]);
  return walked;
}

MorePromptText FetchMorePrompt() {
  MorePromptText prompt = GetLangText(kMorePromptNumber);
  // Without its keys the prompt could never be answered: the built-in text stands in for
  // a language file that could not be read.
  if (prompt.empty()) prompt = DefaultLangText(kMorePromptNumber);
  return prompt;
}

MoreAnswer AskMore(const MorePromptText& prompt) {
  const std::uint8_t colour = TextAttr();
  const std::string_view shown = prompt.view().substr(std::min(kShownFrom, prompt.size()));
  DoorWrite("`A7:" + ShortString(shown));
  const char key = ReadPromptKey(prompt);
  MoreAnswer answer;
  answer.next_page = key == FoldedKey(prompt, 0);
  answer.non_stop = key == FoldedKey(prompt, 2);
  answer.stop = key == FoldedKey(prompt, 1);
  DoorWrite("`A" + LongToStr(colour) + ":");
  Erase(shown.size());
  return answer;
}

}  // namespace kovi
