#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <string>

#include "store/CToken.h"

namespace {

TEST(CToken, OneTokenOutAtATimeAndOnlyItsExactTextBringsItBack) {
    store::CToken token;
    EXPECT_TRUE(token.IsTokenAvailable());
    EXPECT_TRUE(token.ReturnToken(""));  // none out: the empty text matches

    const std::string text = token.GetToken();
    EXPECT_FALSE(token.IsTokenAvailable());
    // A braced GUID text, then the date and time.
    EXPECT_TRUE(std::regex_search(
        text, std::regex("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}.+$")))
        << text;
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
