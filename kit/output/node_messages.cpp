#include "kit/output/node_messages.h"

#include <string_view>

#include "kit/files/text_file.h"
#include "kit/input/keys.h"
#include "kit/output/output_channel.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/util/temporary_change.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

constexpr char kWaitForEnter = '\x01';  // Ctrl-A: the caller reads up to here, then presses Enter

// NODE<n>.RA in the BBS's node-files directory, or in its system directory when none is
// set.
ShortString NodeMessagePath() {
  const DoorState& d = Door();
  ShortString dir = AddBackslash(Get(d.ConfigImage, config_ra::NodeFilesDir));
  if (dir.empty()) dir = d.SystemDir;
  return dir + "NODE" + LongToStr(d.NodeNumber) + ".RA";
}

// Each character is a write of its own, so a Ctrl-A pause stops the text exactly there.
void ShowLine(std::string_view line) {
  for (char c : line) {
    if (c == kWaitForEnter) {
      GetKeyFrom("\r");
    } else {
      DoorWrite(std::string_view(&c, 1));
    }
  }
  DoorWriteLine();
}

}  // namespace

// The clear screen that ends a delivery calls here again. It must not look again: a file
// that could not be deleted would be found and shown once more, one call deeper each time.
// So within a delivery nothing is looked for; a message still there (or newly left) comes
// with the next clear screen.
void ShowNodeMessages() {
  DoorState& d = Door();
  if (Get(d.ConfigImage, config_ra::MultiNodeSystem) == 0 || d.NodeMessagesShowing) return;
  ShortString path = NodeMessagePath();
  TextFile text;
  if (!OpenTextFile(text, path)) return;
  // A delivery in progress for as long as it runs, however it ends.
  const TemporaryChange delivering(d.NodeMessagesShowing, true);
  while (!TextEof(text)) ShowLine(ReadTextLine(text, 255));
  CloseTextFile(text);
  Host().Files().Delete(path);  // a failure to delete is not reported
  DoorClrScr();
}

}  // namespace kovi
