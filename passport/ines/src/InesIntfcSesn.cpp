/*
 * Runs a GPIB board session by turning its operations into calls on the INES driver. Opening comes
 * first: it reads the interface's configuration, loads the driver, initialises the board and
 * applies the session's settings, then records in the shared backend that the board is ready.
 * Later I/O acts on the board itself, so callers address devices beforehand with command bytes. A
 * controller flag, set on open and cleared when control is passed, decides whether REN control is
 * allowed.
 */
#include "InesIntfcSesn.h"

#include <string>

namespace passport::ines {

namespace {

// Zero is the driver's success and is kept away from the error mapping; a refused call with status
// 3, for instance, comes out as VI_ERROR_INV_PARAMETER.
ViStatus Answer(InesDriver::Status status) {
    return status == 0 ? VI_SUCCESS : InesBackend::MapDriverStatus(status);
}

// Unlisten and untalk; the driver's command string ends with the third byte.
constexpr char kInterfaceClear[] = {0x3F, 0x5F, 0x00};

}  // namespace

// The members' present values go in as the fallbacks for their own keys.
void InesIntfcSesn::ReadIntfcSettings() {
    const PassportCfg& cfg = Passport::Current()->Cfg();
    const std::string section = PassportCfg::InterfaceSection(InterfaceNumber());
    InesBackend::ReadSessionSettings(cfg, section, Attributes());
    ownAddress_ = static_cast<ViUInt16>(cfg.ReadIniShort(section, "MyAddress", ownAddress_));
    io_ = static_cast<ViUInt16>(cfg.ReadIniShort(section, "io", static_cast<ViInt16>(io_)));
}

ViStatus InesIntfcSesn::PrepareOpen() {
    ReadIntfcSettings();
    // ReadSrqState polls whatever address this attribute holds, so it has to be the board's own.
    Attributes().Value(VI_ATTR_GPIB_PRIMARY_ADDR, ownAddress_);
    controller_ = true;
    if (const ViStatus loaded = Driver().Load(); loaded < 0)
        return loaded;
    // Every board open initialises the board again, at the configured I/O base.
    if (Driver().Initialise(io_, ownAddress_) != 0)
        return VI_ERROR_RSRC_NFOUND;
    // The board is already initialised here, but without its settings it must not count as ready:
    // clearing the flag makes the next device open initialise it again.
    if (backend_.ApplySettings(InesDriver::kBoard, Attributes()) < 0) {
        backend_.BoardInitialised(false);
        return VI_ERROR_RSRC_NFOUND;
    }
    backend_.BoardInitialised(true);
    return VI_SUCCESS;
}

// An own address of 21 is polled as 721.
ViStatus InesIntfcSesn::ReadSrqState(ViPUInt16 state) {
    const auto own = static_cast<ViUInt16>(Attributes().Value(VI_ATTR_GPIB_PRIMARY_ADDR));
    return Answer(Driver().SerialPoll(InesDriver::DeviceAddress(own), state));
}

ViStatus InesIntfcSesn::Write(ViConstBuf buf, ViUInt32 count, ViPUInt32 retCount) {
    if (retCount)
        *retCount = 0;
    // The count is copied out whatever the status, so bytes sent before a failure are still
    // reported; the local also lets the caller pass no count pointer.
    return InesBackend::UnderLock([&] {
        ViUInt32 sent = 0;
        const ViStatus status = backend_.Output(Attributes(), buf, count, &sent);
        if (retCount)
            *retCount = sent;
        return status;
    });
}

ViStatus InesIntfcSesn::Read(ViBuf buf, ViUInt32 count, ViPUInt32 retCount) {
    if (retCount)
        *retCount = 0;
    return InesBackend::UnderLock([&] {
        ViUInt32 received = 0;
        const ViStatus status = backend_.Enter(buf, count, &received);
        if (retCount)
            *retCount = received;
        return status;
    });
}

// The protocol is ignored. Triggering address 7 reaches the devices that earlier command bytes
// made listeners.
ViStatus InesIntfcSesn::AssertTrigger(ViUInt16) {
    return InesBackend::UnderLock([&] { return Answer(Driver().Trigger(InesDriver::kBoard)); });
}

ViStatus InesIntfcSesn::GpibControlREN(ViUInt16 mode) {
    return InesBackend::UnderLock([&]() -> ViStatus {
        // Checked before the mode, so once control is passed even an unknown mode answers
        // VI_ERROR_NSYS_CNTLR.
        if (!controller_)
            return VI_ERROR_NSYS_CNTLR;
        switch (mode) {
            case VI_GPIB_REN_DEASSERT:
            case VI_GPIB_REN_DEASSERT_GTL:
                return Answer(Driver().GoToLocal(InesDriver::kBoard));
            case VI_GPIB_REN_ASSERT:
                return Answer(Driver().Remote(InesDriver::kBoard));
            case VI_GPIB_REN_ASSERT_LLO:
                return Answer(Driver().LocalLockout());
            default:
                // The modes that address a device have none to address on a board session.
                return VI_ERROR_INV_MODE;
        }
    });
}

ViStatus InesIntfcSesn::GpibSendIFC() {
    return InesBackend::UnderLock(
        [&] { return Driver().Command(kInterfaceClear) == 0 ? VI_SUCCESS : VI_ERROR_NLISTENERS; });
}

ViStatus InesIntfcSesn::GpibCommand(ViConstBuf buf, ViUInt32 count, ViPUInt32 retCount) {
    return InesBackend::UnderLock([&]() -> ViStatus {
        // The driver takes the bytes zero-terminated.
        const std::string bytes =
            buf ? std::string(reinterpret_cast<const char*>(buf), count) : std::string();
        // Any refusal, such as a command byte the driver does not know, is reported as no
        // listeners and leaves *retCount untouched.
        if (Driver().Command(bytes.c_str()) != 0)
            return VI_ERROR_NLISTENERS;
        if (retCount)
            *retCount = count;
        return VI_SUCCESS;
    });
}

ViStatus InesIntfcSesn::GpibPassControl(ViUInt16 primary, ViUInt16) {
    return InesBackend::UnderLock([&]() -> ViStatus {
        if (const InesDriver::Status status =
                Driver().PassControl(InesDriver::DeviceAddress(primary));
            status != 0) {
            return InesBackend::MapDriverStatus(status);
        }
        // Cleared only after the driver has accepted the handover, so a failed one leaves REN
        // control usable.
        controller_ = false;
        return VI_SUCCESS;
    });
}

ViStatus InesIntfcSesn::Terminate(ViUInt16, ViJobId) {
    return VI_ERROR_NIMPL_OPER;
}

ViStatus InesIntfcSesn::EnableEvent(ViEventType, ViUInt16, ViEventFilter) {
    return VI_ERROR_NIMPL_OPER;
}

ViStatus InesIntfcSesn::DisableEvent(ViEventType, ViUInt16) {
    return VI_ERROR_NIMPL_OPER;
}

ViStatus InesIntfcSesn::GpibControlATN(ViUInt16) {
    return VI_ERROR_NIMPL_OPER;
}

}  // namespace passport::ines
