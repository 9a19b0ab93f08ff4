#include "kit/files/bbs_log.h"

#include <string>
#include <utility>

#include "kit/files/date_format.h"
#include "kit/output/sysop_notes.h"
#include "kit/session/door_state.h"
#include "kit/util/clock_text.h"
#include "kit/util/text.h"

namespace kovi {
namespace {

constexpr std::uint8_t kDayAndMonthFormat = 4;  // "DD-Mmm-YY", of which "DD-Mmm" is kept

ShortString LogFileName() {
  DoorState& d = Door();
  ShortString path = UpperCase(Get(d.ConfigImage, config_ra::LogPath));
  std::string_view p = path.view();
  std::size_t at = p.find("*N");
  if (at == std::string_view::npos) return path;
  return ShortString(p.substr(0, at)) + LongToStr(d.NodeNumber) + p.substr(at + 2);
}

// The whole line with its line end, so that it goes to the file in one write and the
// lines of several nodes never run into each other.
std::string LogLine(std::string_view message) {
  DoorState& d = Door();
  bool short_lines = Get(d.ConfigImage, config_ra::ShortLogLines) != 0;
  std::string line = "> ";
  if (!short_lines) {
    line += FormatDate(DateStr(), kDayAndMonthFormat).view().substr(0, 6);
    line += ' ';
  }
  line += TimeStr(true, false).view();
  line += ' ';
  if (!short_lines) {
    line += "RA";
    line += PadLeftWith(LongToStr(d.NodeNumber), 2, '0').view();
  }
  line += ' ';
  line += message;
  line += "\r\n";
  return line;
}

}  // namespace

void BbsLog(std::string_view message) {
  DoorState& d = Door();
  platform::DosFileSystem& files = Host().Files();
  ShortString name = LogFileName();
  // Trouble with the log itself is told on standard error only.
  const bool was_writing = std::exchange(d.WritingBbsLog, true);
  // A log that is not there yet is made, but one another node made meanwhile is not
  // emptied: its line would be lost.
  // No name (no CONFIG.RA read yet) is no log: the current directory is not opened for it.
  platform::OpenResult log{platform::DosFile(), platform::DosError::FileNotFound};
  if (!name.empty()) log = files.OpenAppend(name);
  if (!name.empty() && !log.ok()) log = files.OpenAppend(name, true);
  platform::DosError error = log.error;
  if (log.ok()) {
    // An append that cannot finish is taken back whole: no piece of a line stays behind.
    error = log.file.Write(LogLine(message)).error;
    if (const platform::DosError closed = log.file.Close(); error == platform::DosError::None) error = closed;
  }
  d.WritingBbsLog = was_writing;
  // The door goes on without the line; the sysop still learns what it said.
  if (error != platform::DosError::None) {
    SysopNote("  the BBS log " + std::string(name.view()) + " cannot be written (" + std::string(ErrorWords(error)) +
              "), its line was: " + std::string(message));
  }
}

}  // namespace kovi
