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

// The ordering read eight bytes at a time gives what comparing byte by byte gives, around
// the letters' edges, past 127 and at every length.
TEST(Text, CompareTextOrdersAsBytesFolded) {
    const auto reference = [](std::string_view a, std::string_view b) {
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            const auto ca = static_cast<unsigned char>(win::ToLowerAscii(a[i]));
            const auto cb = static_cast<unsigned char>(win::ToLowerAscii(b[i]));
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
    };
    const std::string alphabet = "@AZ[`az{0_\x7F\x80\xC1\xE1\xFF";
    std::mt19937 random(21);
    for (int i = 0; i < 20000; ++i) {
        std::string a(random() % 20, ' ');
        for (char& c : a)
            c = alphabet[random() % alphabet.size()];
        // b shares a start with a, in either case, and goes on differently.
        std::string b = a.substr(0, random() % (a.size() + 1));
        if (random() % 2)
            b = win::UpperAscii(b);
        for (auto extra = random() % 12; extra > 0; --extra)
            b += alphabet[random() % alphabet.size()];
        ASSERT_EQ(win::CompareText(a, b), reference(a, b)) << a << " / " << b;
        ASSERT_EQ(win::CompareText(b, a), reference(b, a)) << b << " / " << a;
    }
}
