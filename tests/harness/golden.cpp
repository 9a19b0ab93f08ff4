/*
 * Renders bytes as line-oriented ASCII and checks text against a stored file, or overwrites that
 * file in update mode. Whole strings are compared first; only a mismatch is split into lines,
 * walked to the first differing line and column, and shown with its surroundings from both sides.
 * Mismatches and missing files are non-fatal failures, so the calling test runs on.
 */
#include "tests/harness/golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/harness/file_text.h"

namespace kovi::testing {
namespace {

constexpr std::size_t kContextLines = 3;

// The views point into `text`, whose buffer must outlive them. A final line feed opens no further
// line: "a\nb\n" and "a\nb" both give two.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

// The lines around line `at` (from 0), numbered from 1, the line itself marked.
std::string Around(const std::vector<std::string_view>& lines, std::size_t at) {
  std::ostringstream out;
  // Guards the unsigned subtraction near the top. With `at` 5 and enough lines, indexes 2 to 8 are
  // shown, as 3 to 9.
  const std::size_t from = at > kContextLines ? at - kContextLines : 0;
  const std::size_t to = std::min(lines.size(), at + kContextLines + 1);
  for (std::size_t i = from; i < to; ++i) {
    out << (i == at ? "  > " : "    ") << (i + 1) << ": " << lines[i] << "\n";
  }
  if (at >= lines.size()) out << "  > " << (at + 1) << ": (no more lines)\n";
  return out.str();
}

bool Updating() {
  const char* update = std::getenv("KOVI_UPDATE_GOLDENS");
  return update != nullptr && std::string_view(update) == "1";
}

}  // namespace

std::string EscapedBytes(std::string_view bytes) {
  std::string out;
  for (char ch : bytes) {
    // Unsigned, so that a byte from 0x80 up prints as two hex digits, 0xE9 as \xE9, and is not
    // taken as negative.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7F) {
      out += ch;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n\n";
    } else if (c == 0x1B) {
      out += "\\e";
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  // Empty input becomes a lone line end; output already ending in one gains no second.
  if (out.empty() || out.back() != '\n') out += '\n';
  return out;
}

void ExpectMatchesGolden(const std::filesystem::path& path, std::string_view rendered) {
  if (Updating()) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(rendered.data(), static_cast<std::streamsize>(rendered.size()));
    // Closing flushes the buffer, so the check below also catches a write that fails only then.
    out.close();
    EXPECT_TRUE(out) << "could not write " << path;
    std::printf("wrote %s\n", path.c_str());
    return;
  }
  if (!std::filesystem::exists(path)) {
    ADD_FAILURE() << "no golden file " << path << " (KOVI_UPDATE_GOLDENS=1 writes it)";
    return;
  }
  const std::string expected = FileText(path);
  if (expected == rendered) return;
  const std::vector<std::string_view> want = Lines(expected);
  const std::vector<std::string_view> got = Lines(rendered);
  std::size_t line = 0;
  while (line < want.size() && line < got.size() && want[line] == got[line]) ++line;
  // Stays 0, reported as column 1, when either text ran out of lines first.
  std::size_t column = 0;
  if (line < want.size() && line < got.size()) {
    const std::string_view a = want[line];
    const std::string_view b = got[line];
    while (column < a.size() && column < b.size() && a[column] == b[column]) ++column;
  }
  ADD_FAILURE() << path.filename().string() << " differs from line " << (line + 1) << ", column " << (column + 1)
                << " (" << want.size() << " lines expected, " << got.size() << " got)\nexpected (" << path.string()
                << "):\n"
                << Around(want, line) << "got:\n"
                << Around(got, line)
                << "When the change is meant, KOVI_UPDATE_GOLDENS=1 writes the new output into the file.";
}

}  // namespace kovi::testing
