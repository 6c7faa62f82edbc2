/*
 * Checks the conversion between GUIDs and their braced text form in both directions: either case
 * is read, upper case is written, and malformed text is refused.
 */
#include <gtest/gtest.h>

#include "com/ComError.h"
#include "com/Guid.h"

using com::GUID;

TEST(Guid, ParsesEitherCaseAndFormatsUpperCase) {
    const GUID expected{
        0x5456BD90, 0x073D, 0x11D5, {0x9D, 0xF7, 0x00, 0xA0, 0xC9, 0x05, 0x09, 0x77}};
    for (const char* text :
         {"{5456BD90-073D-11D5-9DF7-00A0C9050977}", "{5456bd90-073d-11d5-9df7-00a0c9050977}"}) {
        auto guid = com::ParseGuid(text);
        ASSERT_TRUE(guid) << text;
        EXPECT_EQ(*guid, expected);
        EXPECT_EQ(com::FormatGuid(*guid), "{5456BD90-073D-11D5-9DF7-00A0C9050977}");
    }
    // Zero shows that fields are padded to full width, and the next value shows the upper limit of
    // each field.
    EXPECT_EQ(com::FormatGuid(GUID{}), "{00000000-0000-0000-0000-000000000000}");
    EXPECT_EQ(
        com::FormatGuid(GUID{0xFFFFFFFF, 0xFFFF, 0xFFFF, {255, 255, 255, 255, 255, 255, 255, 255}}),
        "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}");
}

TEST(Guid, RefusesMalformedTexts) {
    // The misplaced hyphen keeps the overall length right, so a length check would not catch it.
    // The sign matters because common number parsers accept one in front of the digits.
    for (const char* text : {
             "5456BD90-073D-11D5-9DF7-00A0C9050977",     // no braces
             "{5456BD90-073D-11D5-9DF7-00A0C9050977",    // no closing brace
             "{5456BD90-073D-11D5-9DF7-00A0C905097}",    // one digit short
             "{5456BD90-073D-11D5-9DF7-00A0C90509777}",  // one digit over
             "{5456BD90073D-11D5-9DF7-00A0C9050977-}",   // hyphen misplaced
             "{5456BD9G-073D-11D5-9DF7-00A0C9050977}",   // not a hex digit
             "{+456BD90-073D-11D5-9DF7-00A0C9050977}",   // sign
             "",
         }) {
        EXPECT_FALSE(com::ParseGuid(text)) << text;
    }
    try {
        // ParseGuid reports bad text by an empty result, MakeGuid by raising error 5.
        com::MakeGuid("{nonsense}");
        FAIL();
    } catch (const com::ComError& e) {
        EXPECT_EQ(e.Number(), 5);
    }
}
