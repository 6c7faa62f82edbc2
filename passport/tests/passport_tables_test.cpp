/*
 * Attaches the passport and reads back the operations registered for its device and board tables,
 * whose names start with the passport's name. Traits passed to the attach add operations to one
 * table or the other. The last test makes the steps of the attach fail in turn and checks that a
 * refusal leaves no passport behind and does not prevent a later attach.
 */
#include <gtest/gtest.h>

#include "PassportFixture.h"
#include "visa/HostTesting.h"

namespace passport::testing {
namespace {

using Names = std::vector<std::string>;

class PassportTables : public PassportFixture {};

TEST_F(PassportTables, RegistersBothTablesInOrder) {
    ASSERT_TRUE(Attach());
    // The vectors are compared element by element, so an operation in the wrong place fails as
    // surely as a missing one.
    EXPECT_EQ(visa::testing::RegisteredOperations("TvTest.GpibInstrSesn"),
              (Names{"viFindRsrc", "viParseRsrc", "viOpen", "viClose", "viGetAttribute",
                     "viSetAttribute", "viTerminate", "viWrite", "viRead", "viAssertTrigger",
                     "viReadSTB", "viClear", "viGpibControlREN"}));
    // With default traits the board table has the two event operations and no viReadSTB or
    // viClear; the device table is the other way round.
    EXPECT_EQ(visa::testing::RegisteredOperations("TvTest.GpibIntfcSesn"),
              (Names{"viFindRsrc", "viParseRsrc", "viOpen", "viClose", "viGetAttribute",
                     "viSetAttribute", "viTerminate", "viEnableEvent", "viDisableEvent", "viWrite",
                     "viRead", "viAssertTrigger", "viGpibControlREN", "viGpibControlATN",
                     "viGpibSendIFC", "viGpibCommand", "viGpibPassControl"}));
}

TEST_F(PassportTables, TheSecondPassportsTablesHaveTheirExtraOperations) {
    // Each trait touches its own table and inserts in the middle, not at the end: the event pair
    // goes before viWrite (13 entries become 15), and viReadSTB and viClear go after
    // viAssertTrigger (17 become 19).
    ASSERT_TRUE(Attach({.instrTableHasEvents = true, .intfcTableHasStbAndClear = true}));
    EXPECT_EQ(visa::testing::RegisteredOperations("TvTest.GpibInstrSesn"),
              (Names{"viFindRsrc", "viParseRsrc", "viOpen", "viClose", "viGetAttribute",
                     "viSetAttribute", "viTerminate", "viEnableEvent", "viDisableEvent", "viWrite",
                     "viRead", "viAssertTrigger", "viReadSTB", "viClear", "viGpibControlREN"}));
    EXPECT_EQ(visa::testing::RegisteredOperations("TvTest.GpibIntfcSesn"),
              (Names{"viFindRsrc", "viParseRsrc", "viOpen", "viClose", "viGetAttribute",
                     "viSetAttribute", "viTerminate", "viEnableEvent", "viDisableEvent", "viWrite",
                     "viRead", "viAssertTrigger", "viReadSTB", "viClear", "viGpibControlREN",
                     "viGpibControlATN", "viGpibSendIFC", "viGpibCommand", "viGpibPassControl"}));
}

TEST_F(PassportTables, AttachIsRefusedWhenTheLockOrATableCannotBeMade) {
    for (const auto& fail : std::vector<std::function<void()>>{
             [] { visa::testing::FailSemaphoreCreation(VI_ERROR_SYSTEM_ERROR); },
             [] { visa::testing::FailTableCreation("TvTest.GpibInstrSesn", VI_ERROR_ALLOC); },
             [] { visa::testing::FailTableCreation("TvTest.GpibIntfcSesn", VI_ERROR_ALLOC); }}) {
        fail();
        EXPECT_FALSE(Attach());
        // The fixture's Detach also relies on this: a null current passport means there is nothing
        // to detach.
        EXPECT_EQ(Passport::Current(), nullptr);
        // Without this the failure could carry over, and the next round would not show that its
        // own failure causes the refusal.
        visa::testing::ClearFailures();
    }
    ASSERT_TRUE(Attach());
    // A second attach of a passport that is attached already changes nothing.
    const Passport* attached = Passport::Current();
    EXPECT_TRUE(Attach());
    EXPECT_EQ(Passport::Current(), attached);
    // The path is the VXIPNPPATH folder from the fixture's win.ini, then winNT, then the
    // passport's name as both folder and file.
    EXPECT_EQ(attached->Cfg().IniPath(), "C:\\VXIPNP\\winNT\\TvTest\\TvTest.ini");
}

}  // namespace
}  // namespace passport::testing
