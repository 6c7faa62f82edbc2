#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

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

TEST(Text, ComparesLongTextsAsByteByByte) {
    // Letters of both cases and the signs between "Z" and "a", at every position of texts
    // longer than the eight bytes compared at once.
    const std::string alphabet = "aAzZ[_`{\x80\xFF";
    std::mt19937 random(7);
    const auto text = [&] {
        std::string t(random() % 20, 'x');
        for (char& c : t)
            c = random() % 4 ? 'K' : alphabet[random() % alphabet.size()];
        return t;
    };
    const auto folded = [](std::string t) {
        std::transform(t.begin(), t.end(), t.begin(), win::ToLowerAscii);
        return t;
    };
    for (int i = 0; i < 20000; ++i) {
        const std::string a = text();
        const std::string b = text();
        const std::string fa = folded(a);
        const std::string fb = folded(b);
        // std::string compares its chars as unsigned.
        const int expected = fa < fb ? -1 : fb < fa ? 1 : 0;
        ASSERT_EQ(win::CompareText(a, b), expected) << a << " " << b;
    }
}
