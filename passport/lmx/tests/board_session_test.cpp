/*
 * Tests the board session through the public VISA calls against a simulated LMX board. The fixture
 * opens GPIB0::INTFC for each test, which then checks the returned status, the driver calls logged
 * by the simulator and, where it matters, the state of the board or instrument. Plain Calls()
 * leaves out the board selection calls, while Calls(true) includes them. Reading the log also
 * empties it, so each check covers only the calls since the last one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LmxFixture.h"

namespace lmx::testing {
namespace {

using Log = std::vector<std::string>;

// Builds the log entry expected for a command, length included: "GET" becomes
// ieee488_transmit("GET", 3).
std::string Transmit(const std::string& command) {
    return "ieee488_transmit(\"" + command + "\", " + std::to_string(command.size()) + ")";
}

class BoardSession : public LmxFixture {
  protected:
    BoardSession() {
        // EXPECT is used because GoogleTest's fatal assertions cannot be used in a constructor.
        EXPECT_TRUE(Attach());
        vi = MustOpen("GPIB0::INTFC");
    }

    ViStatus Command(const std::string& text, ViUInt32* count = nullptr) {
        return viGpibCommand(vi, reinterpret_cast<ViConstBuf>(text.data()),
                             static_cast<ViUInt32>(text.size()), count);
    }

    // Returns a copy, so call it again after an operation to see the new state.
    gpibsim::BoardState Board() { return *gpibsim::GetBoard(gpibsim::LmxBoard(0)); }

    ViSession vi = VI_NULL;
};

TEST_F(BoardSession, TalksToTheDevicesItAddressesItself) {
    ViUInt32 count = 0;
    ASSERT_EQ(Command("UNT UNL MTA LISTEN 5", &count), VI_SUCCESS);
    // The count is the length of the command text, not the number of bus commands: five words of
    // 3, 3, 3, 6 and 1 characters plus four spaces make 20.
    EXPECT_EQ(count, 20u);
    ASSERT_EQ(viWrite(vi, reinterpret_cast<ViConstBuf>("MEAS?"), 5, &count), VI_SUCCESS);
    EXPECT_EQ(count, 5u);
    ASSERT_EQ(viAssertTrigger(vi, VI_TRIG_PROT_DEFAULT), VI_SUCCESS);
    ASSERT_EQ(Command("UNT UNL MLA TALK 5"), VI_SUCCESS);
    ViByte buffer[32] = {};
    ASSERT_EQ(viRead(vi, buffer, sizeof buffer, &count), VI_SUCCESS);
    // The driver keeps the end-of-string back and the board session adds nothing.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), count), "1.0");
    // The five bytes of "MEAS?" go out in two parts: four by tarray without END, then the question
    // mark, character 63, by an EOI command so that END goes with it.
    EXPECT_EQ(Calls(), (Log{Transmit("UNT UNL MTA LISTEN 5"), "ieee488_tarray(\"MEAS\", 4, 0)",
                            Transmit("EOI 63"), Transmit("GET"), Transmit("UNT UNL MLA TALK 5"),
                            "ieee488_receive(32)"}));
    EXPECT_EQ(gpibsim::GetInstrument(gpibsim::LmxBoard(0), {5})->triggers, 1);

    // Nothing more to read; a bad command token is the driver's bad parameter.
    EXPECT_EQ(viRead(vi, buffer, sizeof buffer, &count), VI_ERROR_TMO);
    // Primary addresses run from 0 to 30, so 31 is not a valid listener. The count, 3 from the
    // read before, must come back as 0.
    EXPECT_EQ(Command("LISTEN 31", &count), VI_ERROR_INV_PARAMETER);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(viAssertTrigger(vi, 1), VI_ERROR_INV_PROT);
    EXPECT_TRUE(LockIsFree());
}

TEST_F(BoardSession, InterfaceClearAndPassingControl) {
    ASSERT_EQ(viGpibSendIFC(vi), VI_SUCCESS);
    // No device at 12 takes control.
    EXPECT_EQ(viGpibPassControl(vi, 12, 0), VI_ERROR_NLISTENERS);
    EXPECT_TRUE(Board().controllerInCharge);
    ASSERT_EQ(viGpibPassControl(vi, 5, 2), VI_SUCCESS);
    // Passing control succeeds only with a device there to take it, and the board then stops being
    // controller in charge, which the next command depends on.
    EXPECT_FALSE(Board().controllerInCharge);
    // Without control, commands fail with the driver's board error.
    EXPECT_EQ(Command("UNL"), VI_ERROR_SYSTEM_ERROR);
    EXPECT_EQ(Calls(), (Log{Transmit("UNL UNT IFC"), Transmit("UNL UNT TALK 12 TCT"),
                            Transmit("UNL UNT TALK 5 TCT"), Transmit("UNL")}));
}

TEST_F(BoardSession, SrqStateIsReadLiveFromTheBoard) {
    // Starts at a value the attribute cannot return, so the 0 below shows that it was really
    // written.
    ViUInt16 srq = 9;
    ASSERT_EQ(viGetAttribute(vi, VI_ATTR_GPIB_SRQ_STATE, &srq), VI_SUCCESS);
    EXPECT_EQ(srq, 0);
    // 0x40 is the request-service bit of the IEEE 488 status byte, so setting it makes the
    // instrument assert SRQ.
    ASSERT_TRUE(gpibsim::SetStatusByte(gpibsim::LmxBoard(0), {5}, 0x40));
    ASSERT_EQ(viGetAttribute(vi, VI_ATTR_GPIB_SRQ_STATE, &srq), VI_SUCCESS);
    EXPECT_EQ(srq, 1);
    // Two queries give two full selection sequences, each before its srq(), so the state is not
    // cached. The values are the session defaults: DMA channel 255 (0xFF), 2000 ms and line feed
    // (10).
    EXPECT_EQ(Calls(true),
              (Log{"ieee488_boardselect(0)", "ieee488_dmachannel(255)", "ieee488_settimeout(2000)",
                   "ieee488_setoutputEOS(10, 0)", "ieee488_setinputEOS(10)", "ieee488_srq()",
                   "ieee488_boardselect(0)", "ieee488_dmachannel(255)", "ieee488_settimeout(2000)",
                   "ieee488_setoutputEOS(10, 0)", "ieee488_setinputEOS(10)", "ieee488_srq()"}));
    EXPECT_TRUE(LockIsFree());
}

TEST_F(BoardSession, RenModesThatNeedADeviceAddressAreRefused) {
    struct Case {
        ViUInt16 mode;
        const char* command;  // null: refused
    };
    for (const Case& c :
         {Case{VI_GPIB_REN_DEASSERT, "GTL"}, Case{VI_GPIB_REN_ASSERT, "REN"},
          Case{VI_GPIB_REN_DEASSERT_GTL, "GTL"}, Case{VI_GPIB_REN_ASSERT_ADDRESS, nullptr},
          Case{VI_GPIB_REN_ASSERT_LLO, "LLO"}, Case{VI_GPIB_REN_ASSERT_ADDRESS_LLO, nullptr},
          Case{VI_GPIB_REN_ADDRESS_GTL, nullptr}, Case{7, nullptr}}) {
        EXPECT_EQ(viGpibControlREN(vi, c.mode), c.command ? VI_SUCCESS : VI_ERROR_INV_MODE)
            << c.mode;
        // A refused mode must leave the log empty, which shows that it is turned away before any
        // command is sent.
        EXPECT_EQ(Calls(), c.command ? Log{Transmit(c.command)} : Log{}) << c.mode;
    }
    // REN is still asserted at the end because the deassert modes send only GTL, which does not
    // drop the line.
    EXPECT_TRUE(Board().ren);
}

TEST_F(BoardSession, OperationsTheBoardDoesNotOffer) {
    EXPECT_EQ(viTerminate(vi, 0, 0), VI_ERROR_NIMPL_OPER);
    // The board's events are not implemented: the host answers as a library without them.
    EXPECT_EQ(viEnableEvent(vi, VI_EVENT_SERVICE_REQ, VI_QUEUE, 0), VI_ERROR_INV_EVENT);
    EXPECT_EQ(viDisableEvent(vi, VI_EVENT_SERVICE_REQ, VI_QUEUE), VI_SUCCESS_EVENT_DIS);
    EXPECT_EQ(viGpibControlATN(vi, 0), VI_ERROR_NIMPL_OPER);
    // Even board selection is absent, so these calls are answered without reaching the driver.
    EXPECT_TRUE(Calls(true).empty());
}

}  // namespace
}  // namespace lmx::testing
