#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "store/CToken.h"

namespace {

// A braced GUID text: 8, 4, 4, 4 and 12 hexadecimal digits joined by hyphens.
bool BracedGuid(const std::string& text) {
    if (text.size() != 38 || text.front() != '{' || text.back() != '}')
        return false;
    for (std::size_t i = 1; i < 37; ++i) {
        const bool hyphen = i == 9 || i == 14 || i == 19 || i == 24;
        if (hyphen ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

TEST(CToken, OneTokenOutAtATimeAndOnlyItsExactTextBringsItBack) {
    store::CToken token;
    EXPECT_TRUE(token.IsTokenAvailable());
    EXPECT_TRUE(token.ReturnToken(""));  // none out: the empty text matches

    const std::string text = token.GetToken();
    EXPECT_FALSE(token.IsTokenAvailable());
    // A braced GUID text, then the date and time.
    EXPECT_TRUE(BracedGuid(text.substr(0, 38))) << text;
    EXPECT_GT(text.size(), 38u);
    EXPECT_EQ(token.GetToken(), "");
    EXPECT_FALSE(token.IsTokenAvailable());

    std::string otherCase = text;
    for (char& c : otherCase)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_NE(otherCase, text);
    for (const std::string& wrong : {std::string(), otherCase, text + " ", text.substr(0, 38)})
        EXPECT_FALSE(token.ReturnToken(wrong)) << wrong;
    EXPECT_FALSE(token.IsTokenAvailable());

    EXPECT_TRUE(token.ReturnToken(text));
    EXPECT_TRUE(token.IsTokenAvailable());
    EXPECT_FALSE(token.ReturnToken(text));  // back already: only the empty text matches now
    EXPECT_EQ(token.GetToken().substr(0, 38), text.substr(0, 38));
}

}  // namespace
