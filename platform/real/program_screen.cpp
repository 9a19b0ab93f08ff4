// A program's terminal output read into a grid: a small state machine for the escape
// sequences (the usual terminal parser's states, reduced to what is kept), UTF-8 text
// mapped to code page 437 cells, and the screen operations on the grid's cells.
#include "platform/real/program_screen.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/real/cp437.h"

namespace platform {

namespace {

// Reads terminal output byte by byte and draws it into the grid. Take deals with ESC, CAN and SUB
// in any state and hands other bytes to the current state's handler; text goes through Utf8 or
// Control to Print, and a complete CSI sequence goes to CarryOutCsi with its parameters in
// params_. Cells are written straight into the grid's memory as a character byte and an attribute
// byte, with x_ and y_ counted from 1 and kept on the screen. The grid's own cursor follows them
// only at the end of Feed.
constexpr int kCols = ConsoleGrid::kCols;
constexpr int kRows = ConsoleGrid::kRows;
constexpr std::size_t kRowBytes = kCols * 2;

constexpr std::uint8_t kBell = 0x07;
constexpr std::uint8_t kCancel = 0x18;
constexpr std::uint8_t kSubstitute = 0x1A;
constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kDelete = 0x7F;

// ANSI colour numbers to PC colour order, and back: the same exchange of blue and red,
// cyan and brown.
constexpr std::array<std::uint8_t, 8> kPcColour = {0, 4, 2, 6, 1, 5, 3, 7};

// The code page 437 byte whose glyph is `code`; '?' for a character the PC has not.
std::uint8_t CellFor(char32_t code) {
  if (std::optional<std::uint8_t> high = UnicodeToCp437(code)) return *high;
  // The lower half is searched glyph by glyph; byte 0 is left out, so this loop never answers with
  // it.
  for (int b = 1; b < 0x80; ++b) {
    if (Cp437ToUnicode(static_cast<std::uint8_t>(b)) == code) return static_cast<std::uint8_t>(b);
  }
  return '?';
}

// Whether `byte` may follow `lead` as the second byte of a UTF-8 character: no overlong
// forms, no surrogates, nothing above U+10FFFF.
bool SecondByteFits(std::uint8_t lead, std::uint8_t byte) {
  switch (lead) {
    // E0 9F BF would be U+07FF, which two bytes can hold, so E0 needs A0 or more; ED A0 would
    // begin the surrogates at U+D800, and F4 90 would be U+110000.
    case 0xE0: return byte >= 0xA0 && byte <= 0xBF;
    case 0xED: return byte >= 0x80 && byte <= 0x9F;
    case 0xF0: return byte >= 0x90 && byte <= 0xBF;
    case 0xF4: return byte >= 0x80 && byte <= 0x8F;
    default: return byte >= 0x80 && byte <= 0xBF;
  }
}

}  // namespace

ProgramScreen::ProgramScreen() = default;

void ProgramScreen::Feed(std::string_view bytes) {
  for (char c : bytes) Take(static_cast<std::uint8_t>(c));
  ShowCursor();
}

void ProgramScreen::Take(std::uint8_t byte) {
  const bool in_string = state_ == State::String || state_ == State::StringEscape;
  if (byte == kEscape) {
    // The unfinished character is drawn before the sequence acts, so that it gets the position and
    // colours in force when its bytes came.
    FlushPartial();
    // Inside a string an ESC can only begin the terminator, so it must not reach Escape. Elsewhere
    // it abandons the sequence being read and starts a new one.
    state_ = in_string ? State::StringEscape : State::Escape;
    return;
  }
  if (byte == kCancel || byte == kSubstitute) {  // these end any sequence unfinished
    FlushPartial();
    state_ = State::Ground;
    return;
  }
  switch (state_) {
    case State::Ground: Ground(byte); break;
    case State::Escape: Escape(byte); break;
    case State::EscapeIntermediate:
      if (byte < 0x20) Control(byte);
      else if (byte >= 0x30) state_ = State::Ground;  // the final byte, or a byte no sequence has
      break;
    case State::Csi: Csi(byte); break;
    case State::CsiIgnore:
      // The rejected sequence is still read up to its final byte, or the rest of it would be
      // printed as text.
      if (byte < 0x20) Control(byte);
      else if (byte >= 0x40) state_ = State::Ground;
      break;
    case State::String: String(byte); break;
    case State::StringEscape:
      // ESC \ ends the string; an escape followed by anything else is part of it, so
      // that no sequence inside a string is ever carried out.
      state_ = byte == '\\' ? State::Ground : State::String;
      break;
  }
}

void ProgramScreen::Ground(std::uint8_t byte) {
  if (byte >= 0x80) {
    Utf8(byte);
    return;
  }
  FlushPartial();
  if (byte < 0x20 || byte == kDelete) Control(byte);
  else Print(byte);
}

void ProgramScreen::Utf8(std::uint8_t byte) {
  if (partial_needed_ > 0) {
    // Only the second byte has a range that depends on the lead byte; later ones take any
    // continuation byte.
    const bool fits = partial_size_ == 1 ? SecondByteFits(partial_[0], byte) : byte >= 0x80 && byte <= 0xBF;
    if (!fits) {
      FlushPartial();
      // The byte that did not fit may itself begin a character. FlushPartial has cleared
      // partial_needed_, so this call goes no deeper: after E2 82, a C3 draws two glyphs and then
      // starts a new character.
      Utf8(byte);
      return;
    }
    partial_[partial_size_++] = byte;
    // Each byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    code_ = (code_ << 6) | (byte & 0x3F);
    if (--partial_needed_ > 0) return;
    // Without this a later FlushPartial would draw the bytes of the finished character again.
    partial_size_ = 0;
    if (code_ >= 0x80 && code_ <= 0x9F) return;  // a C1 control written in UTF-8: dropped
    Print(CellFor(code_));
    return;
  }
  // C0 and C1 could only begin overlong forms, 80 to BF are continuations without a lead, and F5
  // upwards lies beyond U+10FFFF; those bytes fall to the last branch.
  if (byte >= 0xC2 && byte <= 0xDF) {
    partial_needed_ = 1;
    code_ = byte & 0x1F;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    partial_needed_ = 2;
    code_ = byte & 0x0F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    partial_needed_ = 3;
    code_ = byte & 0x07;
  } else {
    Print(byte);  // not UTF-8: the byte as the PC shows it
    return;
  }
  partial_[0] = byte;
  partial_size_ = 1;
}

void ProgramScreen::FlushPartial() {
  const std::size_t size = std::exchange(partial_size_, 0);
  partial_needed_ = 0;
  for (std::size_t i = 0; i < size; ++i) Print(partial_[i]);
}

void ProgramScreen::Print(std::uint8_t cell) {
  // The wrap waits for the next character, so a line of exactly 80 characters followed by CR LF
  // moves down one row, not two, and the bottom right cell can be written without scrolling.
  if (wrap_pending_) {
    wrap_pending_ = false;
    x_ = 1;
    LineFeed();
  }
  PutCell(x_, y_, cell);
  if (x_ < kCols) ++x_;
  else wrap_pending_ = true;
}

void ProgramScreen::Control(std::uint8_t byte) {
  switch (byte) {
    case kBell:
      grid_.WriteChar(kBell);  // counted on the grid; the renderer sounds it
      return;
    case '\b':
      if (x_ > 1) --x_;
      break;
    case '\t':
      // Stops are at columns 9, 17 and so on: from 1 or 8 the cursor goes to 9, from 9 to 17, and
      // from 73 the result 81 is cut to 80. The cells passed over keep their contents.
      x_ = std::min(kCols, ((x_ - 1) / 8 + 1) * 8 + 1);
      break;
    case '\n':
    case '\v':
    case '\f':
      LineFeed();
      break;
    case '\r':
      x_ = 1;
      break;
    default:
      return;  // every other control character does nothing
  }
  // Only the controls that place the cursor get here; the bell and the ignored ones return earlier
  // and keep a pending wrap.
  wrap_pending_ = false;
}

void ProgramScreen::Escape(std::uint8_t byte) {
  // Ground is the default, so a byte that completes or spoils the sequence needs no more; the
  // branches that expect further bytes set their own state.
  state_ = State::Ground;
  switch (byte) {
    case '[':
      StartCsi();
      state_ = State::Csi;
      return;
    case ']':  // OSC
      osc_ = true;
      state_ = State::String;
      return;
    case 'P':  // DCS
    case 'X':  // SOS
    case '^':  // PM
    case '_':  // APC
      osc_ = false;
      state_ = State::String;
      return;
    case '7': SaveCursor(); return;
    case '8': RestoreCursor(); return;
    case 'D': LineFeed(); return;
    case 'E':
      x_ = 1;
      LineFeed();
      return;
    case 'M': ReverseIndex(); return;
    case 'c': Reset(); return;
    default: break;
  }
  if (byte < 0x20) {
    Control(byte);  // carried out inside the sequence, which goes on
    state_ = State::Escape;
  } else if (byte < 0x30) {
    state_ = State::EscapeIntermediate;  // a character set choice and the like: dropped
  }
}

void ProgramScreen::StartCsi() {
  params_.fill(0);
  param_count_ = 0;
  private_ = false;
  question_ = false;
  intermediate_ = false;
}

void ProgramScreen::Csi(std::uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    if (intermediate_) {
      state_ = State::CsiIgnore;
      return;
    }
    // The first digit or separator brings the first parameter into being. ESC [ ; 5 H thus has the
    // two parameters 0 and 5, and the 0 reads as the default row 1.
    if (param_count_ == 0) param_count_ = 1;
    int& value = params_[param_count_ - 1];
    // Capping at each digit keeps the value from overflowing however many digits come, and keeps
    // later sums with x_ and y_ small.
    value = std::min(value * 10 + (byte - '0'), kMaxParamValue);
  } else if (byte == ';' || byte == ':') {
    if (param_count_ == 0) param_count_ = 1;
    // A seventeenth parameter would not fit in params_, so the whole sequence is given up rather
    // than carried out in part.
    if (intermediate_ || param_count_ == kMaxParams) {
      state_ = State::CsiIgnore;
      return;
    }
    ++param_count_;
  } else if (byte >= '<' && byte <= '?') {
    // A prefix counts only directly after ESC [; a later or second one spoils the sequence.
    if (param_count_ > 0 || private_ || intermediate_) {
      state_ = State::CsiIgnore;
      return;
    }
    private_ = true;
    question_ = byte == '?';
  } else if (byte >= 0x20 && byte <= 0x2F) {
    intermediate_ = true;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::Ground;
    // An intermediate byte makes a different command of the same final byte, so such a sequence is
    // read but not carried out.
    if (!intermediate_) CarryOutCsi(byte);
  } else if (byte < 0x20) {
    Control(byte);
  } else if (byte != kDelete) {
    state_ = State::Ground;  // a byte no sequence has: the sequence is dropped
  }
}

void ProgramScreen::String(std::uint8_t byte) {
  if (byte == kBell && osc_) state_ = State::Ground;  // the other way an OSC string ends
}

int ProgramScreen::Param(std::size_t n, int fallback) const {
  // A 0 counts as absent, so a move by 0 goes one cell; the erase commands pass 0 as fallback to
  // keep it as a choice of its own.
  return n < param_count_ && params_[n] != 0 ? params_[n] : fallback;
}

void ProgramScreen::CarryOutCsi(std::uint8_t final) {
  if (private_) {
    // Of the private modes only the cursor's visibility is kept; the renderer sets it.
    if (question_ && (final == 'h' || final == 'l')) {
      for (std::size_t i = 0; i < param_count_; ++i) {
        if (params_[i] == 25) cursor_visible_ = final == 'h';
      }
    }
    return;
  }
  // Handled before the pending wrap is cleared: a colour change after column 80 must not make the
  // next character overwrite that column.
  if (final == 'm') {
    Sgr();
    return;
  }
  const int n = Param(0, 1);
  wrap_pending_ = false;
  switch (final) {
    case 'A':
      // The region's top stops a cursor that starts at or below it. With a region of 5 to 20, nine
      // rows up from row 10 ends at 5, but from row 3 at 1.
      y_ = std::max(y_ >= top_ ? top_ : 1, y_ - n);
      break;
    case 'B':
    case 'e':
      y_ = std::min(y_ <= bottom_ ? bottom_ : kRows, y_ + n);
      break;
    case 'C':
    case 'a':
      x_ = std::min(kCols, x_ + n);
      break;
    case 'D':
      x_ = std::max(1, x_ - n);
      break;
    case 'E':
      x_ = 1;
      y_ = std::min(y_ <= bottom_ ? bottom_ : kRows, y_ + n);
      break;
    case 'F':
      x_ = 1;
      y_ = std::max(y_ >= top_ ? top_ : 1, y_ - n);
      break;
    case 'G':
    case '`':
      MoveTo(n, y_);
      break;
    case 'd':
      MoveTo(x_, n);
      break;
    case 'H':
    case 'f':
      // The row comes first in the sequence, the column second.
      MoveTo(Param(1, 1), n);
      break;
    case 'J': {
      const int how = Param(0, 0);
      if (how == 0) {
        BlankCells(y_, x_, kCols);
        for (int y = y_ + 1; y <= kRows; ++y) BlankCells(y, 1, kCols);
      } else if (how == 1) {
        for (int y = 1; y < y_; ++y) BlankCells(y, 1, kCols);
        BlankCells(y_, 1, x_);
      } else if (how == 2 || how == 3) {
        for (int y = 1; y <= kRows; ++y) BlankCells(y, 1, kCols);
      }
      break;
    }
    case 'K': {
      const int how = Param(0, 0);
      if (how == 0) BlankCells(y_, x_, kCols);
      else if (how == 1) BlankCells(y_, 1, x_);
      else if (how == 2) BlankCells(y_, 1, kCols);
      break;
    }
    case 'L':
      // Scrolling from the cursor's row to the region's end inserts the lines and leaves the rows
      // outside that range alone.
      if (y_ >= top_ && y_ <= bottom_) ScrollDown(y_, bottom_, n);
      break;
    case 'M':
      if (y_ >= top_ && y_ <= bottom_) ScrollUp(y_, bottom_, n);
      break;
    case '@':
    case 'P': {
      // At column 75 with n = 2, four cells (8 bytes) move: '@' takes 75-78 to 77-80 and blanks
      // 75-76, 'P' takes 77-80 to 75-78 and blanks 79-80. A larger n is cut to the 6 cells left,
      // and then nothing moves.
      const int count = std::min(n, kCols - x_ + 1);
      auto memory = grid_.Memory();
      std::uint8_t* row = &memory[static_cast<std::size_t>(y_ - 1) * kRowBytes];
      const std::size_t cursor = static_cast<std::size_t>(x_ - 1) * 2;
      const std::size_t moved = static_cast<std::size_t>(kCols - x_ + 1 - count) * 2;
      const std::size_t shift = static_cast<std::size_t>(count) * 2;
      if (final == '@') {
        std::memmove(row + cursor + shift, row + cursor, moved);
        BlankCells(y_, x_, x_ + count - 1);
      } else {
        std::memmove(row + cursor, row + cursor + shift, moved);
        BlankCells(y_, kCols - count + 1, kCols);
      }
      break;
    }
    case 'X':
      BlankCells(y_, x_, std::min(kCols, x_ + n - 1));
      break;
    case 'S':
      ScrollUp(top_, bottom_, n);
      break;
    case 'T':
      // With several parameters this final byte asks xterm for mouse tracking, not for a scroll.
      if (param_count_ <= 1) ScrollDown(top_, bottom_, n);
      break;
    case 'r': {
      const int top = Param(0, 1);
      const int bottom = Param(1, kRows);
      // A region needs at least two rows; an unfit one leaves the old region and the cursor as
      // they were. Without parameters the region is the whole screen again.
      if (top < bottom && bottom <= kRows) {
        top_ = top;
        bottom_ = bottom;
        MoveTo(1, 1);
      }
      break;
    }
    case 's':
      if (param_count_ == 0) SaveCursor();
      break;
    case 'u':
      RestoreCursor();
      break;
    default:
      break;  // device reports, modes, tab stops and the rest: dropped
  }
}

void ProgramScreen::Sgr() {
  // ESC [ m has no parameter but means 0; StartCsi has zeroed params_, so reading one entry gives
  // the reset.
  const std::size_t count = std::max<std::size_t>(param_count_, 1);
  for (std::size_t i = 0; i < count; ++i) {
    const int p = params_[i];
    if (p == 0) {
      fg_ = 7;
      bg_ = 0;
      bold_ = bright_colour_ = blink_ = reverse_ = false;
    } else if (p == 1) {
      bold_ = true;
    } else if (p == 2 || p == 22) {
      bold_ = false;
    } else if (p == 5 || p == 6) {
      blink_ = true;
    } else if (p == 25) {
      blink_ = false;
    } else if (p == 7) {
      reverse_ = true;
    } else if (p == 27) {
      reverse_ = false;
    } else if (p >= 30 && p <= 37) {
      fg_ = kPcColour[static_cast<std::size_t>(p - 30)];
      bright_colour_ = false;
    } else if (p == 39) {
      fg_ = 7;
      bright_colour_ = false;
    } else if (p >= 40 && p <= 47) {
      bg_ = kPcColour[static_cast<std::size_t>(p - 40)];
    } else if (p == 49) {
      bg_ = 0;
    } else if (p >= 90 && p <= 97) {
      fg_ = kPcColour[static_cast<std::size_t>(p - 90)];
      bright_colour_ = true;
    } else if (p >= 100 && p <= 107) {
      // The brightness is dropped, because the attribute bit above the background colour is the
      // blink bit.
      bg_ = kPcColour[static_cast<std::size_t>(p - 100)];
    } else if (p == 38 || p == 48) {
      // An extended colour: one of the 16 by number is taken, anything else is passed over.
      const int form = i + 1 < count ? params_[i + 1] : 0;
      // 38;5;12 gives 12 & 7 = 4, which is PC colour 1, with the bright flag set. The parameters
      // used are skipped, or the 5 would be read as blink.
      if (form == 5 && i + 2 < count) {
        const int colour = params_[i + 2];
        if (colour < 16) {
          const std::uint8_t pc = kPcColour[static_cast<std::size_t>(colour & 7)];
          if (p == 38) {
            fg_ = pc;
            bright_colour_ = colour >= 8;
          } else {
            bg_ = pc;
          }
        }
        i += 2;
      } else if (form == 2) {
        // The form and its three colour components are skipped; the loop's own step passes the 38
        // or 48.
        i += 4;
      } else {
        // The length of an unknown form cannot be told, so the remaining parameters are not
        // interpreted.
        return;
      }
    }
  }
}

void ProgramScreen::SaveCursor() {
  saved_ = {x_, y_, fg_, bg_, bold_, bright_colour_, blink_, reverse_};
}

void ProgramScreen::RestoreCursor() {
  // With nothing saved before, this gives the defaults of Saved: the top left corner, colour 7 on
  // 0, no attributes.
  x_ = saved_.x;
  y_ = saved_.y;
  fg_ = saved_.fg;
  bg_ = saved_.bg;
  bold_ = saved_.bold;
  bright_colour_ = saved_.bright_colour;
  blink_ = saved_.blink;
  reverse_ = saved_.reverse;
  wrap_pending_ = false;
}

void ProgramScreen::Reset() {
  // The new screen brings a new grid, so bells not yet sounded are carried over by ringing them
  // again on it.
  const int bells = grid_.TakeBells();
  *this = ProgramScreen();
  for (int i = 0; i < bells; ++i) grid_.WriteChar(kBell);
}

std::uint8_t ProgramScreen::Attribute() const {
  std::uint8_t fg = fg_;
  std::uint8_t bg = bg_;
  if (reverse_) std::swap(fg, bg);
  // Bit 7 is blink, bits 4-6 the background, bit 3 brightness, bits 0-2 the foreground. Bold red
  // on blue is 0x1C; reversed it is 0x49, as the brightness stays with whatever is in front.
  return static_cast<std::uint8_t>((blink_ ? 0x80 : 0) | (bg << 4) | fg | (bold_ || bright_colour_ ? 0x08 : 0));
}

void ProgramScreen::PutCell(int x, int y, std::uint8_t ch) {
  auto memory = grid_.Memory();
  const std::size_t at = static_cast<std::size_t>(y - 1) * kRowBytes + static_cast<std::size_t>(x - 1) * 2;
  memory[at] = ch;
  memory[at + 1] = Attribute();
}

// The first cell set, then the cells set so far copied after themselves, doubling.
void ProgramScreen::BlankCells(int y, int from_x, int to_x) {
  if (from_x > to_x) return;
  const std::size_t size = static_cast<std::size_t>(to_x - from_x + 1) * 2;
  std::uint8_t* cells =
      &grid_.Memory()[static_cast<std::size_t>(y - 1) * kRowBytes + static_cast<std::size_t>(from_x - 1) * 2];
  cells[0] = ' ';
  // Blanks take the current attribute, so erasing and scrolling fill with the background colour
  // now set.
  cells[1] = Attribute();
  // A full row of 160 bytes grows 2, 4, 8 up to 128, and the last copy adds 32. No copy is longer
  // than what is already set, so source and target never overlap.
  for (std::size_t done = 2; done < size; done *= 2) std::memcpy(cells + done, cells, std::min(done, size - done));
}

void ProgramScreen::CopyRow(int from_y, int to_y) {
  auto memory = grid_.Memory();
  std::memmove(&memory[static_cast<std::size_t>(to_y - 1) * kRowBytes],
               &memory[static_cast<std::size_t>(from_y - 1) * kRowBytes], kRowBytes);
}

void ProgramScreen::ScrollUp(int top, int bottom, int n) {
  n = std::min(n, bottom - top + 1);
  // Going downwards reads each row before it is overwritten. For rows 1 to 25 and n = 3, rows 4-25
  // move to 1-22 and 23-25 are blanked; with n the full height nothing is copied.
  for (int y = top; y + n <= bottom; ++y) CopyRow(y + n, y);
  for (int y = bottom - n + 1; y <= bottom; ++y) BlankCells(y, 1, kCols);
}

void ProgramScreen::ScrollDown(int top, int bottom, int n) {
  n = std::min(n, bottom - top + 1);
  // Here the copying runs from the bottom up, for the same reason.
  for (int y = bottom; y - n >= top; --y) CopyRow(y - n, y);
  for (int y = top; y < top + n; ++y) BlankCells(y, 1, kCols);
}

void ProgramScreen::LineFeed() {
  wrap_pending_ = false;
  // Only the region's last row scrolls. Below the region the cursor steps down to row 25 and then
  // stays there.
  if (y_ == bottom_) ScrollUp(top_, bottom_, 1);
  else if (y_ < kRows) ++y_;
}

void ProgramScreen::ReverseIndex() {
  wrap_pending_ = false;
  if (y_ == top_) ScrollDown(top_, bottom_, 1);
  else if (y_ > 1) --y_;
}

void ProgramScreen::MoveTo(int x, int y) {
  // Positions are limited to the screen, not to the scrolling region, so a program can write
  // outside the region.
  x_ = std::clamp(x, 1, kCols);
  y_ = std::clamp(y, 1, kRows);
  wrap_pending_ = false;
}

void ProgramScreen::ShowCursor() { grid_.GotoXY(x_, y_); }

}  // namespace platform
