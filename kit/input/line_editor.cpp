// The line editor (kovi/line_editor.h): the field is drawn whole after each change, from
// its first cell, and the cursor put back; on a plain terminal the moves back are
// backspaces, so the same drawing serves every emulation.
#include <kovi/line_editor.h>

#include <kovi/keys.h>

#include <algorithm>
#include <string>

#include "kit/input/line_input.h"
#include "kit/input/menu_support.h"
#include "kit/output/output_channel.h"
#include "kit/output/text_output.h"
#include "kit/session/door_state.h"
#include "kit/util/short_string.h"

namespace kovi {
namespace {

class Field {
 public:
  Field(const LineField& f, std::uint8_t x, std::uint8_t y)
      : f_(f),
        x_(x),
        y_(y),
        width_(std::clamp<std::size_t>(f.width, 1, 81u - x)),
        max_(std::clamp<std::size_t>(f.max_length, 1, ShortString::kCapacity)),
        fill_(static_cast<unsigned char>(f.fill) < 32 ? ' ' : f.fill) {}

  void Start(std::string_view text) {
    text_ = std::string(text.substr(0, max_));
    cursor_ = text_.size();
  }
  const std::string& Text() const { return text_; }

  void Type(char c) {
    if (f_.upper_case) c = UpperLetter(c);
    if (!f_.allowed.empty() && f_.allowed.find(c) == std::string_view::npos) return;
    if (text_.size() >= max_) return;
    text_.insert(cursor_++, 1, c);
  }
  void Left() { cursor_ = cursor_ > 0 ? cursor_ - 1 : 0; }
  void Right() { cursor_ = std::min(cursor_ + 1, text_.size()); }
  void Home() { cursor_ = 0; }
  void End() { cursor_ = text_.size(); }
  void Backspace() {
    if (cursor_ > 0) text_.erase(--cursor_, 1);
  }
  void Delete() {
    if (cursor_ < text_.size()) {
      text_.erase(cursor_, 1);
    } else {
      Backspace();
    }
  }

  // Draws the cells and puts the cursor on its character.
  void Draw() {
    DrawCells();
    DoorGotoXY(static_cast<std::uint8_t>(x_ + cursor_ - offset_), y_);
  }
  // The text from its start; the cursor stays after the field, where the drawing left it
  // (a plain terminal's move to the right would write blanks over the field).
  void DrawDone() {
    cursor_ = 0;
    DrawCells();
  }

 private:
  void DrawCells() {
    Scroll();
    std::string cells;
    for (std::size_t i = offset_; i < text_.size() && cells.size() < width_; ++i) {
      const char c = f_.password ? '*' : text_[i];
      cells.push_back(static_cast<unsigned char>(c) < 32 ? ' ' : c);
    }
    cells.resize(width_, fill_);
    SetColours(f_.colour, f_.background);
    DoorGotoXY(x_, y_);
    DoorWrite(LiteralText(cells));
  }

  // Keeps the cursor's cell in the field: a text that fits is never scrolled; a longer
  // one moves so that the cursor is on one of the field's cells.
  void Scroll() {
    if (max_ <= width_) {
      offset_ = 0;
    } else if (cursor_ < offset_) {
      offset_ = cursor_;
    } else if (cursor_ - offset_ >= width_) {
      offset_ = cursor_ - width_ + 1;
    }
  }

  const LineField& f_;
  std::uint8_t x_;
  std::uint8_t y_;
  std::size_t width_;
  std::size_t max_;
  char fill_;
  std::string text_;
  std::size_t cursor_ = 0;
  std::size_t offset_ = 0;
};

}  // namespace

EditResult EditLine(const LineField& field) {
  const std::uint8_t attr_before = TextAttr();
  Field f(field, std::min<std::uint8_t>(DoorWhereX(), 80), DoorWhereY());
  f.Start(field.default_value);
  EditResult result;
  for (;;) {
    f.Draw();
    const Key key = ReadKey();
    if (key == KeyName::Enter) {
      result = {true, f.Text()};
      break;
    }
    if (key == KeyName::Esc) {
      f.Start(field.default_value);
      result = {false, f.Text()};
      break;
    }
    if (key == KeyName::Left) {
      f.Left();
    } else if (key == KeyName::Right) {
      f.Right();
    } else if (key == KeyName::Home) {
      f.Home();
    } else if (key == KeyName::End) {
      f.End();
    } else if (key == KeyName::Backspace) {
      f.Backspace();
    } else if (key == KeyName::Delete) {
      f.Delete();
    } else if (key.IsChar() && key.Character() >= 32) {
      f.Type(static_cast<char>(key.Character()));
    }
  }
  f.DrawDone();
  UseTextAttr(attr_before);
  return result;
}

}  // namespace kovi
