/*
 * Carries out board-level operations on an LMX interface, where the caller does the addressing.
 * GpibCommand sends the caller's own command string, and Write, Read and AssertTrigger then act on
 * whatever talker and listeners it has set up. PrepareOpen reads the settings before preparing the
 * board. The bus operations go through OnBoard for the lock and board selection, while the SRQ
 * query selects the board itself. Operations the board does not offer return VI_ERROR_NIMPL_OPER.
 */
#include "LmxIntfcSesn.h"

#include <string>

#include "passport/Passport.h"

namespace lmx {

void LmxIntfcSesn::ReadIntfcSettings() {
    const passport::PassportCfg& cfg = passport::Passport::Current()->Cfg();
    // The key names are lower case here, unlike the "UseDma" and "DmaChan" a device session
    // passes.
    board_ = LmxBackend::ReadBoardSettings(cfg, InterfaceNumber(), board_, "usedma", "dmachan");
    LmxBackend::ReadIoSettings(cfg, passport::PassportCfg::InterfaceSection(InterfaceNumber()),
                               Attributes());
}

BoardUse LmxIntfcSesn::Use() const {
    return {.board = board_.board,
            .dmaChannel = board_.dmaChannel,
            .timeout = Attributes().Value(VI_ATTR_TMO_VALUE),
            .inputEos = static_cast<std::uint8_t>(Attributes().Value(VI_ATTR_TERMCHAR))};
}

ViStatus LmxIntfcSesn::PrepareOpen() {
    ReadIntfcSettings();
    // Passing false skips the check of the board index by driver feature, which a device session
    // asks for.
    return backend_.PrepareBoard(Use(), false);
}

ViStatus LmxIntfcSesn::ReadSrqState(ViPUInt16 state) {
    // The framework holds the lock around this query.
    backend_.SelectBoard(Use());
    *state = backend_.Fn().srq();
    return VI_SUCCESS;
}

ViStatus LmxIntfcSesn::Terminate(ViUInt16, ViJobId) {
    return VI_ERROR_NIMPL_OPER;
}

ViStatus LmxIntfcSesn::EnableEvent(ViEventType, ViUInt16, ViEventFilter) {
    return VI_ERROR_NIMPL_OPER;
}

ViStatus LmxIntfcSesn::DisableEvent(ViEventType, ViUInt16) {
    return VI_ERROR_NIMPL_OPER;
}

ViStatus LmxIntfcSesn::GpibControlATN(ViUInt16) {
    return VI_ERROR_NIMPL_OPER;
}

ViStatus LmxIntfcSesn::Write(ViConstBuf buf, ViUInt32 count, ViPUInt32 retCount) {
    if (retCount)
        *retCount = 0;
    if (!buf && count > 0)
        return VI_ERROR_USER_BUF;
    if (count == 0)
        return VI_SUCCESS;
    ViUInt32 sent = 0;
    // No addressing is sent first: the bytes go to the listeners already addressed on the bus.
    const ViStatus status = backend_.OnBoard(
        Use(), [&] { return backend_.SendData(buf, count, Flag(VI_ATTR_SEND_END_EN), &sent); });
    if (retCount)
        *retCount = sent;
    return status;
}

ViStatus LmxIntfcSesn::Read(ViBuf buf, ViUInt32 count, ViPUInt32 retCount) {
    if (retCount)
        *retCount = 0;
    if (!buf && count > 0)
        return VI_ERROR_USER_BUF;
    std::uint32_t length = 0;
    const ViStatus status = backend_.OnBoard(Use(), [&] {
        std::int32_t driver = 0;
        // Uses receive whether or not the termination character is enabled, and adds nothing to
        // what it returns. A reply ending in the end-of-string character therefore reads one byte
        // shorter than on a device session with room to spare.
        backend_.Fn().receive(reinterpret_cast<char*>(buf), count, &length, &driver);
        return driver != 0 ? LmxBackend::MapDriverStatus(driver) : VI_SUCCESS;
    });
    if (retCount)
        *retCount = length;
    return status;
}

ViStatus LmxIntfcSesn::AssertTrigger(ViUInt16 protocol) {
    if (protocol != VI_TRIG_PROT_DEFAULT)
        return VI_ERROR_INV_PROT;
    return backend_.OnBoard(Use(), [&] { return backend_.Transmit("GET"); });
}

ViStatus LmxIntfcSesn::GpibControlREN(ViUInt16 mode) {
    const char* command = nullptr;
    // An unsupported mode returns before the board is touched, so command is non-null when it
    // reaches Transmit.
    switch (mode) {
        case VI_GPIB_REN_DEASSERT:
        case VI_GPIB_REN_DEASSERT_GTL:
            command = "GTL";
            break;
        case VI_GPIB_REN_ASSERT:
            command = "REN";
            break;
        case VI_GPIB_REN_ASSERT_LLO:
            command = "LLO";
            break;
        default:
            // The modes that address a device need a device address, which a board session
            // does not have.
            return VI_ERROR_INV_MODE;
    }
    return backend_.OnBoard(Use(), [&] { return backend_.Transmit(command); });
}

ViStatus LmxIntfcSesn::GpibSendIFC() {
    return backend_.OnBoard(Use(), [&] { return backend_.Transmit("UNL UNT IFC"); });
}

ViStatus LmxIntfcSesn::GpibCommand(ViConstBuf buf, ViUInt32 count, ViPUInt32 retCount) {
    if (retCount)
        *retCount = 0;
    if (!buf && count > 0)
        return VI_ERROR_USER_BUF;
    const ViStatus status = backend_.OnBoard(Use(), [&] {
        // The length comes from count, so the caller's text needs no terminating zero.
        return backend_.Transmit(std::string(reinterpret_cast<const char*>(buf), count));
    });
    // The count is all or nothing: "UNT UNL MTA LISTEN 5" reports 20 on success, and a failure
    // leaves the 0 set above.
    if (status >= 0 && retCount)
        *retCount = count;
    return status;
}

ViStatus LmxIntfcSesn::GpibPassControl(ViUInt16 primary, ViUInt16) {
    return backend_.OnBoard(Use(), [&] {
        // Control goes to the addressed talker, so TALK must precede TCT; primary 12 gives "UNL
        // UNT TALK 12 TCT".
        return backend_.Transmit("UNL UNT TALK " + std::to_string(primary) + " TCT");
    });
}

}  // namespace lmx
