/*
 * Checks the free functions that sort item names into numeric kinds, split names at the arrow,
 * look up display texts for a kind, convert flags to text and build error numbers. Most checks are
 * plain input and output pairs. Failing calls go through Raised, which turns a thrown
 * com::ComError into a value whose number, source and description can be compared. The tests share
 * no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "com/ComError.h"
#include "store/moduleInstCnfg.h"

using namespace store;

namespace {

// Catches only com::ComError; an exception of another type leaves the helper and fails the test.
// When f returns normally the result has number 0, so an expected nonzero number then mismatches.
com::ComError Raised(const std::function<void()>& f) {
    try {
        f();
    } catch (const com::ComError& e) {
        return e;
    }
    return com::ComError(0, "", "nothing raised");
}

}  // namespace

TEST(ModuleInstCnfgTest, KindOfAnItemName) {
    // The whole word before the first arrow decides, in any letter case. "VInstr ->x" gives 0
    // because the space belongs to the word, and "Logical->Name->x" gives 0 because its word is
    // just "Logical".
    const struct {
        const char* name;
        int kind;
    } cases[] = {
        {"VInstr->Scope1", 1},  {"vinstr->x", 1},        {"DRIVER->x", 2},
        {"LogicalName->x", 3},  {"LogicalNames->X", 3},  {"Hardware->x", 4},
        {"DefaultSetup->", 5},  {"Class->x", 6},         {"Visa->GPIB0::5::INSTR", 7},
        {"ivilogicalnames", 8}, {"Instruments", 0},      {"", 0},
        {"VInstr ->x", 0},      {"Logical->Name->x", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetSectionTypeCode(c.name), c.kind) << c.name;
    EXPECT_EQ(GetTypeCode(6), 6);
    EXPECT_EQ(GetTypeCode(std::string("Class->C")), 6);
}

TEST(ModuleInstCnfgTest, SplitsAtTheFirstArrow) {
    std::string word = "x";
    std::string own = "y";
    // Both outputs start filled, so the later empty results prove they are overwritten and not
    // merely left alone.
    SplitSectionName("A->B->C", word, own);
    EXPECT_EQ(word, "A");
    EXPECT_EQ(own, "B->C");
    SplitSectionName("NoArrow", word, own);
    EXPECT_EQ(word, "NoArrow");
    EXPECT_EQ(own, "");
    SplitSectionName("->x", word, own);
    EXPECT_EQ(word, "");
    EXPECT_EQ(own, "x");
}

TEST(ModuleInstCnfgTest, KindTexts) {
    EXPECT_EQ(GetViewItemName(0), "Item Name");
    EXPECT_EQ(GetViewMenuCaption(5), "By Default &Setups");
    EXPECT_EQ(GetViewTabCaption(7), "VISA Resources");
    EXPECT_EQ(GetViewItemKey(std::string("visa->x")), "Visa");
    EXPECT_EQ(GetViewRootKey(4), "Hardwares");
    EXPECT_EQ(GetViewRootKey(std::string("Instruments")), "View Root Keys");

    // Kind 8 is a valid type code but has no item name text, so the lookup raises 326. The next
    // check reaches the same failure through the name.
    const auto e = Raised([] { GetViewItemName(8); });
    EXPECT_EQ(e.Number(), 326);
    EXPECT_EQ(e.Description(), "Resource with identifier '208' not found");
    EXPECT_EQ(Raised([] { GetViewItemName(std::string("IviLogicalNames")); }).Number(), 326);
    EXPECT_EQ(Raised([] { GetViewRootKey(-1); }).Number(), 326);
}

TEST(ModuleInstCnfgTest, TrueAndFalse) {
    EXPECT_EQ(BoolToText(true), "True");
    EXPECT_EQ(BoolToText(false), "False");
    EXPECT_TRUE(TextToBool("True"));
    EXPECT_FALSE(TextToBool("true"));
    EXPECT_FALSE(TextToBool(" True"));
    EXPECT_EQ(FlagToText(1), "True");
    EXPECT_EQ(FlagToText(-1), "False");
    EXPECT_EQ(TextToFlag("True"), 1);
    EXPECT_EQ(TextToFlag("TRUE"), 0);
}

TEST(ModuleInstCnfgTest, ErrorNumbers) {
    EXPECT_EQ(MakeErrorNumber(1, 0, false), 1);
    EXPECT_EQ(MakeErrorNumber(3, 0, true), com::Hr(0x80040203u));
    // The second argument counts steps of 0x1000: 2 * 0x1000 + 1 is 0x2001, and -1 gives
    // 0xFFFFF000. With 0x80000 the product is 0x80000000, one past the largest 32-bit signed
    // value, hence error 6.
    EXPECT_EQ(MakeErrorNumber(1, 2, false), 0x2001);
    EXPECT_EQ(MakeErrorNumber(0, -1, false), com::Hr(0xFFFFF000u));
    EXPECT_EQ(Raised([] { MakeErrorNumber(0, 0x80000, false); }).Number(), 6);

    const struct {
        ErrorOrigin origin;
        int n;
        const char* source;
        const char* text;
    } cases[] = {
        {ErrorOrigin::IviConfig, 2, "IviConfig", "Failed to read IVI configuration information"},
        {ErrorOrigin::IviConfig, 8, "IviConfig",
         "The name specified is an invalid IVI Resource name."},
        {ErrorOrigin::VisaConfig, 7, "VisaConfig",
         "VISA configuration information with this name already exists. Names must be unique."},
        {ErrorOrigin::Section, 2, "Section",
         "Failed to  add key to this section's key collection."},
    };
    for (const auto& c : cases) {
        const auto e = ConfigError(c.origin, c.n);
        // The number depends on n alone, so two origins can share one; source and text tell them
        // apart.
        EXPECT_EQ(e.Number(), com::Hr(0x80040200u + c.n));
        EXPECT_EQ(e.Source(), c.source);
        EXPECT_EQ(e.Description(), c.text);
    }
    EXPECT_EQ(GetHelpContextOfType(std::string("Visa->x")), 18);
    EXPECT_EQ(GetHelpContextOfType(9), 1);
}
