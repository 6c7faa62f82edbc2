/*
 * Checks how the host handles enabling, disabling and discarding events for sessions whose tables
 * support them to different degrees. The fixture opens one session per table, and the entry
 * functions note each request that reaches them. The tests can therefore tell an answer the host
 * gave by itself from one where a passport was asked first. Bad arguments and dead handles must be
 * turned away before any entry is called.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testing/TestMachine.h"
#include "visa/HostTesting.h"
#include "visa/PassportInterface.h"
#include "visa/StatusText.h"
#include "visa/Visa.h"

namespace {

// Three operation tables, each serving the names that begin with its letter: Q registers no
// event operation, N registers them and answers "not implemented", and S offers service
// requests on the queue.
std::vector<std::string> calls;

// The letter is a template argument, so each table gets a parse function of its own from the same
// code.
template <char Letter>
ViStatus Parse(PpContext, ViChar* name, ViPUInt16 type, ViPUInt16 number) {
    if (name[0] != Letter)
        return VI_ERROR_INV_RSRC_NAME;
    *type = VI_INTF_GPIB;
    *number = 0;
    return VI_SUCCESS;
}

// Takes the address of the handle instead of its value, because the handle exists only after
// MakeTable has run. The current value is read each time a session is opened. This needs variables
// with static storage, which is why the three tables are globals.
template <PpTable* Table>
ViStatus Open(PpContext, ViChar*, ViAccessMode, ViUInt32, PpSessionRecord* record) {
    PpBindSession(record, *Table, 0, 0, 0);
    return VI_SUCCESS;
}

ViStatus Close(PpSessionRecord*) {
    return VI_SUCCESS;
}

// The call is noted before it is declined, so a test can distinguish a passport that was asked and
// said no from one that was never asked.
ViStatus NotImplementedEnable(PpSessionRecord*, ViEventType, ViUInt16, ViEventFilter) {
    calls.push_back("enable N");
    return VI_ERROR_NIMPL_OPER;
}

ViStatus NotImplementedDisable(PpSessionRecord*, ViEventType, ViUInt16) {
    calls.push_back("disable N");
    return VI_ERROR_NIMPL_OPER;
}

// Accepts service requests on the queue and nothing else. The mechanism is compared as a whole, so
// VI_QUEUE | VI_HNDLR is refused although it includes the queue.
ViStatus SrqEnable(PpSessionRecord*, ViEventType type, ViUInt16 mechanism, ViEventFilter) {
    calls.push_back("enable S");
    return type == VI_EVENT_SERVICE_REQ && mechanism == VI_QUEUE ? VI_SUCCESS : VI_ERROR_NSUP_MECH;
}

ViStatus SrqDisable(PpSessionRecord*, ViEventType, ViUInt16) {
    calls.push_back("disable S");
    return VI_SUCCESS;
}

PpTable tableQ = 0;
PpTable tableN = 0;
PpTable tableS = 0;

// Drops the signature to fit the single pointer type of the table; each function must already have
// the parameters its operation is called with.
template <typename F>
PpEntry Entry(F f) {
    return reinterpret_cast<PpEntry>(f);
}

class HostEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        calls.clear();
        ASSERT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS);
        MakeTable("EventTest.Q", &tableQ, Entry(Parse<'Q'>), Entry(Open<&tableQ>));
        MakeTable("EventTest.N", &tableN, Entry(Parse<'N'>), Entry(Open<&tableN>));
        // Table Q is given no event entries at all, while N registers entries that decline. The
        // host has to treat both as a passport without events.
        PpRegisterOp(tableN, "viEnableEvent", Entry(NotImplementedEnable));
        PpRegisterOp(tableN, "viDisableEvent", Entry(NotImplementedDisable));
        MakeTable("EventTest.S", &tableS, Entry(Parse<'S'>), Entry(Open<&tableS>));
        PpRegisterOp(tableS, "viEnableEvent", Entry(SrqEnable));
        PpRegisterOp(tableS, "viDisableEvent", Entry(SrqDisable));
        // The tests address sessions by position, so this order must stay Q, N, S to give indexes
        // 0, 1 and 2.
        for (const char* name : {"Q0::INSTR", "N0::INSTR", "S0::INSTR"}) {
            ViSession vi = VI_NULL;
            ASSERT_EQ(viOpen(rm, name, VI_NO_LOCK, 0, &vi), VI_SUCCESS) << name;
            sessions.push_back(vi);
        }
    }
    void TearDown() override { visa::testing::ResetHost(); }

    // The ASSERT macros work only in functions that return void. Each table gets the three entries
    // needed to open and close a session; event entries are added by SetUp.
    static void MakeTable(const char* name, PpTable* table, PpEntry parse, PpEntry open) {
        ASSERT_EQ(PpCreateOpTable(name, PP_TABLE_VERSION, 0, table), VI_SUCCESS);
        PpRegisterOp(*table, "viParseRsrc", parse);
        PpRegisterOp(*table, "viOpen", open);
        PpRegisterOp(*table, "viClose", Entry(Close));
    }

    testing_support::TestMachine machine;
    ViSession rm = VI_NULL;
    std::vector<ViSession> sessions;  // Q, N, S
};

// Walks through the usual shutdown of a session: disable all events, discard what is queued,
// close. None of these steps may return an error, even where the passport knows no events.
TEST_F(HostEvents, ACloseSequenceSucceedsOnEverySession) {
    // Q and N have nothing enabled; S answers for itself.
    const ViStatus disabled[] = {VI_SUCCESS_EVENT_DIS, VI_SUCCESS_EVENT_DIS, VI_SUCCESS};
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        const ViSession vi = sessions[i];
        // Q has no entry to call and N answers VI_ERROR_NIMPL_OPER, yet the caller sees
        // VI_SUCCESS_EVENT_DIS for both. The plain success of S passes through unchanged.
        EXPECT_EQ(viDisableEvent(vi, VI_ALL_ENABLED_EVENTS, VI_ALL_MECH), disabled[i]) << vi;
        // None of the tables registers a discard operation, so the host gives this answer for all
        // three.
        EXPECT_EQ(viDiscardEvents(vi, VI_ALL_ENABLED_EVENTS, VI_ALL_MECH), VI_SUCCESS_QUEUE_EMPTY)
            << vi;
        EXPECT_EQ(viClose(vi), VI_SUCCESS) << vi;
    }
    EXPECT_EQ(viDisableEvent(rm, VI_ALL_ENABLED_EVENTS, VI_ALL_MECH), VI_SUCCESS_EVENT_DIS);
    EXPECT_EQ(viDiscardEvents(rm, VI_ALL_ENABLED_EVENTS, VI_ALL_MECH), VI_SUCCESS_QUEUE_EMPTY);
    // Only the passports that register the operation were asked.
    EXPECT_EQ(calls, (std::vector<std::string>{"disable N", "disable S"}));
}

TEST_F(HostEvents, ChecksLikeAVisaLibraryThenAsksThePassport) {
    enum class Op { Enable, Disable, Discard };
    struct Case {
        int session;  // index into sessions, -1 the resource manager
        Op op;
        ViEventType type;
        ViUInt16 mechanism;
        ViStatus status;
    };
    const ViEventType srq = VI_EVENT_SERVICE_REQ;
    const ViEventType all = VI_ALL_ENABLED_EVENTS;
    // The same mask can be valid for one operation and not for another. VI_ALL_MECH is fine for
    // disabling but not for enabling, which also refuses both handler kinds together. Discarding
    // accepts the queue or the queue with suspended handlers, but not VI_HNDLR alone. The value 8
    // is the next bit after the three defined mechanisms, 1, 2 and 4.
    const Case cases[] = {
        // No events to enable where the passport offers none.
        {0, Op::Enable, srq, VI_QUEUE, VI_ERROR_INV_EVENT},
        {1, Op::Enable, srq, VI_HNDLR, VI_ERROR_INV_EVENT},
        {-1, Op::Enable, VI_EVENT_IO_COMPLETION, VI_QUEUE, VI_ERROR_INV_EVENT},
        // A passport's own answer stands.
        {2, Op::Enable, srq, VI_QUEUE, VI_SUCCESS},
        {2, Op::Enable, srq, VI_QUEUE | VI_HNDLR, VI_ERROR_NSUP_MECH},
        {2, Op::Disable, srq, VI_QUEUE, VI_SUCCESS},
        // Types and mechanisms are checked before any passport hears of them.
        {2, Op::Enable, all, VI_QUEUE, VI_ERROR_INV_EVENT},
        {2, Op::Enable, 0x3FFF2FFF, VI_QUEUE, VI_ERROR_INV_EVENT},
        {2, Op::Enable, srq, VI_ALL_MECH, VI_ERROR_INV_MECH},
        {2, Op::Enable, srq, VI_HNDLR | VI_SUSPEND_HNDLR, VI_ERROR_INV_MECH},
        {2, Op::Enable, srq, 0, VI_ERROR_INV_MECH},
        {0, Op::Disable, VI_EVENT_TRIG, VI_QUEUE | VI_HNDLR, VI_SUCCESS_EVENT_DIS},
        {1, Op::Disable, srq, VI_SUSPEND_HNDLR, VI_SUCCESS_EVENT_DIS},
        {0, Op::Disable, 0x12345, VI_ALL_MECH, VI_ERROR_INV_EVENT},
        {0, Op::Disable, all, 8, VI_ERROR_INV_MECH},
        {1, Op::Discard, srq, VI_QUEUE, VI_SUCCESS_QUEUE_EMPTY},
        {1, Op::Discard, all, VI_QUEUE | VI_SUSPEND_HNDLR, VI_SUCCESS_QUEUE_EMPTY},
        {1, Op::Discard, srq, VI_HNDLR, VI_ERROR_INV_MECH},
        {1, Op::Discard, 0, VI_QUEUE, VI_ERROR_INV_EVENT},
    };
    for (const Case& c : cases) {
        // A negative index stands for the resource manager, which no table serves.
        const ViSession vi = c.session < 0 ? rm : sessions[c.session];
        ViStatus status = VI_SUCCESS;
        switch (c.op) {
            case Op::Enable:
                status = viEnableEvent(vi, c.type, c.mechanism, VI_NULL);
                break;
            case Op::Disable:
                status = viDisableEvent(vi, c.type, c.mechanism);
                break;
            case Op::Discard:
                status = viDiscardEvents(vi, c.type, c.mechanism);
                break;
        }
        // Comparing names instead of numbers makes a failure readable without looking up the code.
        EXPECT_EQ(visa::StatusName(status), visa::StatusName(c.status))
            << "session " << c.session << " op " << static_cast<int>(c.op) << " type " << std::hex
            << c.type << " mechanism " << c.mechanism;
    }
    // Only five rows get as far as a passport: the enable on N, the two valid enables on S, the
    // disable on S and the disable on N. "enable S" appears for the refused mask too, since that
    // refusal comes from SrqEnable itself.
    EXPECT_EQ(calls, (std::vector<std::string>{"enable N", "enable S", "enable S", "disable S",
                                               "disable N"}));

    // The filter context must be null.
    EXPECT_EQ(viEnableEvent(sessions[2], srq, VI_QUEUE, 1), VI_ERROR_INV_CONTEXT);
}

// Covers four kinds of dead handle: null, a number never handed out, a closed session and a closed
// resource manager.
TEST_F(HostEvents, AnythingButAnOpenSessionIsAnInvalidObject) {
    // N is the one to close because its table registers both enable and disable. If the host still
    // forwarded calls for the closed handle, they would show up in the record checked at the end.
    ASSERT_EQ(viClose(sessions[1]), VI_SUCCESS);
    ViSession otherRm = VI_NULL;
    // A second resource manager is opened and closed, so the one owned by the fixture stays open.
    ASSERT_EQ(viOpenDefaultRM(&otherRm), VI_SUCCESS);
    ASSERT_EQ(viClose(otherRm), VI_SUCCESS);
    for (const ViSession vi : {ViSession{VI_NULL}, ViSession{12345}, sessions[1], otherRm}) {
        EXPECT_EQ(viEnableEvent(vi, VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL), VI_ERROR_INV_OBJECT)
            << vi;
        EXPECT_EQ(viDisableEvent(vi, VI_ALL_ENABLED_EVENTS, VI_ALL_MECH), VI_ERROR_INV_OBJECT)
            << vi;
        EXPECT_EQ(viDiscardEvents(vi, VI_ALL_ENABLED_EVENTS, VI_ALL_MECH), VI_ERROR_INV_OBJECT)
            << vi;
    }
    EXPECT_TRUE(calls.empty());
}

}  // namespace
