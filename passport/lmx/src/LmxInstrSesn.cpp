/*
 * Carries a device session's transfers, triggers, polls and clears to an LMX board, mostly as
 * command strings run through the backend. PrepareOpen reads the settings first, because the board
 * is then prepared with them. The bus operations run inside OnBoard, which takes the lock and
 * selects the board with the values from Use(). Two flags record which way this session last
 * addressed its device, so that with unaddressing off a run of writes or of reads need not address
 * it again.
 */
#include "LmxInstrSesn.h"

#include "passport/Passport.h"

namespace lmx {

namespace {

// The rarray status that Read accepts as success: the transfer ended before the buffer was full,
// as with any reply shorter than count.
constexpr std::int32_t kEndBeforeCount = 32;

}  // namespace

// The present values are passed in as defaults, so a key absent from the configuration leaves its
// setting as it was.
void LmxInstrSesn::ReadInstrSettings() {
    const passport::PassportCfg& cfg = passport::Passport::Current()->Cfg();
    board_ = LmxBackend::ReadBoardSettings(cfg, InterfaceNumber(), board_, "UseDma", "DmaChan");
    const std::string section = SettingsSection();
    LmxBackend::ReadIoSettings(cfg, section, Attributes());
    Attributes().Value(VI_ATTR_GPIB_UNADDR_EN,
                       cfg.ReadIniBool(section, "UseGpibUnaddress", Flag(VI_ATTR_GPIB_UNADDR_EN)));
}

// Built anew for each operation, so a changed time-out or termination character takes effect on
// the next one. outputEos is not set here and keeps its default of 0x0A.
BoardUse LmxInstrSesn::Use() const {
    return {.board = board_.board,
            .dmaChannel = board_.dmaChannel,
            .timeout = Attributes().Value(VI_ATTR_TMO_VALUE),
            .inputEos = static_cast<std::uint8_t>(Attributes().Value(VI_ATTR_TERMCHAR))};
}

ViStatus LmxInstrSesn::PrepareOpen() {
    ReadInstrSettings();
    return backend_.PrepareBoard(Use(), true);
}

bool LmxInstrSesn::ProbeDevice() {
    return backend_.ProbeDevice(DriverAddress());
}

// With role "LISTEN", primary address 5 and secondary address 2 this gives "LISTEN 5 SEC 2";
// without a secondary address it gives "LISTEN 5".
std::string LmxInstrSesn::Addressed(const char* role) const {
    std::string text = std::string(role) + " " + std::to_string(PrimaryAddress());
    if (HasSecondary())
        text += " SEC " + std::to_string(SecondaryAddress());
    return text;
}

ViStatus LmxInstrSesn::AddressDevice(Direction direction) {
    const bool listen = direction == Direction::Listen;
    const std::string command =
        listen ? "UNT UNL REN MTA " + Addressed("LISTEN") : "UNT UNL REN MLA " + Addressed("TALK");
    // The command begins with UNT UNL, which ends any earlier addressing, so just the flag of the
    // new direction may be set. If the transmit fails both are cleared, and the next transfer
    // addresses the device afresh.
    toListen_ = listen;
    toTalk_ = !listen;
    const ViStatus status = backend_.Transmit(command);
    if (status < 0) {
        toListen_ = false;
        toTalk_ = false;
    }
    return status;
}

ViStatus LmxInstrSesn::AddressIfNeeded(Direction direction) {
    const bool already = direction == Direction::Listen ? toListen_ : toTalk_;
    // With unaddressing on, the device is addressed for every transfer. With it off, a second
    // write in a row finds toListen_ set and sends no command, but a read in between clears that
    // flag, so the following write addresses again.
    if (Flag(VI_ATTR_GPIB_UNADDR_EN) || !already)
        return AddressDevice(direction);
    return VI_SUCCESS;
}

// The flags are cleared before the transmit, so even when it fails the next transfer addresses the
// device again.
ViStatus LmxInstrSesn::UnaddressDevice() {
    toListen_ = false;
    toTalk_ = false;
    return backend_.Transmit("UNT UNL");
}

ViStatus LmxInstrSesn::Terminate(ViUInt16, ViJobId) {
    return VI_ERROR_NIMPL_OPER;
}

ViStatus LmxInstrSesn::Write(ViConstBuf buf, ViUInt32 count, ViPUInt32 retCount) {
    if (retCount)
        *retCount = 0;
    if (!buf && count > 0)
        return VI_ERROR_USER_BUF;
    // No data is no message: the bus is left alone.
    if (count == 0)
        return VI_SUCCESS;
    // Kept outside the lambda so that the caller learns how many bytes went out even when the
    // operation fails part way.
    ViUInt32 sent = 0;
    const ViStatus status = backend_.OnBoard(Use(), [&]() -> ViStatus {
        if (const ViStatus addressed = AddressIfNeeded(Direction::Listen); addressed < 0)
            return addressed;
        if (const ViStatus sending =
                backend_.SendData(buf, count, Flag(VI_ATTR_SEND_END_EN), &sent);
            sending < 0) {
            return sending;
        }
        // A failure to unaddress becomes the result of the write, although the data has gone out
        // and is counted in sent.
        return Flag(VI_ATTR_GPIB_UNADDR_EN) ? UnaddressDevice() : VI_SUCCESS;
    });
    if (retCount)
        *retCount = sent;
    return status;
}

ViStatus LmxInstrSesn::Read(ViBuf buf, ViUInt32 count, ViPUInt32 retCount) {
    if (retCount)
        *retCount = 0;
    if (!buf && count > 0)
        return VI_ERROR_USER_BUF;
    std::uint32_t length = 0;
    const ViStatus status = backend_.OnBoard(Use(), [&]() -> ViStatus {
        if (const ViStatus addressed = AddressIfNeeded(Direction::Talk); addressed < 0)
            return addressed;
        std::int32_t driver = 0;
        // With the termination character enabled, receive ends the read at the input end-of-string
        // character, which Use() takes from VI_ATTR_TERMCHAR. Otherwise rarray reads raw bytes.
        if (Flag(VI_ATTR_TERMCHAR_EN)) {
            backend_.Fn().receive(reinterpret_cast<char*>(buf), count, &length, &driver);
            if (driver != 0) {
                // Only a negative mapped status ends the read; a mapped warning or success lets it
                // carry on.
                if (const ViStatus mapped = LmxBackend::MapDriverStatus(driver); mapped < 0)
                    return mapped;
            }
            // The driver keeps the termination character back; the caller sees it.
            if (length < count) {
                // For a reply of "1.0" and a count of 32, length arrives as 3, the character goes
                // into buf[3], length becomes 4 and buf[4] gets a zero. The zero is not counted,
                // and it is left out when the buffer is full.
                buf[length++] = static_cast<ViByte>(Attributes().Value(VI_ATTR_TERMCHAR));
                if (length < count)
                    buf[length] = 0;
            }
        } else {
            backend_.Fn().rarray(buf, count, &length, &driver);
            if (driver != 0 && driver != kEndBeforeCount) {
                if (const ViStatus mapped = LmxBackend::MapDriverStatus(driver); mapped < 0)
                    return mapped;
            }
        }
        return Flag(VI_ATTR_GPIB_UNADDR_EN) ? UnaddressDevice() : VI_SUCCESS;
    });
    if (retCount)
        *retCount = length;
    return status;
}

ViStatus LmxInstrSesn::AssertTrigger(ViUInt16 protocol) {
    if (protocol != VI_TRIG_PROT_DEFAULT)
        return VI_ERROR_INV_PROT;
    const std::string command = "UNT UNL REN MTA " + Addressed("LISTEN") +
                                (Flag(VI_ATTR_SEND_END_EN) ? " GET EOI" : " GET");
    return backend_.OnBoard(Use(), [&]() -> ViStatus {
        const ViStatus triggered = backend_.Transmit(command);
        // Runs whatever the trigger returned and whatever VI_ATTR_GPIB_UNADDR_EN says, because the
        // command has replaced the earlier addressing. It also clears the flags, so the next
        // transfer addresses the device again. A trigger failure takes precedence over an
        // unaddressing failure.
        const ViStatus unaddressed = UnaddressDevice();
        return triggered < 0 ? triggered : unaddressed;
    });
}

ViStatus LmxInstrSesn::ReadSTB(ViPUInt16 status) {
    if (!status)
        return VI_ERROR_USER_BUF;
    return backend_.OnBoard(Use(), [&]() -> ViStatus {
        std::uint8_t statusByte = 0;
        std::int32_t driver = 0;
        // The driver is given the device address directly, so a serial poll needs no addressing
        // command from this session. The caller's status is written only when the poll succeeds.
        backend_.Fn().spoll(DriverAddress(), &statusByte, &driver);
        if (driver != 0) {
            if (const ViStatus mapped = LmxBackend::MapDriverStatus(driver); mapped < 0)
                return mapped;
        }
        *status = statusByte;
        return VI_SUCCESS;
    });
}

ViStatus LmxInstrSesn::Clear() {
    // For a device at 5 with END enabled this is "UNT UNL REN MTA LISTEN 5 SDC EOI". SDC acts on
    // addressed listeners, hence the LISTEN before it.
    const std::string command = "UNT UNL REN MTA " + Addressed("LISTEN") + " SDC" +
                                (Flag(VI_ATTR_SEND_END_EN) ? " EOI" : "");
    return backend_.OnBoard(Use(), [&]() -> ViStatus {
        if (const ViStatus cleared = backend_.Transmit(command); cleared < 0)
            return cleared;
        UnaddressDevice();  // the clear is done whatever unaddressing reports
        return VI_SUCCESS;
    });
}

ViStatus LmxInstrSesn::GpibControlREN(ViUInt16 mode) {
    std::string command;
    // The command is chosen before OnBoard is entered, so an unknown mode is refused without
    // taking the lock or touching the board.
    switch (mode) {
        case VI_GPIB_REN_DEASSERT:
        case VI_GPIB_REN_DEASSERT_GTL:
            command = "GTL";
            break;
        case VI_GPIB_REN_ASSERT:
            command = "REN";
            break;
        case VI_GPIB_REN_ASSERT_ADDRESS:
            command = "MTA " + Addressed("LISTEN") + " REN";
            break;
        case VI_GPIB_REN_ASSERT_LLO:
            command = "LLO";
            break;
        case VI_GPIB_REN_ASSERT_ADDRESS_LLO:
            command = "UNL UNT MTA " + Addressed("LISTEN") + " LLO";
            break;
        case VI_GPIB_REN_ADDRESS_GTL:
            command = "UNL UNT MTA " + Addressed("LISTEN") + " GTL";
            break;
        default:
            return VI_ERROR_INV_MODE;
    }
    return backend_.OnBoard(Use(), [&] { return backend_.Transmit(command); });
}

}  // namespace lmx
