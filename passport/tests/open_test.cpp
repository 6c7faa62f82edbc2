/*
 * Opens sessions by name through the host and checks what each session reports and what the
 * scripted backend was asked to do. Each test attaches the passport first, then opens names and
 * reads back attributes, the script's log and the recorded delays. The script is shared with the
 * backend by pointer, so a change made after the attach steers the next open. The last test also
 * bypasses the host and opens a board session object directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "PassportFixture.h"
#include "passport/ResourceName.h"

namespace passport::testing {
namespace {

class OpenSessions : public PassportFixture {
  protected:
    // A failed read is reported without ending the test and then yields 0, so a caller that
    // expects 0 still fails on the status.
    ViUInt16 Get16(ViSession vi, ViAttr id) {
        ViUInt16 value = 0;
        EXPECT_EQ(viGetAttribute(vi, id, &value), VI_SUCCESS);
        return value;
    }
    std::string GetText(ViSession vi, ViAttr id) {
        ViChar text[256] = {};
        EXPECT_EQ(viGetAttribute(vi, id, text), VI_SUCCESS);
        return text;
    }
    // Whole entries are compared, so "probe 7" is not satisfied by "probe 703".
    bool Logged(const std::string& entry) {
        return std::find(script->log.begin(), script->log.end(), entry) != script->log.end();
    }
};

TEST_F(OpenSessions, DevicesOpenAtTheAddressTheirNameGives) {
    ASSERT_TRUE(Attach());
    // The fake looks up interface and primary address only, so {1, 7} also answers for
    // GPIB1::7::3.
    script->devices = {{0, 5}, {1, 7}};
    struct Case {
        const char* name;
        ViStatus status;
        ViUInt16 primary;
        ViUInt16 secondary;
        const char* probe;  // the driver address probed
    };
    // Primary 7 with secondary 3 is probed as 703, that is 7 * 100 + 3. A name without an address
    // opens at primary 16. An absent device still opens, with a positive status.
    for (const Case& c : {Case{"GPIB0::5::INSTR", VI_SUCCESS, 5, 0, "probe 5"},
                          Case{"gpib0::5", VI_SUCCESS, 5, 0, "probe 5"},
                          Case{"GPIB0::9::INSTR", VI_SUCCESS_DEV_NPRESENT, 9, 0, "probe 9"},
                          Case{"GPIB1::7::3::INSTR", VI_SUCCESS, 7, 3, "probe 703"},
                          Case{"GPIB0", VI_SUCCESS_DEV_NPRESENT, 16, 0, "probe 16"},
                          Case{"GPIB0::INSTR", VI_SUCCESS_DEV_NPRESENT, 16, 0, "probe 16"}}) {
        // Both records are cleared for each case: the "probe 5" of the first case would otherwise
        // satisfy the second, and the delays would add up.
        script->log.clear();
        delays.clear();
        ViStatus status = VI_SUCCESS;
        const ViSession vi = Open(c.name, &status);
        ASSERT_EQ(status, c.status) << c.name;
        EXPECT_EQ(Get16(vi, VI_ATTR_GPIB_PRIMARY_ADDR), c.primary) << c.name;
        EXPECT_EQ(Get16(vi, VI_ATTR_GPIB_SECONDARY_ADDR), c.secondary) << c.name;
        // The name reads back as it was spelt: "gpib0::5" stays lower case and gains no "::INSTR",
        // though the class reads INSTR.
        EXPECT_EQ(GetText(vi, VI_ATTR_RSRC_NAME), c.name);
        EXPECT_EQ(GetText(vi, VI_ATTR_RSRC_CLASS), "INSTR");
        EXPECT_TRUE(Logged(c.probe)) << c.name;
        // The probe waits 100 ms after the board was prepared.
        EXPECT_EQ(delays, std::vector<ViUInt32>{100}) << c.name;
        EXPECT_EQ(viClose(vi), VI_SUCCESS);
    }
}

TEST_F(OpenSessions, NamesTheOpenCannotUseAreRefused) {
    ASSERT_TRUE(Attach());
    // A class word parses into a field but is no address; four fields name nothing.
    const std::string tooLong = "GPIB0::" + std::string(43, '0') + "5::INSTR";
    for (const std::string& name :
         {std::string("GPIB0::INSTR::INSTR"), std::string("GPIB0::5::INSTR::INSTR"),
          std::string("GPIB0::5::2::3::INSTR"), tooLong}) {
        ViStatus status = VI_SUCCESS;
        EXPECT_EQ(Open(name, &status), VI_NULL) << name;
        EXPECT_EQ(status, VI_ERROR_INV_RSRC_NAME) << name;
    }
    // Neither a "prepare" nor a "probe" entry: these names are refused before the backend is asked
    // for anything.
    EXPECT_TRUE(script->log.empty());
    // 49 characters are kept whole.
    const std::string longest = "GPIB0::" + std::string(34, '0') + "5::INSTR";
    ASSERT_EQ(longest.size(), 49u);
    ViStatus status = VI_SUCCESS;
    const ViSession vi = Open(longest, &status);
    // No devices are scripted here, so a successful open answers VI_SUCCESS_DEV_NPRESENT, which is
    // above VI_SUCCESS.
    EXPECT_GE(status, VI_SUCCESS);
    EXPECT_EQ(GetText(vi, VI_ATTR_RSRC_NAME), longest);
}

TEST_F(OpenSessions, AnAliasOpensItsDeviceAndReadsItsOwnSettingsSection) {
    ASSERT_TRUE(Attach());
    // The parser rewrites an alias in the buffer it is given; this array shows that the caller's
    // own text is left alone.
    char name[] = "Scope";
    ViSession vi = VI_NULL;
    ASSERT_GE(viOpen(Rm(), name, VI_NO_LOCK, 0, &vi), VI_SUCCESS);
    EXPECT_STREQ(name, "Scope");
    EXPECT_EQ(GetText(vi, VI_ATTR_RSRC_NAME), "GPIB0::5::INSTR");
    EXPECT_TRUE(Logged("prepare GPIB0::5::INSTR settings GPIB0::5::INSTR"));
    const ViSession direct = Open("GPIB0::5::INSTR");
    // Both opens end at the same resource name; only the settings section tells them apart.
    EXPECT_TRUE(Logged("prepare GPIB0::5::INSTR settings GPIB0"));
    viClose(direct);
}

TEST_F(OpenSessions, TheSecondPassportRecordsNoSecondaryAs65535) {
    // The trait changes what is recorded when the name gives no secondary address; with default
    // traits that value is 0.
    ASSERT_TRUE(Attach({.absentSecondary = VI_NO_SEC_ADDR}));
    const ViSession plain = Open("GPIB0::5::INSTR");
    EXPECT_EQ(Get16(plain, VI_ATTR_GPIB_SECONDARY_ADDR), 65535);
    const ViSession bare = Open("GPIB0");
    EXPECT_EQ(Get16(bare, VI_ATTR_GPIB_PRIMARY_ADDR), 16);
    EXPECT_EQ(Get16(bare, VI_ATTR_GPIB_SECONDARY_ADDR), 65535);
    const ViSession secondary = Open("GPIB0::5::2::INSTR");
    EXPECT_EQ(Get16(secondary, VI_ATTR_GPIB_SECONDARY_ADDR), 2);
}

TEST_F(OpenSessions, ABoardPreparationThatFailsOpensNothing) {
    ASSERT_TRUE(Attach());
    script->prepareStatus = VI_ERROR_LIBRARY_NFOUND;
    ViStatus status = VI_SUCCESS;
    EXPECT_EQ(Open("GPIB0::5::INSTR", &status), VI_NULL);
    EXPECT_EQ(status, VI_ERROR_LIBRARY_NFOUND);
    EXPECT_EQ(Open("GPIB0::INTFC", &status), VI_NULL);
    EXPECT_EQ(status, VI_ERROR_LIBRARY_NFOUND);
    // The 100 ms wait belongs to the probe, so an empty list shows that the open stopped at the
    // failed preparation.
    EXPECT_TRUE(delays.empty());
}

TEST_F(OpenSessions, BoardsOpenWithTheirClassFirst) {
    ASSERT_TRUE(Attach());
    for (const char* name : {"GPIB0::INTFC", "gpib1::intfc", "GPIB0::INTFC::5"}) {
        ViStatus status = VI_ERROR_SYSTEM_ERROR;
        const ViSession vi = Open(name, &status);
        ASSERT_EQ(status, VI_SUCCESS) << name;
        EXPECT_EQ(GetText(vi, VI_ATTR_RSRC_CLASS), "INTFC");
        EXPECT_EQ(GetText(vi, VI_ATTR_RSRC_NAME), name);
        // A board session answers board operations, not device ones.
        EXPECT_EQ(viGpibSendIFC(vi), VI_SUCCESS);
        // The null pointer is answered before the question of support, so the unsupported status
        // shows only with a valid pointer.
        EXPECT_EQ(viReadSTB(vi, nullptr), VI_ERROR_USER_BUF);
        ViUInt16 stb = 0;
        EXPECT_EQ(viReadSTB(vi, &stb), VI_ERROR_NSUP_OPER);
    }
    // Only the board open's own test refuses a board name without its class.
    script->log.clear();
    // Through the host a bare "GPIB0" opens as a device, so the board session has to be made by
    // hand to reach this refusal.
    auto session = Passport::Current()->Board().NewIntfcSesn();
    PpSessionRecord record{};
    session->Record(&record);
    char name[kNameBuffer] = "GPIB0";
    EXPECT_EQ(session->Open(name, VI_NO_LOCK, 0), VI_ERROR_INV_RSRC_NAME);
    // A refused open must leave no object in the record.
    EXPECT_EQ(record.object, nullptr);
    EXPECT_TRUE(script->log.empty());
}

}  // namespace
}  // namespace passport::testing
