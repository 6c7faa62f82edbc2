/*
 * Serves one GPIB device through the shared INES board. Opening reads the settings, initialises
 * the board and passes the settings on; after that each operation takes the passport's lock and
 * calls the driver. Write and Read address the bus themselves, then transfer through the board,
 * and two flags remember the current direction so that repeated transfers can skip the addressing.
 * The lock is a semaphore of count 1 and cannot be taken twice, so the helpers that run inside an
 * operation must not take it again.
 */
#include "InesInstrSesn.h"

namespace passport::ines {

namespace {

constexpr ViUInt32 kAddressDelay = 10;

// These are the attributes ApplySettings hands to the driver. An attribute added there belongs
// here too, or a refused change would stay stored.
bool IsDriverSetting(ViAttr id) {
    return id == VI_ATTR_SEND_END_EN || id == VI_ATTR_TERMCHAR || id == VI_ATTR_TMO_VALUE ||
           id == VI_ATTR_TERMCHAR_EN;
}

// Success has to be filtered out first, because MapDriverStatus has no case for 0 and would answer
// an error.
ViStatus Answer(InesDriver::Status status) {
    return status == 0 ? VI_SUCCESS : InesBackend::MapDriverStatus(status);
}

}  // namespace

void InesInstrSesn::ReadInstrSettings() {
    const PassportCfg& cfg = Passport::Current()->Cfg();
    AttributeStore& a = Attributes();
    const std::string section = SettingsSection();
    InesBackend::ReadSessionSettings(cfg, section, a);
    a.Value(VI_ATTR_GPIB_UNADDR_EN,
            cfg.ReadIniBool(section, "UseGpibUnAddress", a.Value(VI_ATTR_GPIB_UNADDR_EN)));
    // The own address comes from the interface's section, not from the session's settings section,
    // and keeps its present value when the key is absent.
    ownAddress_ = static_cast<ViUInt16>(cfg.ReadIniShort(
        PassportCfg::InterfaceSection(InterfaceNumber()), "MyAddress", ownAddress_));
}

// The order matters: the settings supply the own address for the initialisation, and the
// initialisation loads the driver that ApplySettings needs. It takes no lock, so the caller must
// hold it. A refused setting is reported as a resource not found, whatever the driver's status
// was.
ViStatus InesInstrSesn::PrepareOpen() {
    ReadInstrSettings();
    if (const ViStatus initialised = backend_.InitialiseBoardOnce(ownAddress_); initialised < 0)
        return initialised;
    return ApplySettings() < 0 ? VI_ERROR_RSRC_NFOUND : VI_SUCCESS;
}

bool InesInstrSesn::ProbeDevice() {
    return backend_.ProbeDevice(PrimaryAddress(), SecondaryAddress());
}

// The device's address serves calls that name the device, such as the probe; the board's address
// serves Write and Read. Both therefore get the same settings.
ViStatus InesInstrSesn::ApplySettings() {
    if (const ViStatus device = backend_.ApplySettings(Address(), Attributes()); device < 0)
        return device;
    return backend_.ApplySettings(InesDriver::kBoard, Attributes());
}

ViStatus InesInstrSesn::SetAttribute(ViAttr id, ViUInt32 value) {
    // Read before the base class runs, so that a failed change can be undone: a time-out of 2000
    // changed to 5000 and refused reads 2000 again.
    const ViUInt32 old = Attributes().Value(id);
    const ViStatus status = GpibInstrSesn::SetAttribute(id, value);
    if (status < 0 && IsDriverSetting(id))
        Attributes().Value(id, old);
    return status;
}

ViStatus InesInstrSesn::SettingChanged(ViAttr) {
    return InesBackend::UnderLock([&] { return ApplySettings(); });
}

// The direction is the device's: for Listen the board talks and the device listens, for Talk the
// reverse. The talker is set first, and the listener only if that succeeded.
ViStatus InesInstrSesn::AddressDevice(Direction direction) {
    const ViUInt16 board = InesDriver::DeviceAddress(ownAddress_);
    const bool listen = direction == Direction::Listen;
    InesDriver::Status status = 0;
    if (listen) {
        status = Driver().Talker(board, InesDriver::kNoSecondary);
        if (status == 0)
            status = Driver().Listener(Address(), SecondaryAddress());
    } else {
        status = Driver().Talker(Address(), SecondaryAddress());
        if (status == 0)
            status = Driver().Listener(board, InesDriver::kNoSecondary);
    }
    if (status != 0) {
        // After a failure the state of the bus is uncertain, so both flags are cleared and the
        // next transfer addresses again.
        addressedToListen_ = addressedToTalk_ = false;
        return InesBackend::MapDriverStatus(status);
    }
    addressedToListen_ = listen;
    addressedToTalk_ = !listen;
    PpDelay(kAddressDelay);
    return VI_SUCCESS;
}

ViStatus InesInstrSesn::UnaddressDevice() {
    // Cleared before the driver is called, so even a failed unaddressing makes the next transfer
    // address the device again.
    addressedToListen_ = addressedToTalk_ = false;
    if (Driver().Unlisten() != 0 || Driver().Untalk() != 0)
        return VI_ERROR_NLISTENERS;
    PpDelay(kAddressDelay);
    return VI_SUCCESS;
}

ViStatus InesInstrSesn::Write(ViConstBuf buf, ViUInt32 count, ViPUInt32 retCount) {
    if (retCount)
        *retCount = 0;
    return InesBackend::UnderLock([&]() -> ViStatus {
        const bool unaddress = Unaddressing();
        // Addressing is skipped only when the device is still listening from an earlier write. A
        // read in between clears that flag, so the next write addresses again.
        if (unaddress || !addressedToListen_) {
            if (const ViStatus addressed = AddressDevice(Direction::Listen); addressed < 0)
                return addressed;
        }
        ViUInt32 sent = 0;
        const ViStatus status = backend_.Output(Attributes(), buf, count, &sent);
        if (retCount)
            *retCount = sent;
        // A failed transfer returns here, so its error is not replaced by the result of
        // unaddressing.
        if (status < 0 || !unaddress)
            return status;
        return UnaddressDevice();
    });
}

ViStatus InesInstrSesn::Read(ViBuf buf, ViUInt32 count, ViPUInt32 retCount) {
    if (retCount)
        *retCount = 0;
    return InesBackend::UnderLock([&]() -> ViStatus {
        const bool unaddress = Unaddressing();
        if (unaddress || !addressedToTalk_) {
            if (const ViStatus addressed = AddressDevice(Direction::Talk); addressed < 0)
                return addressed;
        }
        ViUInt32 received = 0;
        const ViStatus status = backend_.Enter(buf, count, &received);
        if (retCount)
            *retCount = received;
        if (status < 0 || !unaddress)
            return status;
        // The transfer's status may be VI_SUCCESS_MAX_CNT, which tells the caller to read on, so
        // it is returned unless unaddressing fails.
        const ViStatus unaddressed = UnaddressDevice();
        return unaddressed < 0 ? unaddressed : status;
    });
}

ViStatus InesInstrSesn::AssertTrigger(ViUInt16) {
    // Every protocol triggers: the driver has one trigger.
    return InesBackend::UnderLock([&]() -> ViStatus {
        if (const InesDriver::Status status = Driver().Trigger(Address()); status != 0)
            return InesBackend::MapDriverStatus(status);
        // The trigger names the device itself and needs no AddressDevice before it.
        return Unaddressing() ? UnaddressDevice() : VI_SUCCESS;
    });
}

ViStatus InesInstrSesn::ReadSTB(ViPUInt16 status) {
    return InesBackend::UnderLock([&] { return Answer(Driver().SerialPoll(Address(), status)); });
}

ViStatus InesInstrSesn::Clear() {
    return InesBackend::UnderLock([&] { return Answer(Driver().DeviceClear(Address())); });
}

ViStatus InesInstrSesn::GpibControlREN(ViUInt16 mode) {
    return InesBackend::UnderLock([&]() -> ViStatus {
        switch (mode) {
            case VI_GPIB_REN_DEASSERT:
            case VI_GPIB_REN_DEASSERT_GTL:
                return Answer(Driver().GoToLocal(InesDriver::kBoard));
            case VI_GPIB_REN_ASSERT:
                return Answer(Driver().Remote(InesDriver::kBoard));
            case VI_GPIB_REN_ASSERT_ADDRESS:
                return Answer(Driver().Remote(Address()));
            case VI_GPIB_REN_ASSERT_LLO:
                return Answer(Driver().LocalLockout());
            case VI_GPIB_REN_ASSERT_ADDRESS_LLO:
                // Remote comes first, and if it fails the lockout is not sent. The lockout takes
                // no address, so it is not limited to this device.
                if (const InesDriver::Status status = Driver().Remote(Address()); status != 0)
                    return InesBackend::MapDriverStatus(status);
                return Answer(Driver().LocalLockout());
            case VI_GPIB_REN_ADDRESS_GTL:
                return Answer(Driver().GoToLocal(Address()));
            default:
                return VI_ERROR_INV_MODE;
        }
    });
}

// This and the two event operations answer without the lock or the driver. They override the base
// slots, which would answer VI_ERROR_NSUP_OPER instead.
ViStatus InesInstrSesn::Terminate(ViUInt16, ViJobId) {
    return VI_ERROR_NIMPL_OPER;
}

ViStatus InesInstrSesn::EnableEvent(ViEventType, ViUInt16, ViEventFilter) {
    return VI_ERROR_NIMPL_OPER;
}

ViStatus InesInstrSesn::DisableEvent(ViEventType, ViUInt16) {
    return VI_ERROR_NIMPL_OPER;
}

}  // namespace passport::ines
