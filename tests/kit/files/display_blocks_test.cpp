// A display file many times longer than the block it is read in reaches the caller whole
// and in order, whether it goes out at once or page by page with the more-prompt falling
// anywhere, across a block's end too; and a file that ends exactly at a block's end, or
// a byte either side of it, loses nothing and gains nothing.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "tests/kit/files/paged_display.h"

namespace kovi {
namespace {

using paged_display::Count;
using paged_display::KeyAction;
using paged_display::kPrompt;
using paged_display::PagedSession;

// Lines of 13 bytes ("Line 100000\r\n" and on), so that lines keep crossing the
// ends of blocks of any power-of-two size.
std::string NumberedLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "Line " + std::to_string(100000 + i) + "\r\n";
  return text;
}

// Every line of `file` is in `got`, in order, each once.
void ExpectEveryLineInOrder(const std::string& got, const std::string& file) {
  std::size_t at = 0;
  for (std::size_t begin = 0; begin < file.size();) {
    const std::size_t end = file.find("\r\n", begin) + 2;
    const std::string line = file.substr(begin, end - begin);
    const std::size_t found = got.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line;
    at = found + line.size();
    begin = end;
  }
}

TEST(DisplayBlocks, AFileOfManyBlocksGoesOutWholeAndInOrder) {
  struct Case {
    const char* title;
    std::size_t size;  // the file's size in bytes, cut from numbered lines
  };
  const std::string lines = NumberedLines(10'000);
  // Sizes around 32 KiB are in display_bytes_test.cpp; these are the smaller powers of two.
  for (const Case& c : {Case{"4 KiB", 4096}, Case{"8 KiB less a byte", 8191}, Case{"8 KiB", 8192},
                        Case{"8 KiB and a byte", 8193}, Case{"16 KiB", 16384},
                        Case{"many blocks and a tail", lines.size()}}) {
    SCOPED_TRACE(c.title);
    const std::string file = lines.substr(0, c.size);
    PagedSession p(file, 24, {});
    EXPECT_EQ(p.Show({"", false}), 0);
    const std::string got = p.s.CallerGot();
    EXPECT_NE(got.find(file), std::string::npos) << "the file, byte for byte, in one stretch";
    EXPECT_EQ(Count(got, "Line "), Count(file, "Line ")) << "nothing sent twice";
  }
}

TEST(DisplayBlocks, PagesAcrossTheEndsOfBlocksLoseNoLine) {
  // 3000 lines of 13 bytes, about 38 KiB; a screen of 25 lines takes 24 before each
  // prompt, so prompts come at many places within the blocks and at their ends.
  const std::string file = NumberedLines(3000);
  const std::size_t pages = (3000 + 23) / 24;
  std::vector<KeyAction> keys(pages, KeyAction{"\r"});
  PagedSession p(file, 25, keys);
  EXPECT_EQ(p.Show({"", true}), 0);
  const std::string got = p.s.CallerGot();
  EXPECT_EQ(Count(got, kPrompt), 3000 / 24);
  ExpectEveryLineInOrder(got, file);
  EXPECT_EQ(Count(got, "Line "), 3000u);
}

}  // namespace
}  // namespace kovi
