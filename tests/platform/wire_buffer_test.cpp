// The transmit buffer in a mapping of its own: bytes kept in order through appends past
// its room, taking off the front and clearing; pages taken only when written and given
// back only when it is empty.
#include "platform/real/wire_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::WireBuffer;

TEST(WireBuffer, KeepsItsBytesInOrderPastItsRoom) {
  WireBuffer buffer(8192);
  EXPECT_EQ(buffer.ResidentBytes(), 0u);  // nothing is mapped before the first byte
  std::string expected;
  for (int i = 0; i < 50; ++i) {
    const std::string piece(1000 + i, static_cast<char>('a' + i % 26));
    buffer.Append(piece);
    expected += piece;
  }
  ASSERT_EQ(buffer.size(), expected.size());  // 52,225 bytes: the room has grown
  EXPECT_EQ(buffer.View(), expected);
  buffer.EraseFront(30'001);
  EXPECT_EQ(buffer.View(), expected.substr(30'001));
  buffer.EraseFront(1'000'000);  // more than it holds: all of it
  EXPECT_TRUE(buffer.empty());
  buffer.Append("after");
  EXPECT_EQ(buffer.View(), "after");
  buffer.Clear();
  EXPECT_EQ(buffer.View(), "");
}

TEST(WireBuffer, GivesItsPagesBackOnlyWhenEmpty) {
  WireBuffer buffer(65536);
  buffer.Append(std::string(20'000, 'x'));
  EXPECT_GE(buffer.ResidentBytes(), 20'000u);
  EXPECT_LT(buffer.ResidentBytes(), 65536u);  // the pages not written are not taken
  buffer.Release();
  EXPECT_EQ(buffer.View(), std::string(20'000, 'x'));  // bytes waiting keep their pages
  EXPECT_GE(buffer.ResidentBytes(), 20'000u);
  buffer.Clear();
  buffer.Release();
  EXPECT_EQ(buffer.ResidentBytes(), 0u);
  buffer.Append("y");
  EXPECT_EQ(buffer.View(), "y");
  EXPECT_GT(buffer.ResidentBytes(), 0u);
}

}  // namespace
