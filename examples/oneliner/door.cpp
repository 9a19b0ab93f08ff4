/*
 * Shows the caller a shared wall of lines and adds at most one to it. RunWallDoor opens the
 * session before any output, then runs ShowWall and AddLine, which meet only in the file WallPath
 * names.
 */
#include "door.h"

#include <string>

#include <kovi/kovi.h>

#include "texts.h"
#include "wall.h"

namespace oneliner {
namespace {

constexpr std::size_t kShownLines = 10;
constexpr std::uint8_t kLineLength = 60;  // the caller's text, without the name before it

// The file name is joined on without a separator, so the directory must already end in one.
std::string WallPath() { return std::string(kovi::DoorDirectory().view()) + "WALL.TXT"; }

void ShowWall() {
  std::vector<std::string> lines = ReadWall(WallPath(), kShownLines);
  if (lines.empty()) kovi::DoorWriteLine(text::kEmptyWall);
  for (const std::string& line : lines) {
    // Another caller's text is shown as typed, never taken for display codes.
    kovi::DoorWrite("`f11: ");
    kovi::DoorWriteLine(kovi::LiteralText(line));
  }
  kovi::DoorWriteLine();
}

void AddLine() {
  kovi::DoorWrite(text::kAsk);
  const std::uint8_t answer = kovi::GetKeyFrom("YyNn\r");
  kovi::DoorWriteLine();
  // Enter counts as yes: only N or n leaves here.
  if (answer == 'N' || answer == 'n') return;
  kovi::DoorWrite(text::kPrompt);
  const kovi::ShortString said = kovi::Trim(kovi::ReadInputLine(kLineLength));
  // Trimming came first, so spaces alone also add nothing.
  if (said.empty()) return;
  const std::string line = std::string(kovi::CallerName().view()) + ": " + said.str();
  // Codes in the text are stored as typed; ShowWall makes them literal.
  if (!AddToWall(WallPath(), line)) {
    kovi::DoorWriteLine(text::kBusy);
    kovi::BbsLog("The wall could not be written");
    return;
  }
  kovi::DoorWriteLine(text::kThanks);
  kovi::BbsLog("Wrote a line on the wall");
}

}  // namespace

void RunWallDoor() {
  kovi::OpenSession();
  kovi::DoorClrScr();
  kovi::DisplayFile(std::string(kovi::DoorDirectory().view()) + "oneliner.ans", "", false);
  ShowWall();
  AddLine();
  kovi::DoorWriteLine(text::kBye);
}

}  // namespace oneliner
