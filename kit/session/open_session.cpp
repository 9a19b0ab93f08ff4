#include "kit/session/open_session.h"

#include "kit/files/bbs_log.h"
#include "kit/files/lang_text.h"
#include "kit/files/language.h"
#include "kit/input/fossil.h"
#include "kit/input/idle_warning.h"
#include "kit/output/output_channel.h"
#include "kit/output/text_device.h"
#include "kit/session/activity.h"
#include "kit/session/bbs_detect.h"
#include "kit/session/door_state.h"
#include "kit/session/drop_files.h"
#include "kit/session/drop_source.h"
#include "kit/supervise/status_line.h"
#include "kit/supervise/supervision.h"
#include "kit/supervise/time_warning.h"

namespace kovi {
namespace {

// Start values that reading CONFIG.RA overwrites as far as the file reaches.
void PresetConfig() {
  DoorState& d = Door();
  d.ExitInfo.fill(0);
  d.ConfigImage.fill(0);
  d.ModemImage.fill(0);
  Set(d.ConfigImage, config_ra::LogPath, d.ProgramDir + "KOVI.LOG");
  Set(d.ConfigImage, config_ra::StatusLineBack, 7);
  Set(d.ConfigImage, config_ra::ChatRequestFore, 7);
}

void ApplyConsoleSettings() {
  DoorState& d = Door();
  LocalScreen().direct_video = Get(d.ConfigImage, config_ra::DirectVideoSwitch) != 0 && !d.DesqviewPresent;
  LocalScreen().snow_check = Get(d.ConfigImage, config_ra::SnowCheckSwitch) != 0;
}

ShortString ShellText(std::uint16_t text_number) { return "\r\n" + GetLangText(text_number) + "\r\n"; }

}  // namespace

void OpenSession() {
  DoorState& d = Door();
  // Local Ctrl-Break cannot stop the program: the console is in raw mode.
  d.ConfigRead = false;
  d.ExitInfoRead = false;
  d.StatusKeysLocked = false;
  d.ExitInfoPath = Host().Files().FullPath(d.WorkDir + "EXITINFO.BBS");
  PresetConfig();
  d.Source = ChooseDropSource();
  const bool remote_access = d.Source == DropSource::RemoteAccess;
  // Without Remote Access there is no CONFIG.RA: the preset stands (the log in the door's
  // own directory, the status-line colours) and the system directory is the start one.
  if (remote_access) DetectBbs();
  ApplyConsoleSettings();
  // What the platform could not set up reaches the log as soon as the log is known.
  for (const std::string& report : Host().TakeSetUpReports()) BbsLog(report);
  if (d.SessionOpen) return;
  d.SessionOpen = true;

  TextAttr() = 7;
  d.RemoteAttr = 7;
  LocalScreen().ClrScr();
  if (remote_access) {
    ReadExitInfo();
    ReadDorInfo();
    LoadLanguage();
  } else {
    // Nothing of it goes back: these BBSes read no record from the door. No USERON.BBS,
    // and the texts are the kit's own.
    ReadOtherDropFile(d.Source);
  }
  d.ShellLeaveText = ShellText(72);
  d.ShellReturnText = ShellText(73);
  d.LocalMode = Get(d.ExitInfo, exit_info::BaudRate) == 0;
  OpenPort();
  InstallDoorDevice();
  SupervisionCheck();
  ShowStatusPage(static_cast<std::uint8_t>(Get(d.ExitInfo, exit_info::StatusLinePage) + 10));
  d.TimeWarningHook = TimeWarning;
  d.IdleWarningHook = IdleWarning;
  // Every file operation names its own open mode, so there is no default to set back.
  SetActivity("Using a door created with KOVI v3.00");
  d.AnsiMode = (Get(d.ExitInfo, exit_info::UserAttributes) & 0x08) != 0;
  d.AvatarMode = (Get(d.ExitInfo, exit_info::UserAttributes2) & 0x02) != 0;
  DoorClrScr();
}

}  // namespace kovi
