/*
 * Checks FindExpression, which takes a search expression made of a name pattern and an optional
 * attribute clause in braces. Each table row is parsed first, and the result is then asked either
 * to match a resource name or to evaluate its clause against values that a callback supplies. The
 * last test feeds very long and deeply nested input through the same calls, to hold their running
 * time and stack depth within bounds.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "FindExpression.h"

namespace {

using visa::ClauseValue;
using visa::FindExpression;

// A pattern must use up the whole name: "GPIB0::5" does not match "GPIB0::5::INSTR", although the
// name begins with it. Case is ignored inside sets too, so "[a-c]" takes the "B" of "GPIBB".
TEST(FindExpression, PatternsMatchWholeNamesWithoutRegardToCase) {
    struct Case {
        const char* expression;
        const char* name;
        bool matches;
    };
    // "?" takes one character of any kind, and "*" or "+" repeats only the element before it. In
    // "GPIB0::5+::INSTR" that element is the 5, so "555" fits while an empty address does not. A
    // backslash makes the next character literal. The last row shows that MatchesName looks at the
    // pattern alone and leaves the clause untested.
    const Case cases[] = {
        {"?*INSTR", "GPIB0::5::INSTR", true},
        {"?*instr", "gpib0::5::Instr", true},
        {"GPIB?*INSTR", "ASRL1::INSTR", false},
        {"GPIB[0-9]*::?*INSTR", "GPIB12::5::INSTR", true},
        {"GPIB[0-9]*::?*INSTR", "GPIBx::5::INSTR", false},
        {"GPIB0::5::INSTR", "GPIB0::5::INSTR::X", false},
        {"GPIB0::5", "GPIB0::5::INSTR", false},
        {"GPIB[^1]::?*", "GPIB0::5::INSTR", true},
        {"GPIB[^0]::?*", "GPIB0::5::INSTR", false},
        {"GPIB[a-c]", "GPIBB", true},
        {"(GPIB|ASRL)?*", "ASRL3::INSTR", true},
        {"GPIB0::5+::INSTR", "GPIB0::555::INSTR", true},
        {"GPIB0::5+::INSTR", "GPIB0::::INSTR", false},
        {"GPIB\\?", "GPIB?", true},
        {"GPIB\\?", "GPIB0", false},
        {"(ab)*c", "ababc", true},
        {"(ab)*c", "abac", false},
        {"(a*)*b", "aaab", true},
        {"?*INSTR {VI_ATTR_TMO_VALUE > 1}", "GPIB0::5::INSTR", true},
    };
    for (const Case& c : cases) {
        // ASSERT_TRUE leaves the test here if parsing failed, so the dereference below never meets
        // an empty result.
        const auto expression = FindExpression::Parse(c.expression);
        ASSERT_TRUE(expression) << c.expression;
        EXPECT_EQ(expression->MatchesName(c.name), c.matches) << c.expression << " " << c.name;
    }
}

// Refusals fall into groups: blank text, a repeat with nothing before it, sets that are open,
// empty or reversed, unbalanced parentheses, a dangling backslash, and clauses that are incomplete
// or followed by more text. A clause comparison needs the attribute on the left, so "1 ==
// VI_ATTR_X" is refused as well.
TEST(FindExpression, MalformedExpressionsAreRefused) {
    for (const char* text : {"", "  ", "*INSTR", "GPIB[0-", "GPIB[]", "(GPIB", "GPIB)", "GPIB\\",
                             "GPIB[9-0]", "?*{", "?*{}", "?*{VI_ATTR_X ==}", "?*{VI_ATTR_X = 1}",
                             "?*{1 == VI_ATTR_X}", "?*{VI_ATTR_X == 1} tail", "?*{(VI_ATTR_X == 1}",
                             "?*{VI_ATTR_X == \"open}", "?*{VI_ATTR_X == 1 &&}"}) {
        EXPECT_FALSE(FindExpression::Parse(text)) << text;
    }
}

TEST(FindExpression, ClausesCompareAttributeValues) {
    // Each value holds a text flag, the text, the number, its width in bits and whether it is
    // signed. The two 0xFFFF entries differ only in the signed flag, so that the comparisons below
    // can tell the two readings apart.
    const std::map<std::string, ClauseValue> values = {
        {"VI_ATTR_GPIB_PRIMARY_ADDR", {false, "", 5, 16, false}},
        {"VI_ATTR_GPIB_SECONDARY_ADDR", {false, "", 0xFFFF, 16, false}},
        {"VI_ATTR_TRIG_ID", {false, "", 0xFFFF, 16, true}},
        {"VI_ATTR_TMO_VALUE", {false, "", 2000, 32, false}},
        {"VI_ATTR_RSRC_MANF_NAME", {true, "Tolvaner Instruments", 0, 0, false}},
    };
    // An empty optional means that the resource lacks the attribute, which is a different answer
    // from a value of zero.
    const visa::ClauseValueSource source = [&](const std::string& name) {
        const auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional(it->second);
    };
    struct Case {
        const char* clause;
        bool holds;
    };
    // At 16 bits, -1 becomes 0xFFFF and so equals both stored 0xFFFF values. Order depends on the
    // sign: the signed one reads as -1 and is below 0, the unsigned one as 65535 and is above it.
    // A missing attribute fails the clause even under "!", so it cannot be treated as a plain
    // false comparison that negation would turn true.
    const Case cases[] = {
        {"VI_ATTR_GPIB_PRIMARY_ADDR == 5", true},
        {"VI_ATTR_GPIB_PRIMARY_ADDR==0x5", true},
        {"VI_ATTR_GPIB_PRIMARY_ADDR > 4 && VI_ATTR_GPIB_PRIMARY_ADDR < 6", true},
        {"VI_ATTR_GPIB_PRIMARY_ADDR != 5", false},
        {"VI_ATTR_GPIB_PRIMARY_ADDR >= 5 && VI_ATTR_GPIB_PRIMARY_ADDR <= 5", true},
        // A negative number names the bits an attribute of its width stores.
        {"VI_ATTR_TRIG_ID == -1", true},
        {"VI_ATTR_TRIG_ID < 0", true},
        {"VI_ATTR_GPIB_SECONDARY_ADDR == -1", true},
        {"VI_ATTR_GPIB_SECONDARY_ADDR > 0", true},
        {"VI_ATTR_RSRC_MANF_NAME == \"tolvaner instruments\"", true},
        {"VI_ATTR_RSRC_MANF_NAME != \"Other\"", true},
        {"!(VI_ATTR_GPIB_PRIMARY_ADDR == 5) || VI_ATTR_TMO_VALUE >= 2000", true},
        // || binds loosest, ! tightest.
        {"VI_ATTR_GPIB_PRIMARY_ADDR == 1 && VI_ATTR_TMO_VALUE == 1 || VI_ATTR_TMO_VALUE == 2000",
         true},
        {"VI_ATTR_GPIB_PRIMARY_ADDR == 1 && (VI_ATTR_TMO_VALUE == 1 || VI_ATTR_TMO_VALUE == 2000)",
         false},
        {"!VI_ATTR_GPIB_PRIMARY_ADDR == 5 || VI_ATTR_TMO_VALUE == 1", false},
        // An attribute the resource lacks, or a value of the other kind, never matches.
        {"VI_ATTR_ASRL_BAUD == 9600", false},
        {"!(VI_ATTR_ASRL_BAUD == 9600)", false},
        {"VI_ATTR_TMO_VALUE == \"2000\"", false},
        {"VI_ATTR_RSRC_MANF_NAME > \"A\"", false},
    };
    for (const Case& c : cases) {
        const auto expression = FindExpression::Parse(std::string("?*{") + c.clause + "}");
        ASSERT_TRUE(expression) << c.clause;
        EXPECT_TRUE(expression->HasClause());
        EXPECT_EQ(expression->ClauseHolds(source), c.holds) << c.clause;
    }
    EXPECT_FALSE(FindExpression::Parse("?*INSTR")->HasClause());
}

// Expressions built to blow up a backtracking matcher or a recursive parser: each must be
// parsed or refused, and matched, at once and without exhausting the stack.
TEST(FindExpression, HostileExpressionsStayLinearAndBounded) {
    const auto repeat = [](const std::string& piece, std::size_t times) {
        std::string text;
        for (std::size_t i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    const std::string longName = repeat("a", 5000);
    struct Case {
        std::string expression;
        std::string name;
        bool parses;
        bool matches;
    };
    // A run of marks keeps the loosest meaning: "a+*+*" accepts the empty name because it contains
    // a star, while "a++" still needs one "a". Rows such as "(a|aa)*" repeated 200 times can split
    // the name in a huge number of ways, which a backtracking matcher would try one by one. In the
    // last row, 40 parentheses and 40 negations nest 80 deep, past the limit of 64, though there
    // are only 40 of each.
    const Case cases[] = {
        // Runs of marks collapse into one mark.
        {"GPIB0" + repeat("+", 60) + "::INSTR", "GPIB00000::INSTR", true, true},
        {"a" + repeat("*", 100000), longName, true, true},
        {"a+*+*", "", true, true},
        {"a*+", "aaa", true, true},
        {"a++", "", true, false},
        {"?" + repeat("+", 40) + "b", repeat("a", 40), true, false},
        // Many repeats side by side cost the name times the expression, not more.
        {repeat("?*", 3000) + "b", longName, true, false},
        {repeat("(a|aa)*", 200) + "b", repeat("a", 2000), true, false},
        {repeat("(a*)*", 500), longName, true, true},
        // Nesting up to the limit is fine; deeper is no expression.
        {repeat("(", 64) + "a" + repeat(")", 64), "A", true, true},
        {repeat("(", 65) + "a" + repeat(")", 65), "a", false, false},
        {repeat("(", 100000) + "a" + repeat(")", 100000), "a", false, false},
        {repeat("(", 100000), "a", false, false},
        {"?*{" + repeat("!", 64) + "VI_ATTR_X == 1}", "a", true, true},
        {"?*{" + repeat("!", 100000) + "VI_ATTR_X == 1}", "a", false, false},
        {"?*{" + repeat("(", 100000) + "VI_ATTR_X == 1" + repeat(")", 100000) + "}", "a", false,
         false},
        {"?*{" + repeat("(!", 40) + "VI_ATTR_X == 1" + repeat(")", 40) + "}", "a", false, false},
    };
    for (const Case& c : cases) {
        const auto expression = FindExpression::Parse(c.expression);
        // Some expressions run to over 200000 characters, so a failure message shows only the
        // first 40.
        const std::string shown = c.expression.substr(0, 40);
        ASSERT_EQ(expression.has_value(), c.parses) << shown;
        // For a refused expression there is nothing to match, and the matches column of that row
        // is not used.
        if (expression) {
            EXPECT_EQ(expression->MatchesName(c.name), c.matches) << shown;
        }
    }
    // Long clauses side by side evaluate without recursion in their length.
    std::string clause = "VI_ATTR_X == 1";
    // This joins 20001 comparisons. All of them hold, so no early false result can cut the
    // evaluation short.
    for (int i = 0; i < 20000; ++i)
        clause += " && VI_ATTR_X == 1";
    const auto expression = FindExpression::Parse("?*{" + clause + "}");
    ASSERT_TRUE(expression);
    EXPECT_TRUE(expression->ClauseHolds([](const std::string&) {
        return std::optional(ClauseValue{false, "", 1, 32, false});
    }));
}

}  // namespace
