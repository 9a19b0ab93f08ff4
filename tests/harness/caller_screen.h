// What the caller's terminal shows after the bytes it received: a small 80 x 25 model of
// an ANSI, AVATAR or plain terminal, enough to read back the characters the kit's
// widgets draw (cursor moves, clearing, repeats; colours are passed over). Header only.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kovi::testing {

class CallerScreen {
 public:
  static constexpr int kCols = 80;
  static constexpr int kRows = 25;

  explicit CallerScreen(std::string_view bytes) {
    Clear();
    for (std::size_t i = 0; i < bytes.size(); ++i) i = Take(bytes, i);
  }

  // One row's characters, trailing blanks removed (rows from 1).
  std::string Row(int y) const {
    std::string row(cells_[static_cast<std::size_t>(y - 1)].data(), kCols);
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
  }
  int X() const { return x_; }
  int Y() const { return y_; }

 private:
  void Clear() {
    for (auto& row : cells_) row.fill(' ');
    x_ = y_ = 1;
  }
  void Put(char c) {
    if (x_ > kCols) {
      x_ = 1;
      LineFeed();
    }
    cells_[static_cast<std::size_t>(y_ - 1)][static_cast<std::size_t>(x_ - 1)] = c;
    ++x_;
  }
  void LineFeed() {
    if (y_ < kRows) {
      ++y_;
      return;
    }
    std::rotate(cells_.begin(), cells_.begin() + 1, cells_.end());
    cells_.back().fill(' ');
  }
  void Go(int x, int y) {
    x_ = std::clamp(x, 1, kCols);
    y_ = std::clamp(y, 1, kRows);
  }
  void ClearToEnd() {
    for (int x = x_; x <= kCols; ++x) cells_[static_cast<std::size_t>(y_ - 1)][static_cast<std::size_t>(x - 1)] = ' ';
  }

  // Takes the character or sequence at i; returns the index of its last byte.
  std::size_t Take(std::string_view b, std::size_t i) {
    const auto c = static_cast<std::uint8_t>(b[i]);
    auto byte = [&](std::size_t at) { return at < b.size() ? static_cast<std::uint8_t>(b[at]) : 0; };
    switch (c) {
      case '\r': x_ = 1; return i;
      case '\n': LineFeed(); return i;
      case '\b': x_ = std::max(1, x_ - 1); return i;
      case 0x0C: Clear(); return i;
      case 0x19:  // AVATAR repeat: the character, the count
        for (int n = 0; n < byte(i + 2); ++n) Put(static_cast<char>(byte(i + 1)));
        return i + 2;
      case 0x16:  // AVATAR command
        switch (byte(i + 1)) {
          case 0x01: return i + 2;  // attribute
          case 0x03: Go(x_, y_ - 1); return i + 1;
          case 0x04: Go(x_, y_ + 1); return i + 1;
          case 0x05: Go(x_ - 1, y_); return i + 1;
          case 0x06: Go(x_ + 1, y_); return i + 1;
          case 0x07: ClearToEnd(); return i + 1;
          case 0x08: Go(byte(i + 3), byte(i + 2)); return i + 3;
          default: return i + 1;
        }
      case 0x1B: {
        if (byte(i + 1) != '[') return i;
        std::size_t j = i + 2;
        std::array<int, 4> p{};
        std::size_t count = 0;
        for (; j < b.size() && ((b[j] >= '0' && b[j] <= '9') || b[j] == ';'); ++j) {
          if (b[j] == ';') {
            count = std::min<std::size_t>(count + 1, p.size() - 1);
          } else {
            p[count] = p[count] * 10 + (b[j] - '0');
          }
        }
        const char final = j < b.size() ? b[j] : 0;
        const int n = std::max(p[0], 1);
        switch (final) {
          case 'H': Go(std::max(p[1], 1), n); break;
          case 'A': Go(x_, y_ - n); break;
          case 'B': Go(x_, y_ + n); break;
          case 'C': Go(x_ + n, y_); break;
          case 'D': Go(x_ - n, y_); break;
          case 'K': ClearToEnd(); break;
          case 'J': if (p[0] == 2) Clear(); break;
          default: break;  // colours
        }
        return j;
      }
      default:
        if (c >= 32) Put(static_cast<char>(c));
        return i;
    }
  }

  std::array<std::array<char, kCols>, kRows> cells_{};
  int x_ = 1;
  int y_ = 1;
};

}  // namespace kovi::testing
