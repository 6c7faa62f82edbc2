/*
 * Checks the attribute tables and the get and set rules of device and board sessions. The table
 * test compares each class's lookup table with expected rows written out here. The session tests
 * open resources by name, go through viGetAttribute and viSetAttribute, and compare raw bytes,
 * numbers or text. A scripted backend supplies line states and driver errors, and its log shows
 * which settings reached the driver.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PassportFixture.h"
#include "passport/AttributeTable.h"

namespace passport::testing {
namespace {

// One expected table row: the name to look up, then the three values the lookup must hand back.
struct Row {
    const char* name;
    ViAttr id;
    ViUInt16 type;
    ViUInt16 readOnly;
};

// The rows both classes list, then each class's own.
const Row kCommon[] = {
    {"vi_attr_rsrc_name", 0xBFFF0002, 11, 1},
    {"VI_ATTR_RSRC_MANF_NAME", 0xBFFF0174, 11, 1},
    {"VI_ATTR_RSRC_MANF_ID", 0x3FFF0175, 4, 1},
    {"VI_ATTR_RSRC_IMPL_VERSION", 0x3FFF0003, 6, 1},
    {"VI_ATTR_RSRC_SPEC_VERSION", 0x3FFF0170, 6, 1},
    {"VI_ATTR_RSRC_CLASS", 0xBFFF0001, 11, 1},
    {"VI_ATTR_INTF_TYPE", 0x3FFF0171, 4, 1},
    {"VI_ATTR_INTF_NUM", 0x3FFF0176, 4, 1},
    {"VI_ATTR_INTF_INST_NAME", 0xBFFF00E9, 11, 1},
    {"VI_ATTR_SEND_END_EN", 0x3FFF0016, 2, 0},
    {"vi_attr_tmo_value", 0x3FFF001A, 6, 0},
    {"VI_ATTR_TERMCHAR", 0x3FFF0018, 2, 0},
    {"VI_ATTR_TERMCHAR_EN", 0x3FFF0038, 2, 0},
    {"VI_ATTR_IO_PROT", 0x3FFF001C, 4, 0},
    {"VI_ATTR_GPIB_PRIMARY_ADDR", 0x3FFF0172, 4, 1},
    {"VI_ATTR_GPIB_SECONDARY_ADDR", 0x3FFF0173, 4, 1},
    {"VI_ATTR_TRIG_ID", 0x3FFF0177, 4, 0},
    {"VI_ATTR_GPIB_REN_STATE", 0x3FFF0181, 2, 1},
    {"VI_ATTR_DMA_ALLOW_EN", 0x3FFF001E, 2, 0},
};
// Rows that must be found in the device table and be missing from the board table.
const Row kInstrOnly[] = {
    {"VI_ATTR_SUPPRESS_END_EN", 0x3FFF0036, 2, 0},
    {"VI_ATTR_GPIB_READDR_EN", 0x3FFF001B, 2, 0},
    {"VI_ATTR_GPIB_UNADDR_EN", 0x3FFF0184, 2, 0},
};
// The reverse: rows for the board table alone, all of them read-only.
const Row kIntfcOnly[] = {
    {"VI_ATTR_GPIB_ATN_STATE", 0x3FFF0057, 4, 1},
    {"VI_ATTR_GPIB_NDAC_STATE", 0x3FFF0062, 4, 1},
    {"VI_ATTR_GPIB_SRQ_STATE", 0x3FFF0067, 4, 1},
    {"VI_ATTR_GPIB_CIC_STATE", 0x3FFF005E, 2, 1},
    {"VI_ATTR_GPIB_SYS_CNTRL_STATE", 0x3FFF0068, 2, 1},
    {"VI_ATTR_GPIB_ADDR_STATE", 0x3FFF005C, 4, 1},
};

// Checks one table in both directions: the common rows and the class's own must be found with the
// right values, and the other class's rows must not. Two of the common names are in lower case, so
// the lookup has to ignore case to pass.
void ExpectTable(std::span<const AttributeRow> table, std::span<const Row> own,
                 std::span<const Row> others) {
    for (const auto rows : {std::span<const Row>(kCommon), own}) {
        for (const Row& row : rows) {
            // No expected row has 9 as its type or read-only flag, so a lookup that succeeds
            // without filling these in is caught below.
            ViUInt16 readOnly = 9;
            ViUInt16 type = 9;
            ViAttr id = 0;
            // ASSERT leaves this helper at the first missing name, since comparing the outputs of
            // a failed lookup would only add noise.
            ASSERT_EQ(LookupAttributeIn(table, row.name, &readOnly, &type, &id), VI_SUCCESS)
                << row.name;
            EXPECT_EQ(id, row.id) << row.name;
            EXPECT_EQ(type, row.type) << row.name;
            EXPECT_EQ(readOnly, row.readOnly) << row.name;
        }
    }
    // These lookups pass null for the type and id, so they also require that unwanted outputs may
    // be left out.
    for (const Row& row : others) {
        ViUInt16 readOnly = 9;
        EXPECT_EQ(LookupAttributeIn(table, row.name, &readOnly, nullptr, nullptr),
                  VI_ERROR_NSUP_ATTR)
            << row.name;
        // A failed lookup must leave the caller's variable as it was.
        EXPECT_EQ(readOnly, 9) << row.name;
    }
    // Every expected row was found above, so an equal size rules out extra ones: 19 + 3 = 22 rows
    // for devices and 19 + 6 = 25 for boards.
    EXPECT_EQ(table.size(), std::size(kCommon) + own.size());
}

TEST(AttributeTables, EachClassListsItsRows) {
    ExpectTable(InstrAttributeTable(), kInstrOnly, kIntfcOnly);
    ExpectTable(IntfcAttributeTable(), kIntfcOnly, kInstrOnly);
    // Stored by board sessions, listed by neither table.
    for (const auto table : {InstrAttributeTable(), IntfcAttributeTable()}) {
        EXPECT_EQ(LookupAttributeIn(table, "VI_ATTR_GPIB_HS488_CBL_LEN", nullptr, nullptr, nullptr),
                  VI_ERROR_NSUP_ATTR);
    }
}

// Adds helpers that read an attribute as bytes, number or text, and a runner for tables of set
// requests.
class SessionAttributes : public PassportFixture {
  protected:
    // The bytes GetAttribute wrote over a buffer of 0xAA.
    std::vector<unsigned char> Raw(ViSession vi, ViAttr id, ViStatus* status = nullptr) {
        // Eight bytes leave room to see a write past the widest number, which takes four. Text
        // attributes need the larger buffer in Text.
        unsigned char buffer[8];
        std::memset(buffer, 0xAA, sizeof buffer);
        const ViStatus result = viGetAttribute(vi, id, buffer);
        if (status)
            *status = result;
        std::vector<unsigned char> written(buffer, buffer + sizeof buffer);
        // Bytes still holding the fill pattern at the end count as unwritten, so the length left
        // is the attribute's width. A value whose last byte is 0xAA would come out too short, so
        // expected values must avoid that.
        while (!written.empty() && written.back() == 0xAA)
            written.pop_back();
        return written;
    }
    // Widens an attribute of one, two or four bytes to 32 bits. Bytes that were not written stay
    // zero, which relies on the low byte coming first. A get that writes nothing yields 0.
    ViUInt32 Number(ViSession vi, ViAttr id) {
        const auto raw = Raw(vi, id);
        ViUInt32 value = 0;
        std::memcpy(&value, raw.data(), std::min<std::size_t>(raw.size(), sizeof value));
        return value;
    }
    std::string Text(ViSession vi, ViAttr id) {
        ViChar text[256];
        EXPECT_EQ(viGetAttribute(vi, id, text), VI_SUCCESS);
        return text;
    }

    struct SetCase {
        ViAttr id;
        ViUInt32 value;
        ViStatus status;
        ViUInt32 stored;  // what the attribute reads afterwards
    };
    // Runs the cases in order on one session, so each starts from the state the previous one left.
    // A refused case therefore lists the older value as stored.
    void ExpectRules(ViSession vi, std::initializer_list<SetCase> cases) {
        for (const SetCase& c : cases) {
            EXPECT_EQ(viSetAttribute(vi, c.id, c.value), c.status)
                << std::hex << c.id << " " << c.value;
            // An attribute the session does not support has no value to compare, so the stored
            // column is ignored for those cases.
            if (c.status != VI_ERROR_NSUP_ATTR) {
                EXPECT_EQ(Number(vi, c.id), c.stored) << std::hex << c.id << " " << c.value;
            }
        }
    }
};

// Covers the widths and defaults of a device session, then the attributes where a board session
// differs.
TEST_F(SessionAttributes, GetAnswersEachAttributeAtItsWidth) {
    ASSERT_TRUE(Attach());
    const ViSession vi = Open("GPIB0::5::INSTR");
    using Bytes = std::vector<unsigned char>;
    EXPECT_EQ(Raw(vi, VI_ATTR_TERMCHAR), Bytes{0x0A});
    EXPECT_EQ(Raw(vi, VI_ATTR_SEND_END_EN), (Bytes{1, 0}));
    // The low byte comes first: 0xDEAD is written as AD DE, and exactly two bytes are touched.
    EXPECT_EQ(Raw(vi, VI_ATTR_RSRC_MANF_ID), (Bytes{0xAD, 0xDE}));
    EXPECT_EQ(Raw(vi, VI_ATTR_TRIG_ID), (Bytes{0xFF, 0xFF}));
    // The default of 2000 is 0x7D0, hence D0 07 followed by two zero bytes that must be written as
    // well.
    EXPECT_EQ(Raw(vi, VI_ATTR_TMO_VALUE), (Bytes{0xD0, 0x07, 0, 0}));
    EXPECT_EQ(Number(vi, VI_ATTR_RSRC_SPEC_VERSION), 0x00200200u);
    EXPECT_EQ(Number(vi, VI_ATTR_RSRC_IMPL_VERSION), 0x00100100u);
    EXPECT_EQ(Number(vi, VI_ATTR_GPIB_UNADDR_EN), 1u);
    EXPECT_EQ(Number(vi, VI_ATTR_GPIB_REN_STATE), 0u);
    EXPECT_EQ(Text(vi, VI_ATTR_RSRC_MANF_NAME), "Tolvaner Instruments");
    EXPECT_EQ(Text(vi, VI_ATTR_INTF_INST_NAME), "GPIB0");
    ViStatus status = VI_SUCCESS;
    // The cable length is refused here but answered by the board session below, although neither
    // class's table lists it.
    Raw(vi, VI_ATTR_GPIB_HS488_CBL_LEN, &status);
    EXPECT_EQ(status, VI_ERROR_NSUP_ATTR);

    const ViSession board = Open("GPIB1::INTFC");
    // The number and the instance name must follow the opened name, not the defaults of 0 and
    // GPIB0.
    EXPECT_EQ(Number(board, VI_ATTR_INTF_NUM), 1u);
    EXPECT_EQ(Text(board, VI_ATTR_INTF_INST_NAME), "GPIB1");
    Raw(board, VI_ATTR_GPIB_HS488_CBL_LEN, &status);
    EXPECT_EQ(status, VI_SUCCESS);
    // The SRQ line is asked of the board each time.
    script->srqState = 1;
    EXPECT_EQ(Number(board, VI_ATTR_GPIB_SRQ_STATE), 1u);
    script->srqStatus = VI_ERROR_SYSTEM_ERROR;
    // A failure to read the line must reach the caller instead of an earlier value.
    Raw(board, VI_ATTR_GPIB_SRQ_STATE, &status);
    EXPECT_EQ(status, VI_ERROR_SYSTEM_ERROR);
}

// The set rules of a device session when no restricting traits are given.
TEST_F(SessionAttributes, DeviceSetRules) {
    ASSERT_TRUE(Attach());
    const ViSession vi = Open("GPIB0::5::INSTR");
    // Flags take only 1 as on, so 7 turns VI_ATTR_GPIB_UNADDR_EN from its default of 1 to 0. A
    // timeout of 0 is refused and leaves 2000, while 0xFFFFFFFF is accepted. VI_ATTR_TRIG_ID
    // accepts 0xFFFFFFFF but reads back 0xFFFF, because it is 16 bits wide. The primary address
    // reads 5, taken from the opened name.
    ExpectRules(vi, {
                        {VI_ATTR_SEND_END_EN, 2, VI_SUCCESS, 0},
                        {VI_ATTR_SEND_END_EN, 1, VI_SUCCESS, 1},
                        {VI_ATTR_TERMCHAR_EN, 1, VI_SUCCESS, 1},
                        {VI_ATTR_DMA_ALLOW_EN, 1, VI_SUCCESS, 1},
                        {VI_ATTR_GPIB_READDR_EN, 0, VI_SUCCESS, 0},
                        {VI_ATTR_GPIB_UNADDR_EN, 7, VI_SUCCESS, 0},
                        {VI_ATTR_TERMCHAR, 255, VI_SUCCESS, 255},
                        {VI_ATTR_TERMCHAR, 256, VI_ERROR_NSUP_ATTR_STATE, 255},
                        {VI_ATTR_TMO_VALUE, 0, VI_ERROR_NSUP_ATTR_STATE, 2000},
                        {VI_ATTR_TMO_VALUE, 0xFFFFFFFF, VI_SUCCESS, 0xFFFFFFFF},
                        {VI_ATTR_SUPPRESS_END_EN, 0, VI_SUCCESS, 0},
                        {VI_ATTR_SUPPRESS_END_EN, 1, VI_ERROR_NSUP_ATTR_STATE, 0},
                        {VI_ATTR_TRIG_ID, 0, VI_ERROR_NSUP_ATTR_STATE, 0xFFFF},
                        {VI_ATTR_TRIG_ID, 0xFFFFFFFF, VI_SUCCESS, 0xFFFF},
                        {VI_ATTR_IO_PROT, 1, VI_ERROR_NSUP_ATTR, 0},
                        {VI_ATTR_GPIB_HS488_CBL_LEN, 1, VI_ERROR_NSUP_ATTR, 0},
                        {VI_ATTR_GPIB_PRIMARY_ADDR, 6, VI_ERROR_ATTR_READONLY, 5},
                        {VI_ATTR_GPIB_SECONDARY_ADDR, 1, VI_ERROR_ATTR_READONLY, 0},
                        {VI_ATTR_GPIB_REN_STATE, 1, VI_ERROR_ATTR_READONLY, 0},
                        {VI_ATTR_RSRC_MANF_ID, 1, VI_ERROR_ATTR_READONLY, 0xDEAD},
                        {VI_ATTR_RSRC_IMPL_VERSION, 1, VI_ERROR_ATTR_READONLY, 0x00100100},
                        {VI_ATTR_RSRC_SPEC_VERSION, 1, VI_ERROR_ATTR_READONLY, 0x00200200},
                        {VI_ATTR_INTF_TYPE, 2, VI_ERROR_ATTR_READONLY, 1},
                        {VI_ATTR_INTF_NUM, 2, VI_ERROR_ATTR_READONLY, 0},
                    });
    // Text attributes are checked apart from the table, because SetCase compares numbers.
    for (const ViAttr id :
         {VI_ATTR_RSRC_NAME, VI_ATTR_RSRC_MANF_NAME, VI_ATTR_RSRC_CLASS, VI_ATTR_INTF_INST_NAME}) {
        EXPECT_EQ(viSetAttribute(vi, id, 0), VI_ERROR_ATTR_READONLY);
    }
    // The refused writes must have left the name alone.
    EXPECT_EQ(Text(vi, VI_ATTR_RSRC_NAME), "GPIB0::5::INSTR");
}

// The same attributes can have other rules on a board session: addresses may be set, while
// VI_ATTR_TRIG_ID is read-only.
TEST_F(SessionAttributes, BoardSetRules) {
    ASSERT_TRUE(Attach());
    const ViSession vi = Open("GPIB0::INTFC");
    // Addresses run from 0 to 30, so 31 is refused and 30 stays. The secondary address 0x10005 is
    // accepted as 5, its low 16 bits. VI_ATTR_DMA_ALLOW_EN answers with a warning, which is not an
    // error, yet the value stays 0.
    ExpectRules(vi, {
                        {VI_ATTR_GPIB_PRIMARY_ADDR, 30, VI_SUCCESS, 30},
                        {VI_ATTR_GPIB_PRIMARY_ADDR, 31, VI_ERROR_NSUP_ATTR_STATE, 30},
                        {VI_ATTR_GPIB_SECONDARY_ADDR, 0x10005, VI_SUCCESS, 5},
                        {VI_ATTR_SEND_END_EN, 3, VI_SUCCESS, 0},
                        {VI_ATTR_TERMCHAR_EN, 1, VI_SUCCESS, 1},
                        {VI_ATTR_TMO_VALUE, 0, VI_ERROR_NSUP_ATTR_STATE, 2000},
                        {VI_ATTR_TERMCHAR, 300, VI_ERROR_NSUP_ATTR_STATE, 0x0A},
                        {VI_ATTR_IO_PROT, 1, VI_SUCCESS, 1},
                        {VI_ATTR_IO_PROT, 2, VI_ERROR_NSUP_ATTR_STATE, 1},
                        {VI_ATTR_DMA_ALLOW_EN, 1, VI_WARN_NSUP_ATTR_STATE, 0},
                        {VI_ATTR_TRIG_ID, 0xFFFFFFFF, VI_ERROR_ATTR_READONLY, 0xFFFF},
                        {VI_ATTR_GPIB_ATN_STATE, 1, VI_ERROR_ATTR_READONLY, 0},
                        {VI_ATTR_GPIB_CIC_STATE, 1, VI_ERROR_ATTR_READONLY, 0},
                        {VI_ATTR_GPIB_ADDR_STATE, 1, VI_ERROR_ATTR_READONLY, 0},
                        {VI_ATTR_GPIB_HS488_CBL_LEN, 1, VI_ERROR_NSUP_ATTR, 0},
                        {VI_ATTR_SUPPRESS_END_EN, 0, VI_ERROR_NSUP_ATTR, 0},
                    });
}

// The traits given to Attach change the answers: requests that DeviceSetRules sees accepted, such
// as VI_ATTR_SUPPRESS_END_EN with 0, are refused here.
TEST_F(SessionAttributes, TheSecondPassportRestrictsDeviceAttributes) {
    ASSERT_TRUE(Attach({.intfcLookupKnowsNothing = true, .instrAttributesRestricted = true}));
    const ViSession vi = Open("GPIB0::5::INSTR");
    ExpectRules(vi, {
                        {VI_ATTR_SUPPRESS_END_EN, 0, VI_ERROR_ATTR_READONLY, 0},
                        {VI_ATTR_TRIG_ID, 0xFFFFFFFF, VI_ERROR_ATTR_READONLY, 0xFFFF},
                        {VI_ATTR_DMA_ALLOW_EN, 1, VI_ERROR_NSUP_ATTR, 0},
                        {VI_ATTR_IO_PROT, 1, VI_ERROR_NSUP_ATTR, 0},
                    });
    // The settings a backend hands its driver at once answer what the driver said.
    script->log.clear();
    // Stays in force for the rest of the test, so any later setting that reached the driver would
    // fail with it.
    script->settingStatus = VI_ERROR_TMO;
    EXPECT_EQ(viSetAttribute(vi, VI_ATTR_TMO_VALUE, 5000), VI_ERROR_TMO);
    EXPECT_EQ(script->log, std::vector<std::string>{"setting 0x3FFF001A"});
    // Succeeds in spite of the scripted error and adds no log entry, so this setting stays in the
    // session and is not handed to the driver.
    EXPECT_EQ(viSetAttribute(vi, VI_ATTR_GPIB_READDR_EN, 0), VI_SUCCESS);
    EXPECT_EQ(script->log.size(), 1u);

    // The board class now denies even a name its table lists, while the device class still finds
    // it.
    EXPECT_EQ(GpibIntfcSesn::LookupClassAttribute("VI_ATTR_TMO_VALUE", nullptr, nullptr, nullptr),
              VI_ERROR_NSUP_ATTR);
    EXPECT_EQ(GpibInstrSesn::LookupClassAttribute("VI_ATTR_TMO_VALUE", nullptr, nullptr, nullptr),
              VI_SUCCESS);
}

}  // namespace
}  // namespace passport::testing
