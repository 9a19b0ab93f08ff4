// A typical ANSI screen for the benchmarks that send display files: words in changing
// colours, now and then a move right or a clear to the line end, lines of up to 79
// characters. The same size always gives the same bytes.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace bench {

// About `size` bytes, starting with a clear screen; the caller adds its own last line.
inline std::string AnsiScreen(std::size_t size) {
  std::mt19937 random(1);
  std::string text = "\x1b[2J\x1b[H";
  static const char* const kWords[] = {"rules", "caller", "door", "the", "of", "BBS", "sysop", "node", "welcome", "and"};
  std::size_t column = 0;
  while (text.size() < size) {
    switch (random() % 8) {
      case 0: text += "\x1b[" + std::to_string(random() % 2) + ";" + std::to_string(30 + random() % 8) + "m"; break;
      case 1: text += "\x1b[" + std::to_string(40 + random() % 8) + "m"; break;
      case 2: text += "\x1b[" + std::to_string(1 + random() % 4) + "C"; column += 2; break;
      default: {
        std::string word = std::string(kWords[random() % 10]) + " ";
        text += word;
        column += word.size();
      }
    }
    if (column >= 70) {
      text += random() % 4 == 0 ? "\x1b[K\r\n" : "\r\n";
      column = 0;
    }
  }
  return text;
}

}  // namespace bench
