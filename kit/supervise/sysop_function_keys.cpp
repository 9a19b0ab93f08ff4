// The sysop's function-key commands (Alt-F1 to Alt-F10), configured in CONFIG.RA: a
// display file to show, a command to run, or nothing.
#include "kit/files/display_file.h"
#include "kit/files/lang_text.h"
#include "kit/output/output_channel.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/supervise/dos_shell.h"
#include "kit/supervise/sysop_keys.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

constexpr std::uint16_t kRunningCommandText = 473;

}  // namespace

void SysopFunctionKey(std::uint8_t n) {
  if (n < 1 || n > kSysopFunctionKeyCount) return;
  ShortString entry = Trim(Get(Door().ConfigImage, config_ra::SysopFunctionKey(n)));
  if (entry.empty() || entry[0] == '?') return;
  if (entry[0] == '#') {
    DisplayFile(entry.view().substr(1), "sS", true);
    return;
  }
  // The screen is not saved around a configured command.
  DoorClrScr();
  DoorWriteLine(GetLangText(kRunningCommandText));
  RunShell(entry, ShellFor::Sysop);
}

}  // namespace kovi
