/*
 * Drives trigger, clear, serial poll and REN control through the VISA calls over a simulated LMX
 * board, comparing the returned status and the exact driver commands. MustOpen empties the call
 * log, and Calls() returns and empties it again, so a comparison covers just what happened since
 * the log was last emptied. Faults are queued with InjectNext ahead of the operation that is to
 * meet them, which makes the order of those lines part of the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LmxFixture.h"

namespace lmx::testing {
namespace {

using Log = std::vector<std::string>;

std::string Transmit(const std::string& command) {
    // The second argument is the command's length in characters, so "UNT UNL" gives 7. The command
    // is inserted without escaping.
    return "ieee488_transmit(\"" + command + "\", " + std::to_string(command.size()) + ")";
}

class DeviceControl : public LmxFixture {
  protected:
    // A constructor cannot use the ASSERT macros, because they return from the function, so a
    // refused attach is recorded with EXPECT.
    DeviceControl() { EXPECT_TRUE(Attach()); }
};

TEST_F(DeviceControl, TriggerAndClearAddressTheDeviceAndUnaddressIt) {
    const ViSession vi = MustOpen("GPIB0::9::2::INSTR");
    ASSERT_EQ(viAssertTrigger(vi, VI_TRIG_PROT_DEFAULT), VI_SUCCESS);
    ASSERT_EQ(viClear(vi), VI_SUCCESS);
    // With END off the same two operations must lose the trailing EOI. The log is not read in
    // between, so it gathers eight transmits, two for each operation.
    ASSERT_EQ(viSetAttribute(vi, VI_ATTR_SEND_END_EN, VI_FALSE), VI_SUCCESS);
    ASSERT_EQ(viAssertTrigger(vi, VI_TRIG_PROT_DEFAULT), VI_SUCCESS);
    ASSERT_EQ(viClear(vi), VI_SUCCESS);
    EXPECT_EQ(Calls(), (Log{Transmit("UNT UNL REN MTA LISTEN 9 SEC 2 GET EOI"), Transmit("UNT UNL"),
                            Transmit("UNT UNL REN MTA LISTEN 9 SEC 2 SDC EOI"), Transmit("UNT UNL"),
                            Transmit("UNT UNL REN MTA LISTEN 9 SEC 2 GET"), Transmit("UNT UNL"),
                            Transmit("UNT UNL REN MTA LISTEN 9 SEC 2 SDC"), Transmit("UNT UNL")}));
    const auto counter = gpibsim::GetInstrument(gpibsim::LmxBoard(0), {9, 2});
    EXPECT_EQ(counter->triggers, 2);
    EXPECT_EQ(counter->clears, 2);

    // A failed trigger still unaddresses; a failed clear does not.
    gpibsim::InjectNext("ieee488_transmit", 1);
    EXPECT_EQ(viAssertTrigger(vi, VI_TRIG_PROT_DEFAULT), VI_ERROR_NLISTENERS);
    gpibsim::InjectNext("ieee488_transmit", 8);
    EXPECT_EQ(viClear(vi), VI_ERROR_TMO);
    EXPECT_EQ(Calls(), (Log{Transmit("UNT UNL REN MTA LISTEN 9 SEC 2 GET"), Transmit("UNT UNL"),
                            Transmit("UNT UNL REN MTA LISTEN 9 SEC 2 SDC")}));
    // The trigger answers what unaddressing reports; the clear does not.
    gpibsim::InjectNext("ieee488_transmit", 0);
    // Injected statuses are used up in order: 0 lets the addressed command through and 4 meets the
    // "UNT UNL" after it.
    gpibsim::InjectNext("ieee488_transmit", 4);
    EXPECT_EQ(viAssertTrigger(vi, VI_TRIG_PROT_DEFAULT), VI_ERROR_INV_PARAMETER);
    gpibsim::InjectNext("ieee488_transmit", 0);
    gpibsim::InjectNext("ieee488_transmit", 4);
    EXPECT_EQ(viClear(vi), VI_SUCCESS);

    // Only the default protocol, refused before the board is touched.
    Calls(true);
    EXPECT_EQ(viAssertTrigger(vi, 1), VI_ERROR_INV_PROT);
    // Passing true keeps the settings calls in the log, so an empty result shows that not even a
    // board selection took place.
    EXPECT_TRUE(Calls(true).empty());
    EXPECT_EQ(viTerminate(vi, 0, 0), VI_ERROR_NIMPL_OPER);
    EXPECT_TRUE(LockIsFree());
}

TEST_F(DeviceControl, SerialPollGoesToTheDriverAddress) {
    const ViSession vi = MustOpen("GPIB0::9::2::INSTR");
    ASSERT_TRUE(gpibsim::SetStatusByte(gpibsim::LmxBoard(0), {9, 2}, 0xC1));
    ViUInt16 status = 0;
    ASSERT_EQ(viReadSTB(vi, &status), VI_SUCCESS);
    EXPECT_EQ(status, 0x00C1);
    // The driver address is the primary times 100 plus the secondary: 9 * 100 + 2 = 902.
    EXPECT_EQ(Calls(), Log{"ieee488_spoll(902)"});
    // The poll cleared RQS.
    ASSERT_EQ(viReadSTB(vi, &status), VI_SUCCESS);
    // RQS is bit 0x40, so 0xC1 becomes 0x81 and the other bits stay.
    EXPECT_EQ(status, 0x0081);
    gpibsim::InjectNext("ieee488_spoll", 8);
    EXPECT_EQ(viReadSTB(vi, &status), VI_ERROR_TMO);
}

TEST_F(DeviceControl, RenModesSendTheirCommands) {
    const ViSession primary = MustOpen("GPIB0::5::INSTR");
    const ViSession secondary = MustOpen("GPIB0::9::2::INSTR");
    struct Case {
        ViUInt16 mode;
        const char* primary;
        const char* secondary;
    };
    for (const Case& c : {
             Case{VI_GPIB_REN_DEASSERT, "GTL", "GTL"},
             Case{VI_GPIB_REN_ASSERT, "REN", "REN"},
             Case{VI_GPIB_REN_DEASSERT_GTL, "GTL", "GTL"},
             Case{VI_GPIB_REN_ASSERT_ADDRESS, "MTA LISTEN 5 REN", "MTA LISTEN 9 SEC 2 REN"},
             Case{VI_GPIB_REN_ASSERT_LLO, "LLO", "LLO"},
             Case{VI_GPIB_REN_ASSERT_ADDRESS_LLO, "UNL UNT MTA LISTEN 5 LLO",
                  "UNL UNT MTA LISTEN 9 SEC 2 LLO"},
             Case{VI_GPIB_REN_ADDRESS_GTL, "UNL UNT MTA LISTEN 5 GTL",
                  "UNL UNT MTA LISTEN 9 SEC 2 GTL"},
         }) {
        EXPECT_EQ(viGpibControlREN(primary, c.mode), VI_SUCCESS) << c.mode;
        EXPECT_EQ(viGpibControlREN(secondary, c.mode), VI_SUCCESS) << c.mode;
        // Both sessions share board 0 and one log, so each mode leaves two entries, primary first.
        EXPECT_EQ(Calls(), (Log{Transmit(c.primary), Transmit(c.secondary)})) << c.mode;
    }
    // The state is what the whole table leaves behind: the closing GTL took the meter out of
    // remote, while the earlier LLO still holds. Reordering the cases can change it.
    const auto meter = gpibsim::GetInstrument(gpibsim::LmxBoard(0), {5});
    EXPECT_FALSE(meter->remote);
    EXPECT_TRUE(meter->lockout);

    // The table covers modes 0 to 6, so 7 is the first value past them.
    EXPECT_EQ(viGpibControlREN(primary, 7), VI_ERROR_INV_MODE);
    EXPECT_TRUE(Calls(true).empty());
    gpibsim::InjectNext("ieee488_transmit", 16);
    EXPECT_EQ(viGpibControlREN(primary, VI_GPIB_REN_ASSERT), VI_ERROR_SYSTEM_ERROR);
    // No REN control changes the stored REN state.
    ViUInt16 ren = 1;
    // Starting from 1 shows that the 0 was really written.
    ASSERT_EQ(viGetAttribute(primary, VI_ATTR_GPIB_REN_STATE, &ren), VI_SUCCESS);
    EXPECT_EQ(ren, 0);
}

}  // namespace
}  // namespace lmx::testing
