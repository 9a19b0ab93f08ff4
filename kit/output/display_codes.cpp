// Dispatch of every character of the door's output to the interpreter stage that is
// collecting, and the collection of back-quote display codes: a back-quote, a command
// letter, characters from "+,-0123456789" and a colon, ten characters at most.
#include "kit/output/display_codes.h"

#include "kit/output/display_code_parts.h"
#include "kit/session/door_state.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

constexpr char kBackQuote = '`';

bool IsArgumentChar(char c) { return c == '+' || c == ',' || c == '-' || (c >= '0' && c <= '9'); }

bool IsCommandLetter(char c) { return std::string_view("ABCDEFGHLSXY").find(c) != std::string_view::npos; }

// Any character that can stand somewhere in a code; `up` is already folded.
bool MayBelongToCode(char up) {
  return IsArgumentChar(up) || up == ':' || up == kBackQuote || IsCommandLetter(up);
}

ShortString TakeCode() {
  ShortString text(Door().CodeBuffer);
  Door().CodeBuffer = {};
  return text;
}

// What was collected is not a code and comes out as the text it was; a doubled
// back-quote is the way to write one back-quote.
ShortString Reject() {
  if (Door().CodeBuffer == "``") Door().CodeBuffer = "`";
  return TakeCode();
}

ShortString CollectCode(char ch) {
  auto& code = Door().CodeBuffer;
  char up = UpCaseChar(ch);
  if (!MayBelongToCode(up)) return TakeCode() + std::string_view(&ch, 1);
  code.Append(ch);  // lost once ten characters are held
  if (code.size() == 2 && !IsCommandLetter(up)) return Reject();
  char last = LastChar(code);
  if (code.size() > 2 && !IsArgumentChar(last) && last != ':') return Reject();
  if (ch != ':') return {};
  // The code is emptied before it acts: a command that writes text (a cursor move on a
  // plain terminal, a repeat) starts a nested write that must not land in the code.
  ShortString body(code.view().substr(1, code.size() - 2));
  code = {};
  RunDisplayCode(UpCaseChar(body[0]), body.view().substr(1));
  return {};
}

}  // namespace

bool InterpreterIdle() {
  const DoorState& d = Door();
  return d.CodeBuffer.empty() && d.FileNameBuffer.empty() && d.CommandBuffer.empty() && d.ColorBuffer.empty() &&
         d.TextNoBuffer.empty() && !d.SysMacroPending && !d.UserMacroPending;
}

ShortString InterpretChar(char ch) {
  DoorState& d = Door();
  if (ch == kBackQuote || !d.CodeBuffer.empty()) return CollectCode(ch);
  if (!d.FileNameBuffer.empty()) return CollectFileName(ch);
  if (!d.CommandBuffer.empty()) return CollectCommand(ch);
  if (!d.ColorBuffer.empty()) return CollectColour(ch);
  if (!d.TextNoBuffer.empty()) return CollectTextNumber(ch);
  if (d.SysMacroPending) {
    d.SysMacroPending = false;
    return SystemMacro(ch);
  }
  if (d.UserMacroPending) {
    d.UserMacroPending = false;
    return UserMacro(ch);
  }
  return ControlChar(ch);
}

}  // namespace kovi
