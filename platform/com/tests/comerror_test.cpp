/*
 * Checks that runtime error numbers map to their standard texts, with a number such as 12345
 * falling back to the general one.
 */
#include <gtest/gtest.h>

#include "com/ComError.h"

TEST(ComError, RuntimeErrorsCarryStandardDescriptions) {
    const struct {
        int number;
        const char* text;
    } cases[] = {
        {5, "Invalid procedure call or argument"},
        {429, "ActiveX component can't create object"},
        {457, "This key is already associated with an element of this collection"},
        {12345, "Application-defined or object-defined error"},
    };
    for (const auto& c : cases) {
        auto e = com::ComError::Runtime(c.number, "Src");
        EXPECT_EQ(e.Number(), c.number);
        EXPECT_EQ(e.Source(), "Src");
        EXPECT_EQ(e.Description(), c.text);
        EXPECT_STREQ(e.what(), c.text);
    }
    // The unsigned value 2147746304 wraps to the signed one by subtracting 4294967296.
    EXPECT_EQ(com::Hr(0x80040200u), -2147220992);
}
