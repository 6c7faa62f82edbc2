/*
 * Checks what sets this passport apart from the framework it runs on: its file and lock names, the
 * operations it registers, the attributes it restricts and its trait switches. Some checks go
 * through the host with an open session, others call the backend or a session object directly,
 * because the host gives no view of them. Every test attaches before it touches
 * Passport::Current() or Backend().
 */
#include <gtest/gtest.h>

#include "InesFixture.h"
#include "InesPassport.h"
#include "passport/GpibInstrSesn.h"
#include "passport/GpibIntfcSesn.h"
#include "visa/HostTesting.h"

namespace passport::ines::testing {
namespace {

using Names = std::vector<std::string>;

class InesPassport : public InesFixture {};

TEST_F(InesPassport, ItsTablesAndFilesAreNamedAfterIt) {
    ASSERT_TRUE(Attach());
    const Passport& passport = *Passport::Current();
    EXPECT_EQ(passport.Cfg().IniPath(), "C:\\VXIPNP\\winNT\\TnViInes\\TnViInes.ini");
    EXPECT_EQ(passport.LockName(), "TnViInes.PassportLock");
    // The device table serves the event operations too, the board table serial poll and
    // clear.
    EXPECT_EQ(visa::testing::RegisteredOperations("TnViInes.GpibInstrSesn"),
              (Names{"viFindRsrc", "viParseRsrc", "viOpen", "viClose", "viGetAttribute",
                     "viSetAttribute", "viTerminate", "viEnableEvent", "viDisableEvent", "viWrite",
                     "viRead", "viAssertTrigger", "viReadSTB", "viClear", "viGpibControlREN"}));
    EXPECT_EQ(visa::testing::RegisteredOperations("TnViInes.GpibIntfcSesn"),
              (Names{"viFindRsrc", "viParseRsrc", "viOpen", "viClose", "viGetAttribute",
                     "viSetAttribute", "viTerminate", "viEnableEvent", "viDisableEvent", "viWrite",
                     "viRead", "viAssertTrigger", "viReadSTB", "viClear", "viGpibControlREN",
                     "viGpibControlATN", "viGpibSendIFC", "viGpibCommand", "viGpibPassControl"}));
}

TEST_F(InesPassport, DeviceAttributesItRestricts) {
    ASSERT_TRUE(Attach());
    const ViSession meter = Open("GPIB0::5::INSTR");
    struct Case {
        ViAttr id;
        ViUInt32 value;
        ViStatus status;
    };
    // Two kinds of refusal are kept apart: a read-only attribute exists but cannot be set, while
    // VI_ERROR_NSUP_ATTR means the session does not have it at all. The last row shows that an
    // ordinary attribute can still be written.
    for (const Case& c :
         {Case{VI_ATTR_SUPPRESS_END_EN, 0, VI_ERROR_ATTR_READONLY},
          Case{VI_ATTR_TRIG_ID, static_cast<ViUInt32>(VI_TRIG_SW), VI_ERROR_ATTR_READONLY},
          Case{VI_ATTR_DMA_ALLOW_EN, 0, VI_ERROR_NSUP_ATTR},
          Case{VI_ATTR_IO_PROT, VI_PROT_NORMAL, VI_ERROR_NSUP_ATTR},
          Case{VI_ATTR_GPIB_READDR_EN, 0, VI_SUCCESS}}) {
        EXPECT_EQ(viSetAttribute(meter, c.id, c.value), c.status) << std::hex << c.id;
    }
}

TEST_F(InesPassport, ABoardSessionLooksUpNoAttributeName) {
    ASSERT_TRUE(Attach());
    ViUInt16 readOnly = 9;
    ViUInt16 type = 9;
    ViAttr id = 9;
    EXPECT_EQ(GpibIntfcSesn::LookupClassAttribute("VI_ATTR_TMO_VALUE", &readOnly, &type, &id),
              VI_ERROR_NSUP_ATTR);
    const auto board = Backend().NewIntfcSesn();
    EXPECT_EQ(board->LookupAttribute("VI_ATTR_GPIB_SRQ_STATE", &readOnly, &type, &id, 0),
              VI_ERROR_NSUP_ATTR);
    // The three outputs started at 9 each, so a sum of 27 shows that neither failed lookup wrote
    // to them.
    EXPECT_EQ(readOnly + type + id, 27u);
    // A device session knows its names.
    const auto meter = Backend().NewInstrSesn();
    // The name is given in lower case on purpose: the lookup ignores case.
    EXPECT_EQ(meter->LookupAttribute("vi_attr_tmo_value", &readOnly, &type, &id, 0), VI_SUCCESS);
    EXPECT_EQ(id, VI_ATTR_TMO_VALUE);
}

TEST_F(InesPassport, SwitchesTheHostCannotSee) {
    // The host counts a find's names itself, and a close forgets its record after the lock
    // is given back; the framework's own tests show what these switches do.
    EXPECT_FALSE(InesTraits().instrFindWritesCount);
    EXPECT_TRUE(InesTraits().closeOutsideLock);
    ASSERT_TRUE(Attach());
    std::vector<std::string> names;
    // Boards cannot be listed by this backend, and the refusal leaves the caller's list as it was.
    EXPECT_EQ(Backend().EnumerateBoards(names), VI_ERROR_NIMPL_OPER);
    EXPECT_TRUE(names.empty());
}

}  // namespace
}  // namespace passport::ines::testing
