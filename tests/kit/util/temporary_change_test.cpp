// A variable changed for a scope gets back the value it had, whichever way the scope is
// left; the sysop keys a handler runs without come back as they were before it.
#include "kit/util/temporary_change.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace kovi {
namespace {

TEST(TemporaryChange, PutsBackTheOldValueNotAFixedOne) {
  for (const bool before : {false, true}) {
    bool flag = before;
    {
      const TemporaryChange change(flag, !before);
      EXPECT_EQ(flag, !before);
      EXPECT_EQ(change.OldValue(), before);
    }
    EXPECT_EQ(flag, before);
  }
}

TEST(TemporaryChange, PutsItBackWhenAnExceptionLeavesTheScope) {
  std::string text = "kept";
  EXPECT_THROW(
      {
        const TemporaryChange change(text, std::string("for a while"));
        EXPECT_EQ(text, "for a while");
        throw std::runtime_error("leaving");
      },
      std::runtime_error);
  EXPECT_EQ(text, "kept");
}

TEST(TemporaryChange, NestedChangesUnwindInTurn) {
  int level = 1;
  {
    const TemporaryChange outer(level, 2);
    {
      const TemporaryChange inner(level, 3);
      EXPECT_EQ(inner.OldValue(), 2);
    }
    EXPECT_EQ(level, 2);
  }
  EXPECT_EQ(level, 1);
}

}  // namespace
}  // namespace kovi
