/*
 * Drives an open device session through the VISA calls and checks the results together with the
 * exact driver calls underneath. SetUp opens the meter at primary address 5 and clears the call
 * log, so the expected lists hold only what the test body caused. The simulated meter keeps what
 * it receives and answers queries on the next read. In the logs the meter is 705, the board's own
 * address 21 is 721, and data transfers use board address 7.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "InesFixture.h"

namespace passport::ines::testing {
namespace {

using ::testing::ElementsAre;

class InesInstrIo : public InesFixture {
  protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on meter_ being
    // open.
    void SetUp() override {
        ASSERT_TRUE(Attach());
        meter_ = Open("GPIB0::5::INSTR");
        ASSERT_NE(meter_, VI_NULL);
        ClearCalls();
    }
    // The length comes from the string's size, not from a terminator, so data with zero bytes
    // inside goes out whole.
    ViStatus Write(const std::string& data, ViUInt32* sent = nullptr) {
        ViUInt32 n = 0;
        const ViStatus status = viWrite(meter_, reinterpret_cast<ViConstBuf>(data.data()),
                                        static_cast<ViUInt32>(data.size()), &n);
        if (sent)
            *sent = n;
        return status;
    }
    // The buffer is cut to the count the read reports, so comparisons do not see the unused zero
    // bytes behind the data.
    ViStatus Read(ViUInt32 count, std::string* data) {
        std::string buffer(count, '\0');
        ViUInt32 n = 0;
        const ViStatus status = viRead(meter_, reinterpret_cast<ViBuf>(buffer.data()), count, &n);
        *data = buffer.substr(0, n);
        return status;
    }
    // The driver calls by function name and count argument, for transfers too long to spell.
    std::vector<std::string> Transfers() {
        std::vector<std::string> calls;
        for (const gpibsim::Call& call : gpibsim::CallLog()) {
            // A call without arguments keeps the separating space, which is why the expected lists
            // contain entries such as "IE488F3W#34 ".
            calls.push_back(call.function + " " +
                            (call.arguments.empty() ? "" : call.arguments.back()));
        }
        return calls;
    }

    ViSession meter_ = VI_NULL;
};

// For the write the board (721) talks and the meter (705) listens; for the read the two addresses
// change places. The last two calls of each list take the addressing away again.
TEST_F(InesInstrIo, AWriteAndAReadAddressTheDeviceAndUnaddressIt) {
    ViUInt32 sent = 0;
    EXPECT_EQ(Write("*IDN?\n", &sent), VI_SUCCESS);
    EXPECT_EQ(sent, 6u);
    EXPECT_THAT(Calls(), ElementsAre("IE488F3W#30(721, 65535)", "IE488F3W#10(705, 65535)",
                                     "IE488F3W#17(7, 65535, \"*IDN?\\n\", 6)", "IE488F3W#34()",
                                     "IE488F3W#32()"));
    EXPECT_EQ(delays, (std::vector<ViUInt32>{10, 10}));
    ClearCalls();
    std::string answer;
    EXPECT_EQ(Read(256, &answer), VI_SUCCESS);
    EXPECT_EQ(answer, "Tolvaner Instruments,TV100,1,1.0\n");
    EXPECT_THAT(Calls(),
                ElementsAre("IE488F3W#30(705, 65535)", "IE488F3W#10(721, 65535)",
                            "IE488F3W#7(7, 65535, 256)", "IE488F3W#34()", "IE488F3W#32()"));
    EXPECT_TRUE(LockIsFree());
}

// The first write addresses the meter as listener and the second finds it still listening, so only
// its data goes out. The read turns the direction round and therefore has to address again.
TEST_F(InesInstrIo, WithoutUnaddressingTheDeviceIsAddressedOnlyWhenItNeedsTo) {
    ASSERT_EQ(viSetAttribute(meter_, VI_ATTR_GPIB_UNADDR_EN, VI_FALSE), VI_SUCCESS);
    EXPECT_EQ(Write("*CLS\n"), VI_SUCCESS);
    EXPECT_EQ(Write("MEAS:VOLT?\n"), VI_SUCCESS);
    std::string answer;
    EXPECT_EQ(Read(64, &answer), VI_SUCCESS);
    EXPECT_EQ(answer, "1.25\n");
    EXPECT_THAT(Calls(), ElementsAre("IE488F3W#30(721, 65535)", "IE488F3W#10(705, 65535)",
                                     "IE488F3W#17(7, 65535, \"*CLS\\n\", 5)",
                                     "IE488F3W#17(7, 65535, \"MEAS:VOLT?\\n\", 11)",
                                     "IE488F3W#30(705, 65535)", "IE488F3W#10(721, 65535)",
                                     "IE488F3W#7(7, 65535, 64)"));
}

// The explicit length of 7 matters: built from the bare literal, the string would end at the zero
// byte after 4 characters.
TEST_F(InesInstrIo, AWriteSendsEveryByteOfItsCount) {
    // A zero byte is data like any other.
    const std::string binary("#13A\0B\n", 7);
    ViUInt32 sent = 0;
    EXPECT_EQ(Write(binary, &sent), VI_SUCCESS);
    EXPECT_EQ(sent, 7u);
    EXPECT_EQ(Meter().received.back(), binary);

    // More than the driver's count can hold goes in pieces, END with the last one only.
    ClearCalls();
    // These 70001 bytes split into 65535, the largest 16-bit count, and 4466. The settings call
    // ending in 0 turns END off before the first piece, and the one ending in 900 turns it on
    // again before the last.
    const std::string block = std::string(70000, 'x') + "\n";
    EXPECT_EQ(Write(block, &sent), VI_SUCCESS);
    EXPECT_EQ(sent, block.size());
    EXPECT_TRUE(Meter().received.back() == block);
    EXPECT_THAT(Transfers(), ElementsAre("IE488F3W#30 65535", "IE488F3W#10 65535", "IE488F3W#26 0",
                                         "IE488F3W#17 65535", "IE488F3W#26 900", "IE488F3W#17 4466",
                                         "IE488F3W#34 ", "IE488F3W#32 "));
}

TEST_F(InesInstrIo, AFailedPieceLeavesEndOnForTheNextWrite) {
    const std::string block(70000, 'x');
    gpibsim::InjectNext("IE488F3W#17", 6);
    ViUInt32 sent = 1;
    EXPECT_EQ(Write(block, &sent), VI_ERROR_TMO);
    EXPECT_EQ(sent, 0u);
    // The settings stay in the driver between calls, so without this restoring call a later short
    // write would go out without END. It is also the last call made: after a failed transfer the
    // bus is not unaddressed.
    EXPECT_EQ(Calls().back(), "IE488F3W#26(7, 2000, 900, 900)");
    EXPECT_TRUE(LockIsFree());
}

// A read makes one driver call and does not loop to fill the caller's buffer. The answer "1.25"
// and its newline are therefore split by the small count of 2, and the long block by the driver's
// own limit, with the remainder waiting for the next read.
TEST_F(InesInstrIo, AReadTakesWhatTheDriverCountHoldsAndSaysWhenMoreFollows) {
    ASSERT_EQ(Write("MEAS:VOLT?\n"), VI_SUCCESS);
    // The driver's 223, the maximum reached before the message ended, is no error.
    std::string part;
    EXPECT_EQ(Read(2, &part), VI_SUCCESS_MAX_CNT);
    EXPECT_EQ(part, "1.");
    EXPECT_EQ(Read(64, &part), VI_SUCCESS);
    EXPECT_EQ(part, "25\n");

    const std::string block = std::string(70000, 'y');
    ASSERT_TRUE(gpibsim::QueueOutput(gpibsim::InesBoard(), {5}, block));
    ClearCalls();
    std::string first;
    // Although 100000 bytes fit, one call brings 65535 and the status says that more follows; the
    // second read gets the remaining 4465.
    EXPECT_EQ(Read(100000, &first), VI_SUCCESS_MAX_CNT);
    EXPECT_EQ(first.size(), 65535u);
    // Index 2 is the transfer itself, after the two addressing calls.
    EXPECT_EQ(Transfers()[2], "IE488F3W#7 65535");
    std::string rest;
    EXPECT_EQ(Read(100000, &rest), VI_SUCCESS);
    EXPECT_EQ(rest.size(), block.size() - first.size());
    EXPECT_TRUE(first + rest == block);
}

// The trigger is followed by the unaddressing calls, while the serial poll and the clear are
// single calls to 705 with nothing after them.
TEST_F(InesInstrIo, TriggerSerialPollAndClear) {
    // Any protocol triggers, not only the default.
    EXPECT_EQ(viAssertTrigger(meter_, 1), VI_SUCCESS);
    EXPECT_THAT(Calls(), ElementsAre("IE488F3W#31(705)", "IE488F3W#34()", "IE488F3W#32()"));
    EXPECT_EQ(Meter().triggers, 1);

    ClearCalls();
    ASSERT_TRUE(gpibsim::SetStatusByte(gpibsim::InesBoard(), {5}, 0xC1));
    ViUInt16 stb = 0;
    EXPECT_EQ(viReadSTB(meter_, &stb), VI_SUCCESS);
    EXPECT_EQ(stb, 0xC1);
    EXPECT_EQ(viClear(meter_), VI_SUCCESS);
    EXPECT_THAT(Calls(), ElementsAre("IE488F3W#28(705)", "IE488F3W#3(705)"));
    EXPECT_EQ(Meter().clears, 1);
}

// Modes that address the device go to 705 and the others to the board at 7, except local lockout,
// which takes no address. The combined mode puts the device in remote first and then locks out. An
// unknown mode is refused before any driver call.
TEST_F(InesInstrIo, RenControlByMode) {
    struct Case {
        ViUInt16 mode;
        std::vector<std::string> calls;
        ViStatus status;
    };
    for (const Case& c : {
             Case{VI_GPIB_REN_DEASSERT, {"IE488F3W#12(7)"}, VI_SUCCESS},
             Case{VI_GPIB_REN_ASSERT, {"IE488F3W#24(7)"}, VI_SUCCESS},
             Case{VI_GPIB_REN_DEASSERT_GTL, {"IE488F3W#12(7)"}, VI_SUCCESS},
             Case{VI_GPIB_REN_ASSERT_ADDRESS, {"IE488F3W#24(705)"}, VI_SUCCESS},
             Case{VI_GPIB_REN_ASSERT_LLO, {"IE488F3W#11()"}, VI_SUCCESS},
             Case{
                 VI_GPIB_REN_ASSERT_ADDRESS_LLO, {"IE488F3W#24(705)", "IE488F3W#11()"}, VI_SUCCESS},
             Case{VI_GPIB_REN_ADDRESS_GTL, {"IE488F3W#12(705)"}, VI_SUCCESS},
             Case{7, {}, VI_ERROR_INV_MODE},
         }) {
        ClearCalls();
        EXPECT_EQ(viGpibControlREN(meter_, c.mode), c.status) << c.mode;
        EXPECT_EQ(Calls(), c.calls) << c.mode;
        EXPECT_TRUE(LockIsFree()) << c.mode;
    }
    // REN state is not tracked.
    ViUInt16 ren = 1;
    EXPECT_EQ(viGetAttribute(meter_, VI_ATTR_GPIB_REN_STATE, &ren), VI_SUCCESS);
    EXPECT_EQ(ren, 0);
}

TEST_F(InesInstrIo, DriverFailuresEndTheOperation) {
    // Nobody listens at 12: the write fails and the bus stays addressed.
    const ViSession absent = Open("GPIB0::12::INSTR");
    ClearCalls();
    ViUInt32 n = 0;
    EXPECT_EQ(viWrite(absent, reinterpret_cast<ViConstBuf>("*RST\n"), 5, &n), VI_ERROR_NLISTENERS);
    EXPECT_EQ(Calls().back(), "IE488F3W#17(7, 65535, \"*RST\\n\", 5)");
    // The meter has nothing to say.
    std::string answer;
    EXPECT_EQ(Read(16, &answer), VI_ERROR_TMO);
    // An injected status fails the next call of that function only, so each one picks the step at
    // which the operation breaks: here the addressing, before any data is sent.
    gpibsim::InjectNext("IE488F3W#30", 8);
    EXPECT_EQ(Write("*RST\n"), VI_ERROR_NCIC);
    // The data has already gone out when this step fails, yet the write still reports the
    // unaddressing error.
    gpibsim::InjectNext("IE488F3W#34", 1);
    EXPECT_EQ(Write("*RST\n"), VI_ERROR_NLISTENERS);
    gpibsim::InjectNext("IE488F3W#31", 9);
    EXPECT_EQ(viAssertTrigger(meter_, VI_TRIG_PROT_DEFAULT), VI_ERROR_NSYS_CNTLR);
    EXPECT_TRUE(LockIsFree());
    // Operations the passport does not implement.
    EXPECT_EQ(viTerminate(meter_, 0, 0), VI_ERROR_NIMPL_OPER);
    // Its events are not implemented: the host answers as a library without them.
    EXPECT_EQ(viEnableEvent(meter_, VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL), VI_ERROR_INV_EVENT);
    EXPECT_EQ(viDisableEvent(meter_, VI_EVENT_SERVICE_REQ, VI_QUEUE), VI_SUCCESS_EVENT_DIS);
}

}  // namespace
}  // namespace passport::ines::testing
