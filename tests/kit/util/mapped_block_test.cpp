// A buffer in a mapping of its own: mapped when first asked for, the same memory each
// time, every byte writable, and no longer in the process once the buffer goes.
#include "kit/util/mapped_block.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <vector>

namespace kovi {
namespace {

// Whether every page of [at, at + bytes) is mapped in this process: mincore fails with
// ENOMEM on a range with an unmapped page.
bool IsMapped(const std::uint8_t* at, std::size_t bytes) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> pages((bytes + page - 1) / page);
  errno = 0;
  const int result = ::mincore(const_cast<std::uint8_t*>(at), bytes, pages.data());
  EXPECT_TRUE(result == 0 || errno == ENOMEM) << "mincore: errno " << errno;
  return result == 0;
}

TEST(MappedBlock, IsMappedWhenFirstAskedForAndGivenBackWhenItGoes) {
  for (const std::size_t bytes : {std::size_t{1}, std::size_t{4096}, std::size_t{8192}, std::size_t{12289}}) {
    SCOPED_TRACE(bytes);
    const std::uint8_t* at = nullptr;
    {
      MappedBlock block(bytes);
      EXPECT_FALSE(block.Mapped());
      const std::span<std::uint8_t> first = block.Bytes();
      ASSERT_EQ(first.size(), bytes);
      EXPECT_TRUE(block.Mapped());
      for (std::size_t i = 0; i < bytes; ++i) first[i] = static_cast<std::uint8_t>(i);
      const std::span<std::uint8_t> again = block.Bytes();
      EXPECT_EQ(again.data(), first.data());
      EXPECT_EQ(again[bytes - 1], static_cast<std::uint8_t>(bytes - 1));
      at = first.data();
      EXPECT_TRUE(IsMapped(at, bytes));
    }
    EXPECT_FALSE(IsMapped(at, bytes));
  }
}

TEST(MappedBlock, NeverAskedForMapsNothing) {
  MappedBlock block(8192);
  EXPECT_FALSE(block.Mapped());
}

}  // namespace
}  // namespace kovi
