/*
 * Runs resource names through the parsers and compares status, interface and numeric fields with
 * tables of expected results. The first piece of a name is the interface word; the later ones
 * become fields in order, an address as its number and a class word as its code. The device parser
 * adds a missing class at the end and rewrites an alias in the caller's buffer, while the board
 * parser only reads the name and takes the class first. Both consult the attached passport's
 * settings, so the name tests attach before they parse.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "PassportFixture.h"
#include "passport/ResourceName.h"

namespace passport::testing {
namespace {

TEST(ResourceName, InterfaceWordsAreGpibAndDigitsOnly) {
    struct Case {
        const char* token;
        bool gpib;
        ViUInt16 number;
    };
    // Case is ignored and a missing number means 0. The number must fit 16 bits: 65535 is taken,
    // and 65536 is refused instead of wrapping round to 0.
    for (const Case& c :
         {Case{"GPIB", true, 0}, Case{"gpib3", true, 3}, Case{"GPIB12", true, 12},
          Case{"GpIb65535", true, 65535}, Case{"GPIB65536", false, 0}, Case{"GPIB-VXI0", false, 0},
          Case{"GPIB+1", false, 0}, Case{"GPIBx", false, 0}, Case{"XGPIB0", false, 0},
          Case{"GPI", false, 0}, Case{"ASRL1", false, 0}}) {
        // No case expects 9, so a refusal is seen to reset both outputs to 0.
        ViUInt16 type = 9;
        ViUInt16 number = 9;
        EXPECT_EQ(ParseGpibToken(c.token, &type, &number), c.gpib) << c.token;
        EXPECT_EQ(type, c.gpib ? VI_INTF_GPIB : 0) << c.token;
        EXPECT_EQ(number, c.number) << c.token;
    }
    EXPECT_EQ(ResourceClassCode("Instr"), kClassInstr);
    EXPECT_EQ(ResourceClassCode("INTFC"), kClassIntfc);
    EXPECT_EQ(ResourceClassCode("socket"), kClassSocket);
    // An unknown class word gives 0, which therefore cannot stand for a class.
    EXPECT_EQ(ResourceClassCode("RAW"), 0);
}

class ParseNames : public PassportFixture {
  protected:
    // When this assertion fails, gtest skips the test body, which would otherwise reach through a
    // null passport in Cfg().
    void SetUp() override { ASSERT_TRUE(Attach()); }
    const PassportCfg& Cfg() { return Passport::Current()->Cfg(); }
};

// One row of the name tables. The fields are those after the interface word, in the order the
// parser stores them; for a refused name they are left empty and not compared.
struct ParseCase {
    const char* name;
    ViStatus status;
    ViUInt16 type;
    ViUInt16 number;
    std::vector<ViInt32> fields;
};

TEST_F(ParseNames, DeviceNames) {
    // A name without a class gets one: "GPIB0::5" yields {5, kClassInstr}. Leading zeros are
    // decimal, so "05" is 5. The first two address fields stop short of 31, but a third may be 99.
    // A well-formed name on GPIB7, which the INI file lacks, has its own status.
    const ParseCase cases[] = {
        {"GPIB0::5::INSTR", VI_SUCCESS, 1, 0, {5, kClassInstr}},
        {"gpib0::5::instr", VI_SUCCESS, 1, 0, {5, kClassInstr}},
        {"GPIB0::05::INSTR", VI_SUCCESS, 1, 0, {5, kClassInstr}},
        {"GPIB0::5", VI_SUCCESS, 1, 0, {5, kClassInstr}},
        {"GPIB1::7::3::INSTR", VI_SUCCESS, 1, 1, {7, 3, kClassInstr}},
        {"GPIB0", VI_SUCCESS, 1, 0, {kClassInstr}},
        {"GPIB0::5::2::99::INSTR", VI_SUCCESS, 1, 0, {5, 2, 99, kClassInstr}},
        {"GPIB0::31::INSTR", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"GPIB0::5::31::INSTR", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"GPIB7::5::INSTR", VI_ERROR_INTF_NUM_NCONFIG, 0, 0, {}},
        // Address fields are decimal digits and nothing else; reading their leading digits
        // would open a device the user did not name.
        {"GPIB0::abc::INSTR", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"GPIB0::5a::INSTR", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"GPIB0::0x5::INSTR", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"GPIB0::+5::INSTR", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"GPIB0::-1::INSTR", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"GPIB0:: 5::INSTR", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"GPIB0::5::2x::INSTR", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"GPIB0::5::2::99x::INSTR", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        // Fields are separated by "::" exactly.
        {"GPIB0:5", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"GPIB0:5:INSTR", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"GPIB0::5:::INSTR", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"GPIB0::::5", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"GPIB0::5::", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"::GPIB0::5", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        // A malformed name is malformed whether or not its interface is configured.
        {"GPIB7::31::INSTR", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"GPIB7::5a", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"GPIB7::INTFC", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"GPIB0::INTFC", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"ASRL1::INSTR", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"GPIB-VXI0::1::INSTR", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"::", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        // Ten fields leave no room for the class the name implies.
        {"GPIB0::1::2::3::4::5::6::7::8::9::10", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"GPIB0::1::2::3::4::5::6::7::8::INSTR",
         VI_SUCCESS,
         1,
         0,
         {1, 2, 3, 4, 5, 6, 7, 8, kClassInstr}},
        // Pieces after the eleventh are not looked at.
        {"GPIB0::1::2::3::4::5::6::7::8::9::INSTR::junk",
         VI_SUCCESS,
         1,
         0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, kClassInstr}},
    };
    for (const ParseCase& c : cases) {
        // Each case gets a fresh writable copy, because the parser may write into the name.
        char name[kNameBuffer] = {};
        std::strcpy(name, c.name);
        ViUInt16 type = 9;
        ViUInt16 number = 9;
        ViUInt16 alias = 9;
        ViInt32 fields[kMaxFields] = {};
        int count = -1;
        EXPECT_EQ(ParseInstrName(Cfg(), "LmxBrdIndex", name, &type, &number, kMaxFields, fields,
                                 &count, &alias),
                  c.status)
            << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        // On a refusal only the type is checked, which must have gone from 9 to 0; the other
        // outputs are compared after a success.
        if (c.status == VI_SUCCESS) {
            EXPECT_EQ(number, c.number) << c.name;
            EXPECT_EQ(std::vector<ViInt32>(fields, fields + count), c.fields) << c.name;
            EXPECT_EQ(alias, 0) << c.name;
            // A name that is no alias keeps its spelling, even "gpib0::5::instr" in lower case.
            EXPECT_STREQ(name, c.name);
        }
    }
    // This name runs to kNameBuffer + 9 characters, more than a name buffer holds. The memset
    // fills the last byte too, so the terminator has to be written afterwards.
    char tooLong[kNameBuffer + 10];
    std::memset(tooLong, ':', sizeof tooLong);
    std::memcpy(tooLong, "GPIB0", 5);
    tooLong[sizeof tooLong - 1] = '\0';
    ViUInt16 type = 0;
    ViUInt16 number = 0;
    ViUInt16 alias = 0;
    ViInt32 fields[kMaxFields];
    int count = 0;
    EXPECT_EQ(ParseInstrName(Cfg(), "LmxBrdIndex", tooLong, &type, &number, kMaxFields, fields,
                             &count, &alias),
              VI_ERROR_INV_RSRC_NAME);
}

TEST_F(ParseNames, BoardNames) {
    // The class code comes first here, so "GPIB0::INTFC::5" yields {kClassIntfc, 5}, where a
    // device name has its class last. A malformed name again wins over a missing interface:
    // "GPIB7::INTFC" is not configured, but "GPIB7::INTFC::99" is an invalid name.
    const ParseCase cases[] = {
        {"GPIB0::INTFC", VI_SUCCESS, 1, 0, {kClassIntfc}},
        {"gpib1::intfc", VI_SUCCESS, 1, 1, {kClassIntfc}},
        {"GPIB0::INTFC::5", VI_SUCCESS, 1, 0, {kClassIntfc, 5}},
        {"GPIB0", VI_SUCCESS, 1, 0, {}},
        {"GPIB0::5::INSTR", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"GPIB0::40::INTFC", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"GPIB7::INTFC", VI_ERROR_INTF_NUM_NCONFIG, 0, 0, {}},
        {"GPIB0::INTFC::5a", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"GPIB0::INTFC:5", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"GPIB7::INTFC::99", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
        {"GPIB7::5::INSTR", VI_ERROR_INV_RSRC_NAME, 0, 0, {}},
    };
    for (const ParseCase& c : cases) {
        ViUInt16 type = 9;
        ViUInt16 number = 9;
        ViInt32 fields[kMaxFields] = {};
        int count = -1;
        // The board parser takes the text as const and has no alias output, so the table's string
        // can be passed without a copy.
        EXPECT_EQ(ParseIntfcName(Cfg(), c.name, &type, &number, kMaxFields, fields, &count),
                  c.status)
            << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        if (c.status == VI_SUCCESS) {
            EXPECT_EQ(number, c.number) << c.name;
            EXPECT_EQ(std::vector<ViInt32>(fields, fields + count), c.fields) << c.name;
            // A name without its class says so after its last field.
            if (c.fields.empty()) {
                // For "GPIB0" the count is 0, so the marker lies just beyond the counted fields;
                // code that reads only the counted ones will not see it.
                EXPECT_EQ(fields[0], kNoIntfcClass);
            }
        }
    }
}

TEST_F(ParseNames, AliasesAreRewrittenInCanonicalForm) {
    struct Case {
        const char* name;
        const char* aliasKey;
        ViStatus status;
        const char* rewritten;
        ViUInt16 aliasFlag;
    };
    // The key must be present in the section of the interface that the alias points to. Meter has
    // GpibBrdIndex=1, pad=7 and sad=3, so it becomes "GPIB1::7::3::INSTR" when [GPIB1] has the
    // key. That section has no IoAddress, and Stray points to interface 4, which has no section at
    // all.
    const Case cases[] = {
        {"Scope", "LmxBrdIndex", VI_SUCCESS, "GPIB0::5::INSTR", 1},
        {"scope", "LmxBrdIndex", VI_SUCCESS, "GPIB0::5::INSTR", 1},
        {"Meter", "LmxBrdIndex", VI_SUCCESS, "GPIB1::7::3::INSTR", 1},
        {"Meter", "MyAddress", VI_SUCCESS, "GPIB1::7::3::INSTR", 1},
        // The interface of the alias must be the passport's own.
        {"Meter", "IoAddress", VI_ERROR_INV_RSRC_NAME, "Meter", 0},
        {"Stray", "LmxBrdIndex", VI_ERROR_INV_RSRC_NAME, "Stray", 0},
    };
    for (const Case& c : cases) {
        char name[kNameBuffer] = {};
        // The buffer needs room for the rewritten name, which can be longer than the alias:
        // "Meter" grows from 5 to 18 characters.
        std::strcpy(name, c.name);
        ViUInt16 type = 0;
        ViUInt16 number = 0;
        // Starts at 9 so that the refused aliases show the flag being set to 0.
        ViUInt16 alias = 9;
        ViInt32 fields[kMaxFields];
        int count = 0;
        EXPECT_EQ(ParseInstrName(Cfg(), c.aliasKey, name, &type, &number, kMaxFields, fields,
                                 &count, &alias),
                  c.status)
            << c.name << " " << c.aliasKey;
        // A refused alias must leave the text as it was given.
        EXPECT_STREQ(name, c.rewritten);
        EXPECT_EQ(alias, c.aliasFlag) << c.name;
    }
    Alias meter;
    // The lookup gives the alias as numbers, before any text is built: pad is the primary address
    // and sad the secondary.
    ASSERT_TRUE(LookupAlias(Cfg(), "LmxBrdIndex", "Meter", &meter));
    EXPECT_EQ(meter.intfNum, 1);
    EXPECT_EQ(meter.primary, 7);
    EXPECT_EQ(meter.secondary, 3);
    EXPECT_EQ(meter.kind, kClassInstr);
}

}  // namespace
}  // namespace passport::testing
