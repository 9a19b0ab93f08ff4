#include "app/door_flow.h"

#include <string_view>

#include <kovi/files.h>
#include <kovi/output.h>
#include <kovi/program.h>
#include <kovi/session.h>
#include <kovi/supervise.h>

#include "app/answers.h"
#include "app/cursor.h"
#include "app/door_files.h"
#include "app/door_settings.h"
#include "app/lightbar.h"

namespace norvel {
namespace {

using kovi::DoorGotoXY;
using kovi::DoorTextBackground;
using kovi::DoorTextColor;

constexpr std::string_view kBanner = "`f8:NORVEL v1.0";
constexpr std::string_view kNoHotKeys = " ";

std::uint8_t Low(std::int16_t v) { return static_cast<std::uint8_t>(v & 0xFF); }

// The local cursor keys move the lightbar (the kit leaves them to the door): the sysop's
// time keys are Ctrl-PgUp and Ctrl-PgDn.
void MoveSysopTimeKeys() {
  auto& slots = kovi::Door().SysopKeyHooks;
  slots[kovi::scan::kCtrlPgUp] = kovi::SysopTimeUp;
  slots[kovi::scan::kCtrlPgDn] = kovi::SysopTimeDown;
}

void ShowScreenFile(std::string_view name) {
  kovi::DisplayFile(kovi::Door().ProgramDir + name, kNoHotKeys, false);
}

void WriteBanner() {
  DoorGotoXY(1, 23);
  kovi::DoorWrite(kBanner);
}

void BlankWindow(const DoorSettings& s) {
  for (int i = 1; i <= s.WINDOW_LENGTH; ++i) {
    DoorGotoXY(Low(s.WINDOW_X_POS), Low(static_cast<std::int16_t>(s.WINDOW_Y_POS + i)));
    kovi::DoorRepeatChar(' ', Low(s.WINDOW_WIDTH));
  }
}

void DrawBars(const DoorSettings& s, const Lightbar& bar) {
  DoorGotoXY(Low(s.MENU_X_POS), Low(s.MENU_Y_POS));
  DoorTextColor(Low(s.LIGHTBAR_FOREGROUND_COLOR));
  DoorTextBackground(Low(s.LIGHTBAR_BACKGROUND_COLOR));
  kovi::DoorWriteLine(bar.BarText1);
  DoorGotoXY(Low(s.MENU_X_POS), Low(static_cast<std::int16_t>(s.MENU_Y_POS + 1)));
  DoorTextColor(Low(s.MENU_COLOR));
  DoorTextBackground(0);
  kovi::DoorWriteLine(bar.BarText2);
}

void ShowQuestion(const DoorSettings& s, Lightbar& bar, std::string_view file) {
  BlankWindow(s);
  bar.Selection = 1;
  DrawBars(s, bar);
  DoorGotoXY(Low(s.WINDOW_X_POS), Low(static_cast<std::int16_t>(s.WINDOW_Y_POS + 1)));
  ShowScreenFile(file);
  WriteBanner();
  DrawBars(s, bar);  // the file may have drawn over them
  RunLightbar(s, bar);
}

// norvel changes the caller's Remote Access user record, so a drop file of another BBS
// is not enough: it says which files it needs and stops as when no BBS is found.
void NeedRemoteAccess() {
  const kovi::DropSource source = kovi::ChooseDropSource();
  if (source == kovi::DropSource::RemoteAccess) return;
  kovi::DoorWriteLine(" \xFE norvel needs Remote Access 2.00 or later: CONFIG.RA (in the start directory or the");
  kovi::DoorWriteLine("   directory RA names), MODEM.RA and EXITINFO.BBS; it was started with " +
                      std::string(kovi::DropFileName(source)) + " only, halting !");
  kovi::Halt(0);
}

}  // namespace

void RunNorvelDoor() {
  NeedRemoteAccess();
  kovi::OpenSession();
  HideCursor();
  MoveSysopTimeKeys();
  kovi::ShowStatusPage(1);
  kovi::Door().StatusKeysLocked = true;
  kovi::DoorClrScr();

  DoorSettings settings;
  ReadDoorSettings(settings);
  ShowScreenFile(kIntroScreen);
  WriteBanner();

  Lightbar bar{settings.BAR_1, settings.BAR_2, 1};
  RunRulesWindow(settings, bar);

  bar.BarText1 = settings.BAR_3;
  bar.BarText2 = settings.BAR_4;
  ShowQuestion(settings, bar, kAcceptScreen);
  if (bar.Selection == 2) RefuseRules();  // ends the program
  AcceptRules(settings);

  bar.BarText1 = settings.BAR_5;
  bar.BarText2 = settings.BAR_6;
  if (settings.ASK_HIDDEN.view() != "NO") {
    ShowQuestion(settings, bar, kHiddenScreen);
    if (bar.Selection == 1) {
      StayVisible(settings);
    } else {
      BeHidden(settings);
    }
  }
  kovi::DoorClrScr();
  ShowCursor();
}

}  // namespace norvel
