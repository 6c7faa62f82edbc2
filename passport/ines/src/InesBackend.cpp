/*
 * Drives the one INES board for both kinds of session: initialises it, looks for devices that
 * answer, moves data and turns driver statuses into VISA codes. The board must be initialised
 * first, which also loads the driver; then come a session's settings, then transfers. Output and
 * Enter use the board's own driver address, so talker and listeners must be addressed beforehand,
 * while the probe names the device in each call. These functions do not take the passport's lock,
 * so callers must hold it around anything that reaches the board or its initialised flag.
 */
#include "InesBackend.h"

#include <algorithm>

#include "InesInstrSesn.h"
#include "InesIntfcSesn.h"

namespace passport::ines {

namespace {

constexpr ViUInt16 kPrepareMode = 99;
constexpr ViUInt16 kEndOnly = 900;
constexpr ViUInt16 kTerminationBase = 9000;
constexpr ViUInt16 kNoEnd = 0;
constexpr ViInt32 kLastAddress = 30;
// Settings of the probe during a find: 500 ms, reads end at a line feed.
constexpr ViUInt16 kFindTimeout = 500;
// The character is added to the base, so a line feed (10) gives 9010.
constexpr ViUInt16 kFindTermination = kTerminationBase + '\n';
constexpr ViUInt32 kFindDelay = 10;
constexpr ViUInt32 kProbeDelay = 5;
constexpr ViUInt16 kProbeAnswer = 255;

}  // namespace

InesBackend::InesBackend(DriverLibraries libraries) : driver_(std::move(libraries)) {}

std::unique_ptr<GpibInstrSesn> InesBackend::NewInstrSesn() {
    return std::make_unique<InesInstrSesn>(*this);
}

std::unique_ptr<GpibIntfcSesn> InesBackend::NewIntfcSesn() {
    return std::make_unique<InesIntfcSesn>(*this);
}

// Statuses 30 apart share an error class: 36 leaves 6 and answers VI_ERROR_TMO, just as 6 does.
// Call this only for a known failure, since 0 falls to the default and would answer
// VI_ERROR_SYSTEM_ERROR.
ViStatus InesBackend::MapDriverStatus(int status) {
    // The remainder keeps the sign of the status: negative statuses fall to the default.
    switch (status % 30) {
        case 1:
        case 2:
        case 5:
            return VI_ERROR_NLISTENERS;
        case 3:
        case 14:
        case 15:
        case 16:
            return VI_ERROR_INV_PARAMETER;
        case 4:
            return VI_ERROR_RSRC_NFOUND;
        case 6:
            return VI_ERROR_TMO;
        case 7:
        case 8:
            return VI_ERROR_NCIC;
        case 9:
            return VI_ERROR_NSYS_CNTLR;
        case 10:
        case 11:
        case 12:
        case 13:
            return VI_ERROR_BERR;
        default:
            return VI_ERROR_SYSTEM_ERROR;
    }
}

void InesBackend::ReadSessionSettings(const PassportCfg& cfg, const std::string& section,
                                      AttributeStore& a) {
    a.Value(VI_ATTR_TMO_VALUE,
            static_cast<ViUInt32>(
                cfg.ReadIniLong(section, "tmo", static_cast<ViInt32>(a.Value(VI_ATTR_TMO_VALUE)))));
    const ViInt16 eos =
        cfg.ReadIniShort(section, "eos", static_cast<ViInt16>(a.Value(VI_ATTR_TERMCHAR)));
    // Keeping the low byte holds the code built by ReadTermination between 9000 and 9255: a key of
    // 266 becomes 10, and -1 becomes 255.
    a.Value(VI_ATTR_TERMCHAR, static_cast<ViUInt32>(eos) & 0xFF);
    a.Value(VI_ATTR_TERMCHAR_EN, cfg.ReadIniBool(section, "reos", a.Value(VI_ATTR_TERMCHAR_EN)));
    a.Value(VI_ATTR_SEND_END_EN, cfg.ReadIniBool(section, "eot", a.Value(VI_ATTR_SEND_END_EN)));
}

ViUInt16 InesBackend::DriverTimeout(const AttributeStore& settings) {
    // The cap must come before the cast: 70000 ms becomes 65535, where the cast alone would wrap
    // to 4464.
    return static_cast<ViUInt16>(std::min(settings.Value(VI_ATTR_TMO_VALUE), kMaxTransfer));
}

ViUInt16 InesBackend::ReadTermination(const AttributeStore& settings) {
    return settings.Value(VI_ATTR_TERMCHAR_EN)
               ? static_cast<ViUInt16>(kTerminationBase + settings.Value(VI_ATTR_TERMCHAR))
               : kEndOnly;
}

ViUInt16 InesBackend::EndCode(const AttributeStore& settings) {
    return settings.Value(VI_ATTR_SEND_END_EN) ? kEndOnly : kNoEnd;
}

ViStatus InesBackend::InitialiseBoardOnce(ViUInt16 ownAddress) {
    // Until Load succeeds the driver's entries are unbound, so it has to precede Prepare and
    // Initialise. Once bound it returns at once.
    if (const ViStatus loaded = driver_.Load(); loaded < 0)
        return loaded;
    if (boardInitialised_)
        return VI_SUCCESS;
    driver_.Prepare(kPrepareMode);
    if (driver_.Initialise(0, ownAddress) != 0)
        return VI_ERROR_RSRC_NFOUND;
    // Set only after the board accepted, so a failed attempt is repeated on the next call. While
    // it is set, the own address passed in is ignored.
    boardInitialised_ = true;
    return VI_SUCCESS;
}

bool InesBackend::ProbeDevice(ViUInt16 primary, ViUInt16 secondary) {
    const ViUInt16 address = InesDriver::DeviceAddress(primary);
    static constexpr char kQuery[] = "*idn?";
    // The terminating zero is not sent: the array holds 6 characters, the count is 5.
    ViUInt16 count = sizeof kQuery - 1;
    // Only the error class of the output counts: 30 or 60 still go on to the answer.
    if (driver_.Output(address, secondary, kQuery, &count) % 30 != 0)
        return false;
    PpDelay(kProbeDelay);
    // One character longer than Enter may fill, so the text stays terminated. It is not examined;
    // Enter's status alone decides.
    char answer[kProbeAnswer + 1] = {};
    count = kProbeAnswer;
    return driver_.Enter(address, secondary, answer, &count) == 0;
}

ViStatus InesBackend::EnumerateDevices(std::vector<std::string>& names) {
    const Passport* passport = Passport::Current();
    if (!passport)
        return VI_ERROR_SYSTEM_ERROR;
    const PassportCfg& cfg = passport->Cfg();
    const auto n = cfg.FirstConfiguredInterface();
    if (!n)
        return VI_ERROR_RSRC_NFOUND;
    // The board takes the address it is configured with, as an open would give it; a
    // board this process initialised already is left as it is.
    const auto own = static_cast<ViUInt16>(
        cfg.ReadIniShort(PassportCfg::InterfaceSection(*n), "MyAddress", kDefaultOwnAddress));
    if (InitialiseBoardOnce(own) < 0)
        return VI_ERROR_RSRC_NFOUND;
    for (ViInt32 k = 0; k <= kLastAddress; ++k) {
        const auto primary = static_cast<ViUInt16>(k);
        // Settings belong to a driver address, so each of 700 to 730 gets them before its probe. A
        // refusal here ends the whole search, whereas a silent device is merely left out.
        if (driver_.Settings(InesDriver::DeviceAddress(primary), kFindTimeout, kFindTermination,
                             kEndOnly) != 0) {
            return VI_ERROR_RSRC_NFOUND;
        }
        PpDelay(kFindDelay);
        if (ProbeDevice(primary, InesDriver::kNoSecondary)) {
            names.push_back("GPIB" + std::to_string(*n) + "::" + std::to_string(k) + "::INSTR");
        }
    }
    return names.empty() ? VI_ERROR_RSRC_NFOUND : VI_SUCCESS;
}

ViStatus InesBackend::ApplySettings(ViUInt16 address, const AttributeStore& settings) {
    const InesDriver::Status status = driver_.Settings(
        address, DriverTimeout(settings), ReadTermination(settings), EndCode(settings));
    return status == 0 ? VI_SUCCESS : MapDriverStatus(status);
}

ViStatus InesBackend::Output(const AttributeStore& settings, ViConstBuf data, ViUInt32 count,
                             ViUInt32* sent) {
    *sent = 0;
    const auto* bytes = reinterpret_cast<const char*>(data);
    // With END on, the pieces before the last go without it: the board's END code is off
    // for them and on again for the last piece, or after a piece that failed.
    const bool split = count > kMaxTransfer && EndCode(settings) != kNoEnd;
    const auto endCode = [&](ViUInt16 code) {
        return driver_.Settings(InesDriver::kBoard, DriverTimeout(settings),
                                ReadTermination(settings), code);
    };
    if (split) {
        if (const auto status = endCode(kNoEnd); status != 0)
            return MapDriverStatus(status);
    }
    ViUInt32 done = 0;
    // The body runs once even for a count of 0, so an empty output still reaches the driver.
    do {
        const ViUInt32 piece = std::min(count - done, kMaxTransfer);
        const bool last = done + piece == count;
        if (split && last) {
            if (const auto status = endCode(kEndOnly); status != 0)
                return MapDriverStatus(status);
        }
        // Goes in as the bytes to send and comes back as the bytes moved. It is added to the total
        // before the status is tested, so a failed piece's bytes are reported too.
        auto n = static_cast<ViUInt16>(piece);
        const InesDriver::Status status = driver_.Output(
            InesDriver::kBoard, InesDriver::kNoSecondary, bytes ? bytes + done : bytes, &n);
        *sent += n;
        if (status != 0) {
            // The status of this call is dropped so that the caller gets the transfer's own error.
            if (split && !last)
                endCode(kEndOnly);
            return MapDriverStatus(status);
        }
        done += piece;
    } while (done < count);
    return VI_SUCCESS;
}

ViStatus InesBackend::Enter(ViBuf buffer, ViUInt32 count, ViUInt32* received) {
    // The request is capped before the cast, because 65536 cast to 16 bits would ask for 0 bytes.
    auto n = static_cast<ViUInt16>(std::min(count, kMaxTransfer));
    const InesDriver::Status status = driver_.Enter(InesDriver::kBoard, InesDriver::kNoSecondary,
                                                    reinterpret_cast<char*>(buffer), &n);
    *received = n;
    // Must be tested before the mapping: 223 leaves 13, which would answer VI_ERROR_BERR for a
    // read that simply has more to come.
    if (status == kMaximumReached)
        return VI_SUCCESS_MAX_CNT;
    return status == 0 ? VI_SUCCESS : MapDriverStatus(status);
}

}  // namespace passport::ines
