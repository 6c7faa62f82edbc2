/*
 * Checks that the passport's lock is held while the board is in use and free again after each
 * operation, whether that succeeds or fails. A callback in the scripted backend samples the lock
 * in the middle of an operation, and LockIsFree samples it afterwards. Further tests make the wait
 * itself fail, and follow a session's record through closing and destruction.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Entries.h"
#include "PassportFixture.h"
#include "passport/ResourceName.h"
#include "visa/HostTesting.h"

namespace passport::testing {
namespace {

class PassportLocking : public PassportFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Attach());
        script->devices = {{0, 5}};
        // Whatever touches the board does so with the lock held.
        script->duringOperation = [this] { heldDuring.push_back(!LockIsFree()); };
    }
    // One entry for each time the backend ran the callback; true means the lock was held.
    std::vector<bool> heldDuring;
};

TEST_F(PassportLocking, TheLockIsFreeAfterEveryOperation) {
    // A row adjusts the script, runs one operation and names the status expected from it.
    struct Case {
        const char* what;
        std::function<void(FakeScript&)> script;
        std::function<ViStatus(PassportFixture&)> run;
        ViStatus status;
    };
    const auto openFive = [](PassportFixture& f) {
        ViStatus status = VI_SUCCESS;
        f.Open("GPIB0::5::INSTR", &status);
        return status;
    };
    // Opens its own session first. The failing row sets only ioStatus, so the open still succeeds
    // and the error comes from the read.
    const auto readFive = [](PassportFixture& f) {
        const ViSession vi = f.Open("GPIB0::5::INSTR");
        ViByte buffer[8];
        ViUInt32 got = 0;
        return viRead(vi, buffer, sizeof buffer, &got);
    };
    const auto findAll = [](PassportFixture& f) {
        ViFindList list = VI_NULL;
        ViUInt32 count = 0;
        ViChar name[VI_FIND_BUFLEN];
        const ViStatus status = viFindRsrc(f.Rm(), "?*INSTR", &list, &count, name);
        // A failed search gives no list to close.
        if (status >= 0)
            viClose(list);
        return status;
    };
    const auto srq = [](PassportFixture& f) {
        ViUInt16 state = 0;
        return viGetAttribute(f.Open("GPIB0::INTFC"), VI_ATTR_GPIB_SRQ_STATE, &state);
    };
    const auto none = [](FakeScript&) {};
    const Case cases[] = {
        {"open", none, openFive, VI_SUCCESS},
        {"open, preparation fails", [](FakeScript& s) { s.prepareStatus = VI_ERROR_TMO; }, openFive,
         VI_ERROR_TMO},
        {"open, name refused after taking the lock", none,
         [](PassportFixture& f) {
             ViStatus status = VI_SUCCESS;
             f.Open("GPIB0::5::2::3::INSTR", &status);
             return status;
         },
         VI_ERROR_INV_RSRC_NAME},
        {"read", none, readFive, VI_SUCCESS},
        {"read fails", [](FakeScript& s) { s.ioStatus = VI_ERROR_TMO; }, readFive, VI_ERROR_TMO},
        {"close", none, [](PassportFixture& f) { return viClose(f.Open("GPIB0::5::INSTR")); },
         VI_SUCCESS},
        {"find", none, findAll, VI_SUCCESS},
        {"find, enumeration fails",
         [](FakeScript& s) { s.enumerateStatus = VI_ERROR_SYSTEM_ERROR; }, findAll,
         VI_ERROR_SYSTEM_ERROR},
        {"board SRQ state", none, srq, VI_SUCCESS},
        {"board SRQ state fails", [](FakeScript& s) { s.srqStatus = VI_ERROR_NCIC; }, srq,
         VI_ERROR_NCIC},
    };
    for (const Case& c : cases) {
        *script = FakeScript{};
        // The fresh script has lost what SetUp put there, so the device and the callback are
        // restored before the case makes its own changes.
        script->devices = {{0, 5}};
        script->duringOperation = [this] { heldDuring.push_back(!LockIsFree()); };
        c.script(*script);
        // Drops the samples of the previous case, so a failure is reported under the right name.
        heldDuring.clear();
        EXPECT_EQ(c.run(*this), c.status) << c.what;
        EXPECT_TRUE(LockIsFree()) << c.what;
        // Looks for any sample taken without the lock. A case that never reaches the board has no
        // samples and passes.
        EXPECT_EQ(std::count(heldDuring.begin(), heldDuring.end(), false), 0) << c.what;
    }
}

TEST_F(PassportLocking, AFailedWaitChangesNothing) {
    const ViSession vi = Open("GPIB0::5::INSTR");
    ASSERT_NE(vi, VI_NULL);
    // The wait fails with VI_ERROR_TMO, but PassportLock::Take turns any failure into
    // VI_ERROR_SYSTEM_ERROR, which is what callers must see.
    visa::testing::FailSemaphoreWaits(VI_ERROR_TMO);
    ViStatus status = VI_SUCCESS;
    EXPECT_EQ(Open("GPIB0::5::INSTR", &status), VI_NULL);
    EXPECT_EQ(status, VI_ERROR_SYSTEM_ERROR);
    // The close gives up before it touches the session, so the same handle must work once waits
    // succeed again.
    EXPECT_EQ(viClose(vi), VI_ERROR_SYSTEM_ERROR);
    EXPECT_EQ(viClear(vi), VI_ERROR_SYSTEM_ERROR);
    visa::testing::ClearFailures();
    // The session is still there and closes now.
    EXPECT_EQ(viClear(vi), VI_SUCCESS);
    EXPECT_EQ(viClose(vi), VI_SUCCESS);
    EXPECT_TRUE(LockIsFree());
}

// Works on the session object and its record directly, to see the pointer that links them.
TEST_F(PassportLocking, CloseForgetsTheRecordAndDestroysTheSession) {
    auto session = Passport::Current()->Board().NewInstrSesn();
    PpSessionRecord record{};
    session->Record(&record);
    // A writable buffer of full size, because parsing may replace an alias in place with the
    // longer canonical name.
    char name[kNameBuffer] = "GPIB0::5::INSTR";
    ASSERT_EQ(session->Open(name, VI_NO_LOCK, 0), VI_SUCCESS);
    EXPECT_EQ(record.object, session.get());
    // The close below deletes the object itself, so the smart pointer must give it up first or it
    // would be deleted twice.
    session.release();
    EXPECT_EQ(entries::sesnClose(&record), VI_SUCCESS);
    EXPECT_EQ(record.object, nullptr);
    // A record that holds no session closes without a call.
    EXPECT_EQ(entries::sesnClose(&record), VI_SUCCESS);
    // With no session behind the record, other operations report an invalid object, unlike close.
    EXPECT_EQ(entries::sesnClear(&record), VI_ERROR_INV_OBJECT);

    // A session destroyed without a close closes itself on the way.
    auto dropped = Passport::Current()->Board().NewInstrSesn();
    PpSessionRecord other{};
    dropped->Record(&other);
    char again[kNameBuffer] = "GPIB0::5::INSTR";
    ASSERT_EQ(dropped->Open(again, VI_NO_LOCK, 0), VI_SUCCESS);
    // Runs the destructor, whose close clears the record and releases the lock without deleting
    // the object a second time.
    dropped.reset();
    EXPECT_EQ(other.object, nullptr);
    EXPECT_TRUE(LockIsFree());
}

}  // namespace
}  // namespace passport::testing
