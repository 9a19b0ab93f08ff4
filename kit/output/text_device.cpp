#include "kit/output/text_device.h"

#include <algorithm>
#include <array>

#include "kit/input/hot_keys.h"
#include "kit/input/keys.h"
#include "kit/input/line_input.h"
#include "kit/output/ansi_local.h"
#include "kit/output/avatar_filter.h"
#include "kit/output/display_codes.h"
#include "kit/output/output_channel.h"
#include "kit/output/plain_run.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

constexpr char kBackQuote = '`';
constexpr std::size_t kLineLimit = kDevicePiece - 2;  // the line and its CR LF fill the buffer

bool IsCodeChar(char c) {
  return std::string_view("+,-0123456789ABCDEFGHLSXY").find(UpCaseChar(c)) != std::string_view::npos;
}

// The text with its display codes taken out and its macros put in, up to the first line
// end: the width that centring works with. Macros are expanded by the interpreter itself,
// so one with an effect (a hang-up, a clear to the end of the line, a collection started)
// acts while the line is measured as well as when it is written; that is intended.
std::size_t MeasuredWidth(std::string_view piece) {
  std::string text(piece);
  for (auto at = text.find(kBackQuote); at != std::string::npos; at = text.find(kBackQuote)) {
    std::size_t end = at + 1;
    while (end < text.size() && IsCodeChar(text[end])) ++end;
    if (end < text.size() && text[end] == ':') ++end;
    text.erase(at, end - at);
  }
  for (char lead : {'\x06', '\x0B'}) {
    for (auto at = text.find(lead); at != std::string::npos; at = text.find(lead)) {
      std::string value(InterpretChar(lead).view());
      if (at + 1 < text.size()) value += InterpretChar(text[at + 1]).view();
      text.erase(at, 2);
      text.insert(0, value);
    }
  }
  while (text.find('\n') != std::string::npos) text.pop_back();
  while (text.find('\r') != std::string::npos) text.pop_back();
  return text.size();
}

void Centre(std::string_view piece) {
  std::size_t width = MeasuredWidth(piece);
  auto column = static_cast<std::uint8_t>(width <= 80 ? 41 - width / 2 : 1);
  DoorGotoXY(column, DoorWhereY());
}

bool StartsWithCentreCode(std::string_view piece) {
  return piece.size() >= 3 && piece[0] == kBackQuote && UpCaseChar(piece[1]) == 'C' && piece[2] == ':';
}

// A hot key stops all further output: the set is marked with a leading character 0.
// The look for a key comes when `poll_due` (PollDue) says one can find something.
// Returns false when output has been stopped and the character is to be dropped.
bool PassesHotKeys(bool poll_due) {
  ShortString& hot = Door().HotKeys;
  if (hot.empty()) return true;
  if (hot[0] == '\0') return false;
  if (!poll_due || !PollInput()) return true;
  std::uint8_t key = GetKey();
  if (key == 0) {
    GetKey();
  } else if (hot.view().find(static_cast<char>(key)) != std::string_view::npos) {
    hot = ShortString(std::string_view("\0", 1)) + hot;
    PutKeyBack(static_cast<char>(key));
  }
  return true;
}

bool StagesIdle() { return AvatarIdle() && InterpreterIdle(); }

// A character that no stage before the caller acts on goes to the caller and the local
// screen as it is.
bool GoesStraightThrough(char ch) { return !kActedOn[static_cast<std::uint8_t>(ch)] && StagesIdle(); }

void ProcessChar(char ch, bool poll_due) {
  if (!PassesHotKeys(poll_due)) return;
  if (GoesStraightThrough(ch)) {
    SendChar(static_cast<std::uint8_t>(ch));
    AnsiLocal(ch);
    return;
  }
  ShortString joined;
  for (char filtered : AvatarFilter(ch)) joined.Append(InterpretChar(filtered).view());
  SendText(joined);
  AnsiLocalText(joined);
}

// The characters at the start of the text that go straight through. None of them
// changes what the stages collect, so their state is asked once for the whole run, and
// the run is sent at once, then drawn.
std::size_t StraightRun(std::string_view text) {
  return StagesIdle() ? PlainRunLength(text) : 0;
}

bool HotKeysWatched() {
  const ShortString& hot = Door().HotKeys;
  return !hot.empty() && hot[0] != '\0';
}

void SendRun(std::string_view run) {
  SendText(run);
  AnsiLocalText(run);
}

// While hot keys are watched, a look for news (PollDue) comes before each run and each
// character that a stage acts on. Nothing that the run's characters do can bring news
// (none of them reaches a stage that acts), so one look stands for the whole run: with
// nothing new a piece goes out as one run, and news that comes while it is being drawn
// is found before the next run.
void ProcessPiece(std::string_view piece) {
  // The piece is this call's own: writes made by the stages below are nested calls with
  // pieces of their own.
  std::array<char, kDevicePiece> own;
  std::copy(piece.begin(), piece.end(), own.begin());
  const std::string_view text(own.data(), piece.size());
  if (StartsWithCentreCode(text)) Centre(text);
  for (std::size_t at = 0; at < text.size();) {
    if (!Door().HotKeys.empty()) {
      if (!HotKeysWatched()) {
        ProcessChar(text[at++], false);  // output has stopped: the character is dropped
        continue;
      }
      if (PollDue()) {
        ProcessChar(text[at++], true);
        continue;
      }
    }
    const std::size_t run = StraightRun(text.substr(at));
    if (run > 0) SendRun(text.substr(at, run));
    at += run;
    if (at < text.size()) ProcessChar(text[at++], false);
  }
  PollInputWhenDue();
}

}  // namespace

void InstallDoorDevice() { Door().DoorDeviceInstalled = true; }

void RemoveDoorDevice() { Door().DoorDeviceInstalled = false; }

void DeviceWrite(std::string_view text) {
  if (text.empty()) {
    ProcessPiece(text);
    return;
  }
  for (std::size_t at = 0; at < text.size(); at += kDevicePiece) ProcessPiece(text.substr(at, kDevicePiece));
}

ShortString DeviceReadLine() { return ReadInputLine(kLineLimit); }

}  // namespace kovi
