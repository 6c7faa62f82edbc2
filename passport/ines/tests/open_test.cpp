/*
 * Opens sessions through the VISA host and checks both the resulting status and the exact driver
 * calls the simulated board logged. Each test attaches the passport first, since neither the
 * driver nor the lock can be reached before that. The calls follow one path: board initialisation,
 * settings for the device and then the board, and a "*idn?" probe that reads only if its output
 * went out. In the logged text a device is 700 plus its primary address, and 65535 stands where
 * there is no secondary address.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "InesFixture.h"
#include "passport/ResourceName.h"

namespace passport::ines::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

class InesOpen : public InesFixture {
  protected:
    ViUInt16 Get16(ViSession vi, ViAttr id) {
        ViUInt16 value = 0;
        EXPECT_EQ(viGetAttribute(vi, id, &value), VI_SUCCESS);
        return value;
    }
};

// The list is matched whole and in order, so an extra or reordered driver call fails the test.
// Address 5 appears as 705, while the bare 7 carries the same settings for the board.
TEST_F(InesOpen, TheFirstOpenInitialisesTheBoardThenSettingsAndProbe) {
    ASSERT_TRUE(Attach());
    ViStatus status = VI_ERROR_SYSTEM_ERROR;
    const ViSession meter = Open("GPIB0::5::INSTR", &status);
    EXPECT_EQ(status, VI_SUCCESS);
    EXPECT_THAT(
        Calls(),
        ElementsAre("IE488H3W#4(99)", "IE488F3W#9(0, 21, 0, 0)", "IE488F3W#26(705, 2000, 900, 900)",
                    "IE488F3W#26(7, 2000, 900, 900)", "IE488F3W#17(705, 65535, \"*idn?\", 5)",
                    "IE488F3W#7(705, 65535, 255)"));
    // The waits are recorded by the fixture's delay hook in the order they were asked for.
    // ClearCalls below empties this list as well as the call log.
    EXPECT_EQ(delays, (std::vector<ViUInt32>{100, 5}));
    EXPECT_EQ(Get16(meter, VI_ATTR_GPIB_SECONDARY_ADDR), 65535);
    EXPECT_EQ(gpibsim::GetBoard(gpibsim::InesBoard())->address, 21);

    // The board is initialised once per process.
    ClearCalls();
    const ViSession absent = Open("GPIB0::12::INSTR", &status);
    EXPECT_EQ(status, VI_SUCCESS_DEV_NPRESENT);
    // Nobody listens at 12: the probe does not go on to read.
    EXPECT_THAT(Calls(),
                ElementsAre("IE488F3W#26(712, 2000, 900, 900)", "IE488F3W#26(7, 2000, 900, 900)",
                            "IE488F3W#17(712, 65535, \"*idn?\", 5)"));
    viClose(absent);
    viClose(meter);
}

// Only the remainder modulo 30 of the output's status counts here. 60 and 30 leave 0, so the probe
// reads and the device is present; 61 leaves 1 and 6 stays 6, so the read is skipped and the open
// still succeeds with VI_SUCCESS_DEV_NPRESENT.
TEST_F(InesOpen, TheProbeGoesOnWhateverTheErrorClassOfTheOutputIsZero) {
    ASSERT_TRUE(Attach());
    struct Case {
        long outputStatus;
        ViStatus open;
    };
    for (const Case& c : {Case{60, VI_SUCCESS}, Case{30, VI_SUCCESS},
                          Case{61, VI_SUCCESS_DEV_NPRESENT}, Case{6, VI_SUCCESS_DEV_NPRESENT}}) {
        gpibsim::InjectNext("IE488F3W#17", c.outputStatus, gpibsim::Inject::After);
        ClearCalls();
        ViStatus status = VI_ERROR_SYSTEM_ERROR;
        viClose(Open("GPIB0::5::INSTR", &status));
        EXPECT_EQ(status, c.open) << c.outputStatus;
        const bool read = c.open == VI_SUCCESS;
        // The session is already closed at this point, so the probe's read can be the last call
        // only because closing a device makes no driver call.
        EXPECT_EQ(Calls().back() == "IE488F3W#7(705, 65535, 255)", read) << c.outputStatus;
    }
}

TEST_F(InesOpen, SecondaryAddressesAliasesAndSettingsSections) {
    ASSERT_TRUE(Attach());
    ViStatus status = VI_ERROR_SYSTEM_ERROR;
    const ViSession scope = Open("GPIB0::9::3::INSTR", &status);
    EXPECT_EQ(status, VI_SUCCESS);
    EXPECT_EQ(Get16(scope, VI_ATTR_GPIB_SECONDARY_ADDR), 3);
    EXPECT_THAT(Calls(), Contains("IE488F3W#17(709, 3, \"*idn?\", 5)"));
    // Without its secondary address the scope does not answer.
    const ViSession primaryOnly = Open("GPIB0::9::INSTR", &status);
    EXPECT_EQ(status, VI_SUCCESS_DEV_NPRESENT);
    EXPECT_EQ(Get16(primaryOnly, VI_ATTR_GPIB_SECONDARY_ADDR), 65535);
    // A name without an address is the device at 16.
    const ViSession bare = Open("GPIB0", &status);
    EXPECT_EQ(Get16(bare, VI_ATTR_GPIB_PRIMARY_ADDR), 16);
    EXPECT_EQ(Get16(bare, VI_ATTR_GPIB_SECONDARY_ADDR), 65535);

    // The alias's interface is the passport's by its "MyAddress"; the settings come from the
    // section named like the device.
    ClearCalls();
    // The section [Scope] gives pad 9 and sad 3 on the interface whose MyAddress is that of GPIB0,
    // which makes the device GPIB0::9::3::INSTR. The section of that name has tmo=5000, hence 5000
    // below in place of 2000.
    char alias[kNameBuffer] = "Scope";
    ViSession aliased = VI_NULL;
    EXPECT_EQ(viOpen(Rm(), alias, VI_NO_LOCK, 0, &aliased), VI_SUCCESS);
    EXPECT_THAT(Calls(), Contains("IE488F3W#26(709, 5000, 900, 900)"));
    EXPECT_EQ(viOpen(Rm(), "Stray", VI_NO_LOCK, 0, &aliased), VI_ERROR_INV_RSRC_NAME);
}

TEST_F(InesOpen, TheInterfaceSectionGivesTheSettings) {
    ASSERT_TRUE(Attach());
    // GPIB1: tmo 100000 (more than the driver's 16 bits), eos 13 with reos, no eot, and no
    // unaddressing. Without END the meter never takes the probe's query as ended.
    ViStatus status = VI_ERROR_SYSTEM_ERROR;
    const ViSession meter = Open("GPIB1::5::INSTR", &status);
    EXPECT_EQ(status, VI_SUCCESS_DEV_NPRESENT);
    // Only what goes to the driver is cut to 65535; the session attribute read below still holds
    // 100000. The last argument is 0 because of eot=no, where it is 900 with END enabled.
    EXPECT_THAT(Calls(), Contains("IE488F3W#26(705, 65535, 9013, 0)"));
    EXPECT_THAT(Calls(), Contains("IE488F3W#26(7, 65535, 9013, 0)"));
    ViUInt32 timeout = 0;
    EXPECT_EQ(viGetAttribute(meter, VI_ATTR_TMO_VALUE, &timeout), VI_SUCCESS);
    EXPECT_EQ(timeout, 100000u);
    EXPECT_EQ(Get16(meter, VI_ATTR_GPIB_UNADDR_EN), 0);
    EXPECT_EQ(Get16(meter, VI_ATTR_SEND_END_EN), 0);
}

// Each case attaches, fails one open and restarts, so no initialised board or loaded library
// carries over to the next. Attach succeeds even with a missing library name, because the
// libraries matter only once a session is opened.
TEST_F(InesOpen, FailuresOfTheBoardOrItsDriverOpenNothing) {
    struct Case {
        const char* what;
        DriverLibraries libraries;
        const char* inject;  // the driver call that fails with status 4
        ViStatus status;
    };
    for (const Case& c :
         {Case{"board refused", {}, "IE488F3W#9", VI_ERROR_RSRC_NFOUND},
          Case{"settings refused", {}, "IE488F3W#26", VI_ERROR_RSRC_NFOUND},
          Case{"no driver", {.main = "IE488Missing"}, nullptr, VI_ERROR_LIBRARY_NFOUND},
          Case{"no helper", {.helper = "IE488Missing"}, nullptr, VI_ERROR_LIBRARY_NFOUND},
          Case{"not the driver", {.main = "LmxDrv"}, nullptr, VI_ERROR_SYSTEM_ERROR}}) {
        ASSERT_TRUE(Attach(c.libraries)) << c.what;
        if (c.inject)
            gpibsim::InjectNext(c.inject, 4);
        // Starts as success so that an open which left the status unset would be noticed.
        ViStatus status = VI_SUCCESS;
        EXPECT_EQ(Open("GPIB0::5::INSTR", &status), VI_NULL) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
        // The settings case gets past initialisation and still records no delay, so the waits of a
        // normal open come after the first settings call.
        EXPECT_TRUE(delays.empty()) << c.what;
        EXPECT_TRUE(LockIsFree()) << c.what;
        Restart();
    }
    // A board that refused initialisation is initialised at the next open.
    ASSERT_TRUE(Attach());
    // The injected status serves one call only, so the second open meets a working board. It has
    // to repeat the initialisation with address 21, which shows that a refused attempt does not
    // count as done.
    gpibsim::InjectNext("IE488F3W#9", 4);
    ViStatus status = VI_SUCCESS;
    Open("GPIB0::5::INSTR", &status);
    ClearCalls();
    EXPECT_NE(Open("GPIB0::5::INSTR", &status), VI_NULL);
    EXPECT_THAT(Calls(), Contains("IE488F3W#9(0, 21, 0, 0)"));
    EXPECT_THAT(Calls(), Not(Contains("IE488F3W#9(0, 0, 0, 0)")));
}

}  // namespace
}  // namespace passport::ines::testing
