/*
 * Checks board sessions against the simulated INES board: what opening does to it, which driver
 * calls the operations make and which operations are refused. A board session does no addressing
 * of its own, so the tests send command bytes first and then write, trigger or read at driver
 * address 7. The board's initialised state is shared with device sessions, so a board open also
 * affects the device opens after it. OpenBoard clears the log, leaving only the calls of the
 * operations under test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "InesFixture.h"

namespace passport::ines::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

class InesIntfc : public InesFixture {
  protected:
    void SetUp() override { ASSERT_TRUE(Attach()); }
    ViSession OpenBoard() {
        // Starts as an error so that success has to come from the open itself.
        ViStatus status = VI_ERROR_SYSTEM_ERROR;
        const ViSession board = Open("GPIB0::INTFC", &status);
        EXPECT_EQ(status, VI_SUCCESS);
        ClearCalls();
        return board;
    }
    // The byte count is the string's size, and a caller that does not care about the number sent
    // can leave the pointer out.
    ViStatus Command(ViSession board, const std::string& bytes, ViUInt32* sent = nullptr) {
        ViUInt32 n = 0;
        const ViStatus status = viGpibCommand(board, reinterpret_cast<ViConstBuf>(bytes.data()),
                                              static_cast<ViUInt32>(bytes.size()), &n);
        if (sent)
            *sent = n;
        return status;
    }
    ViUInt16 Get16(ViSession vi, ViAttr id) {
        ViUInt16 value = 0;
        EXPECT_EQ(viGetAttribute(vi, id, &value), VI_SUCCESS);
        return value;
    }
};

// Command bytes: unlisten, untalk, and the listen and talk addresses of the board (21) and
// the meter (5).
constexpr char kUnl = 0x3F;
constexpr char kUnt = 0x5F;
// The logged command strings show these bytes as characters: 0x40 + 21 is 0x55, or U, and 0x20 + 5
// is 0x25, or %. In the same way the board listening is 5 and the meter talking is E.
constexpr char kBoardTalks = 0x40 + 21;
constexpr char kBoardListens = 0x20 + 21;
constexpr char kMeterListens = 0x20 + 5;
constexpr char kMeterTalks = 0x40 + 5;

// The first session is still open on the second pass, and the board is initialised again all the
// same.
TEST_F(InesIntfc, EveryBoardOpenInitialisesTheBoard) {
    for (int i = 0; i < 2; ++i) {
        ClearCalls();
        ViStatus status = VI_ERROR_SYSTEM_ERROR;
        const ViSession board = Open("GPIB0::INTFC", &status);
        EXPECT_EQ(status, VI_SUCCESS);
        EXPECT_THAT(Calls(),
                    ElementsAre("IE488F3W#9(0, 21, 0, 0)", "IE488F3W#26(7, 2000, 900, 900)"));
        // The board session's primary address is the board's own.
        EXPECT_EQ(Get16(board, VI_ATTR_GPIB_PRIMARY_ADDR), 21);
    }
    // Device sessions take the board as initialised.
    ClearCalls();
    viClose(Open("GPIB0::5::INSTR"));
    // A search that has to initialise the board starts with this call, and a board open does not
    // make it, so its absence shows that the device session left the board alone.
    EXPECT_THAT(Calls(), Not(Contains("IE488H3W#4(99)")));
}

TEST_F(InesIntfc, ABoardThatCannotBeInitialisedOrSetOpensNothing) {
    // GPIB2 names another I/O base than the board's.
    ViStatus status = VI_SUCCESS;
    EXPECT_EQ(Open("GPIB2::INTFC", &status), VI_NULL);
    EXPECT_EQ(status, VI_ERROR_RSRC_NFOUND);
    // 512 is the I/O base configured for GPIB2. No settings call follows, because the open stops
    // at the refused initialisation.
    EXPECT_THAT(Calls(), ElementsAre("IE488F3W#9(512, 21, 0, 0)"));

    // Settings refused: the board counts as not initialised, so the next device open
    // initialises it again.
    viClose(Open("GPIB0::5::INSTR"));
    gpibsim::InjectNext("IE488F3W#26", 3);
    EXPECT_EQ(Open("GPIB0::INTFC", &status), VI_NULL);
    EXPECT_EQ(status, VI_ERROR_RSRC_NFOUND);
    EXPECT_FALSE(Backend().BoardInitialised());
    ClearCalls();
    viClose(Open("GPIB0::5::INSTR"));
    EXPECT_THAT(Calls(), Contains("IE488F3W#9(0, 21, 0, 0)"));
    EXPECT_TRUE(LockIsFree());
}

TEST_F(InesIntfc, CommandsWritesReadsAndTriggers) {
    const ViSession board = OpenBoard();
    ViUInt32 n = 0;
    // Unlisten clears earlier listeners before the new talker and listener are named; the three
    // bytes are logged as "?U%".
    EXPECT_EQ(Command(board, {kUnl, kBoardTalks, kMeterListens}, &n), VI_SUCCESS);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(viWrite(board, reinterpret_cast<ViConstBuf>("*IDN?\n"), 6, &n), VI_SUCCESS);
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(viAssertTrigger(board, 1), VI_SUCCESS);
    EXPECT_EQ(Meter().triggers, 1);
    // The direction is turned round for the answer: unlisten drops the meter as listener, then the
    // board listens and the meter talks.
    EXPECT_EQ(Command(board, {kUnl, kBoardListens, kMeterTalks}), VI_SUCCESS);
    char answer[64] = {};
    // One byte is held back, so 63 are requested and the zeroed array still ends the string for
    // the comparison.
    EXPECT_EQ(viRead(board, reinterpret_cast<ViBuf>(answer), sizeof answer - 1, &n), VI_SUCCESS);
    EXPECT_STREQ(answer, "Tolvaner Instruments,TV100,1,1.0\n");
    EXPECT_THAT(Calls(),
                ElementsAre("IE488F3W#15(\"?U%\")", "IE488F3W#17(7, 65535, \"*IDN?\\n\", 6)",
                            "IE488F3W#31(7)", "IE488F3W#15(\"?5E\")", "IE488F3W#7(7, 65535, 63)"));
    // A byte the driver does not know; an interface clear is unlisten and untalk.
    EXPECT_EQ(Command(board, {kUnl, 0x07}), VI_ERROR_NLISTENERS);
    ClearCalls();
    EXPECT_EQ(viGpibSendIFC(board), VI_SUCCESS);
    EXPECT_THAT(Calls(), ElementsAre("IE488F3W#15(\"?_\")"));
    EXPECT_TRUE(LockIsFree());
}

TEST_F(InesIntfc, RenControlUsesTheDriversRenCalls) {
    const ViSession board = OpenBoard();
    struct Case {
        ViUInt16 mode;
        std::vector<std::string> calls;
        ViStatus status;
    };
    for (const Case& c : {
             Case{VI_GPIB_REN_ASSERT, {"IE488F3W#24(7)"}, VI_SUCCESS},
             Case{VI_GPIB_REN_ASSERT_LLO, {"IE488F3W#11()"}, VI_SUCCESS},
             Case{VI_GPIB_REN_DEASSERT, {"IE488F3W#12(7)"}, VI_SUCCESS},
             Case{VI_GPIB_REN_DEASSERT_GTL, {"IE488F3W#12(7)"}, VI_SUCCESS},
             // A board session has no device to address.
             Case{VI_GPIB_REN_ASSERT_ADDRESS, {}, VI_ERROR_INV_MODE},
             Case{VI_GPIB_REN_ASSERT_ADDRESS_LLO, {}, VI_ERROR_INV_MODE},
             Case{VI_GPIB_REN_ADDRESS_GTL, {}, VI_ERROR_INV_MODE},
             Case{7, {}, VI_ERROR_INV_MODE},
         }) {
        // Clearing the log for each case lets an empty expected list prove that a refused mode
        // never reached the driver.
        ClearCalls();
        EXPECT_EQ(viGpibControlREN(board, c.mode), c.status) << c.mode;
        EXPECT_EQ(Calls(), c.calls) << c.mode;
    }
    // The calls were checked above; this part checks their effect on the simulated REN line.
    ASSERT_EQ(viGpibControlREN(board, VI_GPIB_REN_ASSERT), VI_SUCCESS);
    EXPECT_TRUE(gpibsim::GetBoard(gpibsim::InesBoard())->ren);
    EXPECT_EQ(viGpibControlREN(board, VI_GPIB_REN_DEASSERT), VI_SUCCESS);
    EXPECT_FALSE(gpibsim::GetBoard(gpibsim::InesBoard())->ren);
    EXPECT_TRUE(LockIsFree());
}

TEST_F(InesIntfc, AfterPassingControlRenControlIsRefused) {
    const ViSession board = OpenBoard();
    // Nobody at 12 takes control.
    EXPECT_EQ(viGpibPassControl(board, 12, VI_NO_SEC_ADDR), VI_ERROR_NLISTENERS);
    // Still allowed, because a handover that failed does not clear the session's controller flag.
    EXPECT_EQ(viGpibControlREN(board, VI_GPIB_REN_ASSERT), VI_SUCCESS);
    EXPECT_EQ(viGpibPassControl(board, 5, VI_NO_SEC_ADDR), VI_SUCCESS);
    EXPECT_THAT(Calls(), Contains("IE488F3W#18(705)"));
    ClearCalls();
    EXPECT_EQ(viGpibControlREN(board, VI_GPIB_REN_ASSERT), VI_ERROR_NSYS_CNTLR);
    // Mode 7 is invalid too, but the controller check comes first and decides the answer.
    EXPECT_EQ(viGpibControlREN(board, 7), VI_ERROR_NSYS_CNTLR);
    EXPECT_THAT(Calls(), IsEmpty());
    EXPECT_TRUE(LockIsFree());
    // Opening the board again makes it controller.
    const ViSession again = OpenBoard();
    EXPECT_EQ(viGpibControlREN(again, VI_GPIB_REN_ASSERT), VI_SUCCESS);
}

TEST_F(InesIntfc, TheSrqStateIsReadLive) {
    const ViSession board = OpenBoard();
    EXPECT_EQ(Get16(board, VI_ATTR_GPIB_SRQ_STATE), 0);
    // 0x41 includes 0x40, the bit by which a device's status byte says it requests service, so the
    // state read next is 1.
    ASSERT_TRUE(gpibsim::SetStatusByte(gpibsim::InesBoard(), {5}, 0x41));
    EXPECT_EQ(Get16(board, VI_ATTR_GPIB_SRQ_STATE), 1);
    // Two reads of the attribute make two polls of the board's own address, 700 + 21, so nothing
    // is kept from the first.
    EXPECT_THAT(Calls(), ElementsAre("IE488F3W#28(721)", "IE488F3W#28(721)"));
    gpibsim::InjectNext("IE488F3W#28", 3);
    ViUInt16 state = 0;
    EXPECT_EQ(viGetAttribute(board, VI_ATTR_GPIB_SRQ_STATE, &state), VI_ERROR_INV_PARAMETER);
    EXPECT_TRUE(LockIsFree());
}

// The serial poll and clear are unsupported on a board session, while the others exist but are not
// implemented; the two kinds have different error codes, and neither reaches the driver.
TEST_F(InesIntfc, OperationsABoardDoesNotServe) {
    const ViSession board = OpenBoard();
    ViUInt16 stb = 0;
    EXPECT_EQ(viReadSTB(board, &stb), VI_ERROR_NSUP_OPER);
    EXPECT_EQ(viClear(board), VI_ERROR_NSUP_OPER);
    EXPECT_EQ(viTerminate(board, 0, 0), VI_ERROR_NIMPL_OPER);
    // Its events are not implemented: the host answers as a library without them.
    EXPECT_EQ(viEnableEvent(board, VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL), VI_ERROR_INV_EVENT);
    EXPECT_EQ(viDisableEvent(board, VI_EVENT_SERVICE_REQ, VI_QUEUE), VI_SUCCESS_EVENT_DIS);
    EXPECT_EQ(viGpibControlATN(board, 0), VI_ERROR_NIMPL_OPER);
    EXPECT_THAT(Calls(), IsEmpty());
}

}  // namespace
}  // namespace passport::ines::testing
