// The control characters of the door's output, and the macro forms that collect further
// characters: a display file's name or a DOS command up to "|", two hexadecimal digits
// of a colour, three decimal digits of a language text number. Each collecting buffer
// holds a one-character marker in front of what it has collected.
#include <memory>
#include <utility>

#include "kit/files/display_file.h"
#include "kit/files/lang_text.h"
#include "kit/input/keys.h"
#include "kit/output/display_code_parts.h"
#include "kit/output/display_codes.h"
#include "kit/output/output_channel.h"
#include "kit/output/screen_save.h"
#include "kit/session/config_ra.h"
#include "kit/session/door_state.h"
#include "kit/supervise/dos_shell.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

constexpr char kEndOfName = '|';
constexpr std::string_view kMarker = "x";  // the same marker as the Ctrl-K forms

// The collected text without its marker; the buffer is emptied first, so that whatever
// the collected text then sets off starts with no collection running.
template <std::size_t N>
ShortString TakeCollected(BasicShortString<N>& buffer) {
  ShortString text(buffer.view().substr(1));
  buffer = {};
  return text;
}

// A display file shown from within a display file leaves the hot keys to the outer one.
void ShowFile(std::string_view name) {
  const DoorState& d = Door();
  if (d.DisplayInProgress) {
    DisplayFile(name, {}, d.DisplayPaging);
  } else {
    DisplayFile(name, d.DefaultHotKeys, d.DefaultPaging);
  }
}

// The command runs on a cleared local screen; the caller's screen stays as it is.
void RunCommand(std::string_view command) {
  std::unique_ptr<SavedScreen> saved = SaveScreen(1, 1, 80, 25);
  LocalScreen().ClrScr();
  RunShell(command, ShellFor::Caller);
  RestoreScreen(std::move(saved));
}

void WaitForEnter() { GetKeyFrom("\r"); }
void StartUserMacro() { Door().UserMacroPending = true; }
void Bell() { SendChar(7); }  // the caller's terminal beeps, the local console does not
void StartSystemMacro() { Door().SysMacroPending = true; }
void Pause() { KitDelay(1000); }
void StartCommand() {
  if (Get(Door().ConfigImage, config_ra::CommandCodesAllowed) != 0) Door().CommandBuffer = kMarker;
}
void Nothing() {}

struct ControlAction {
  char ch;
  void (*act)();
};

constexpr ControlAction kControls[] = {
    {'\x01', WaitForEnter},      // Ctrl-A
    {'\x06', StartUserMacro},    // Ctrl-F
    {'\x07', Bell},              // Ctrl-G
    {'\x0B', StartSystemMacro},  // Ctrl-K
    {'\x17', Pause},             // Ctrl-W
    {'\x18', StartCommand},      // Ctrl-X
    {'\x1A', Nothing},           // Ctrl-Z
};

// The characters IsActingControl names are exactly those with an action here.
static_assert([] {
  std::uint32_t bits = 0;
  for (const ControlAction& control : kControls) bits |= 1u << static_cast<std::uint8_t>(control.ch);
  return bits == kActingControls;
}());

}  // namespace

ShortString CollectFileName(char ch) {
  auto& buffer = Door().FileNameBuffer;
  if (ch != kEndOfName) {
    buffer.Append(ch);
    return {};
  }
  ShowFile(TakeCollected(buffer));
  return {};
}

ShortString CollectCommand(char ch) {
  auto& buffer = Door().CommandBuffer;
  if (ch != kEndOfName) {
    buffer.Append(ch);
    return {};
  }
  RunCommand(TakeCollected(buffer));
  return {};
}

// The attribute is set whatever the caller's emulation; SyncColor sends it where it can.
ShortString CollectColour(char ch) {
  auto& buffer = Door().ColorBuffer;
  buffer.Append(UpCaseChar(ch));
  if (buffer.size() < buffer.kCapacity) return {};
  TextAttr() = HexToByte(TakeCollected(buffer));
  SyncColor();
  return {};
}

ShortString CollectTextNumber(char ch) {
  auto& buffer = Door().TextNoBuffer;
  buffer.Append(UpCaseChar(ch));
  if (buffer.size() < buffer.kCapacity) return {};
  return GetLangText(static_cast<std::uint16_t>(StrToLong(TakeCollected(buffer))));
}

ShortString ControlChar(char ch) {
  if (IsActingControl(ch)) {
    for (const ControlAction& control : kControls) {
      if (control.ch == ch) {
        control.act();
        return {};
      }
    }
  }
  return ShortString(std::string_view(&ch, 1));
}

}  // namespace kovi
