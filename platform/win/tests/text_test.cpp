#include <gtest/gtest.h>

#include "win/Text.h"

TEST(Text, FoldsAsciiOnly) {
    EXPECT_TRUE(win::SameText("VInstr->A", "vinstr->a"));
    EXPECT_FALSE(win::SameText("abc", "abd"));
    EXPECT_FALSE(win::SameText("ab", "abc"));
    // Bytes above 127 are compared as they are.
    EXPECT_FALSE(win::SameText("\xC3\x84", "\xC3\xA4"));
    EXPECT_LT(win::CompareText("a", "B"), 0);
    EXPECT_LT(win::CompareText("ab", "ABC"), 0);
    EXPECT_TRUE(win::StartsWithText("GPIB0::INTFC", "gpib"));
    EXPECT_TRUE(win::EndsWithText("x.DLL", ".dll"));
}
