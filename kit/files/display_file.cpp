#include "kit/files/display_file.h"

#include <algorithm>
#include <span>

#include "kit/files/display_paging.h"
#include "kit/files/display_search.h"
#include "kit/input/fossil.h"
#include "kit/input/hot_keys.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/session/halt.h"
#include "kit/util/mapped_block.h"

namespace kovi {
namespace {

// The file is read in blocks and sent in pieces; between pieces the display looks for
// keys, and a short piece is the file's last. The block is a mapping of the display's own,
// given back when the display ends, so that it stays in no page of the process; it is
// left unfilled until a read fills it, and it is 8 KiB: reading 8 KiB at a time costs
// about a tenth of a nanosecond a byte more than 32 KiB would, 4 KiB three times that.
constexpr std::size_t kPiece = 128;
constexpr std::size_t kBlock = 64 * kPiece;
constexpr std::uint8_t kShownToEnd = 0;
constexpr std::uint8_t kNotFound = 1;
constexpr std::uint8_t kStoppedAtPrompt = 2;

// One display under way: its file, the block read from it, the piece of the block not yet
// sent, and its own page counters (a nested display starts afresh and leaves the outer
// one's alone).
struct Display {
  platform::DosFile file;
  ShortString hot_keys;
  bool nested = false;
  bool paging = false;
  std::uint16_t screen_length = 0;
  MorePromptText prompt;
  PageCounters counters;
  MappedBlock mapping{kBlock};
  std::span<const std::uint8_t> block;  // what the last read put in the mapping
  std::size_t block_used = 0;           // bytes of the block handed out as pieces
  bool block_last = false;     // the block ends the file
  std::size_t begin = 0;       // the piece within the block
  std::size_t end = 0;
  bool at_end = false;
};

bool BufferEmpty(const Display& d) { return d.begin == d.end; }

void ReadBlock(Display& d) {
  const std::span<std::uint8_t> into = d.mapping.Bytes();
  platform::IoResult read = d.file.Read(into);
  if (read.error != platform::DosError::None) RunTimeFailure(failure::kDiskRead);
  d.block = into.first(read.count);
  d.block_used = 0;
  d.block_last = read.count < kBlock;
}

// The next piece: the whole piece, as far as the file has one.
void Fill(Display& d) {
  if (d.block_used == d.block.size() && !d.block_last) ReadBlock(d);
  const std::size_t count = std::min(kPiece, d.block.size() - d.block_used);
  d.begin = d.block_used;
  d.end = d.block_used + count;
  d.block_used = d.end;
  d.at_end = count < kPiece;
}

void Send(Display& d, std::size_t count) {
  if (count == 0) return;
  DoorWrite(std::string_view(reinterpret_cast<const char*>(d.block.data() + d.begin), count));
  d.begin += count;
}

// Returns false when the caller stops the display at the prompt.
bool AnswerMore(Display& d) {
  MoreAnswer answer = AskMore(d.prompt);
  if (answer.next_page) d.counters.line = 1;
  if (answer.non_stop) d.paging = false;
  return !answer.stop;
}

// Sends the file piece by piece; false when the caller stopped it at the more-prompt.
bool SendFile(Display& d) {
  for (;;) {
    if (d.at_end && BufferEmpty(d)) return true;
    if (!d.hot_keys.empty() && HotKeyPressedWhenDue()) return true;
    if (BufferEmpty(d)) Fill(d);
    if (!d.paging) {
      Send(d, d.end - d.begin);
      continue;
    }
    auto rest = d.block.subspan(d.begin, d.end - d.begin);
    Send(d, WalkPage(d.counters, rest, d.screen_length));
    if (d.counters.line == d.screen_length && !AnswerMore(d)) return false;
  }
}

void Close(Display& d) {
  if (d.file.Close() != platform::DosError::None) RunTimeFailure(failure::kDiskRead);
}

// The end of an outermost display: no hot keys any more, and nothing typed during the
// display is left for the next read. What the display sent has been waited for (or
// thrown away by a hot key) already: a caller who stopped reading is not waited for twice.
void EndOutermost() {
  Door().HotKeys = ShortString();
  FlushInput();
  Door().DisplayInProgress = false;
}

// Lets the tail of the file leave the driver before anything else is shown, unless the
// caller stops it with a hot key meanwhile.
void AwaitDrain(const Display& d) {
  if (d.hot_keys.empty()) {
    DrainOutput();
  } else {
    DrainOutputUnless(HotKeyPressed);
  }
}

std::uint8_t Finish(Display& d) {
  Close(d);
  std::uint8_t result = kShownToEnd;
  if (!d.hot_keys.empty() && HotKeyPressed() && !d.nested) result = TakeHotKey();
  if (!d.nested) AwaitDrain(d);
  // With the set emptied (no hot keys given, or one already taken) any key waiting now
  // is taken as well. A nested display asks too, against the outer display's set.
  if (HotKeyPressed() && !d.nested) result = TakeHotKey();
  if (!d.nested) EndOutermost();
  return result;
}

}  // namespace

std::uint8_t DisplayFile(std::string_view name, std::string_view hot_keys, bool paging) {
  StopAgainIfStopped();
  DoorState& s = Door();
  Display d;
  d.nested = s.DisplayInProgress;
  s.DisplayInProgress = true;
  s.DisplayPaging = paging;
  d.file = FindDisplayFile(name);
  if (!d.file.IsOpen()) {
    s.DisplayInProgress = d.nested;
    return kNotFound;
  }
  d.hot_keys = ShortString(hot_keys);  // the caller's text may be state that changes meanwhile
  d.screen_length = Get(s.ExitInfo, exit_info::UserScreenLength);
  // A page needs room for a line and the prompt; a shorter screen is shown without paging.
  d.paging = paging && d.screen_length >= 2;
  d.prompt = FetchMorePrompt();
  if (!d.nested) SetHotKeys(d.hot_keys);
  if (!SendFile(d)) {
    Close(d);
    if (!d.nested) {
      if (!s.LocalMode) DrainOutput();
      EndOutermost();
    }
    return kStoppedAtPrompt;
  }
  return Finish(d);
}

}  // namespace kovi
