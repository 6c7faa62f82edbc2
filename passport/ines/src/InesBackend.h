// The INES board backend: the one INES board (driver address 7) behind the passport, its
// process-wide initialised flag, the probe and enumeration of devices, the transfers both
// session classes share and the mapping of driver statuses to VISA codes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "InesDriver.h"
#include "passport/AttributeStore.h"
#include "passport/Backend.h"
#include "passport/Passport.h"

namespace passport::ines {

class InesBackend : public Backend {
  public:
    explicit InesBackend(DriverLibraries libraries = {});

    std::unique_ptr<GpibInstrSesn> NewInstrSesn() override;
    std::unique_ptr<GpibIntfcSesn> NewIntfcSesn() override;
    // Initialises the board once per process with the first configured interface's own
    // address, then probes every address 0 to 30 on it.
    ViStatus EnumerateDevices(std::vector<std::string>& names) override;

    InesDriver& Driver() { return driver_; }

    // Whether this process has initialised the board; read and written under the lock.
    bool BoardInitialised() const { return boardInitialised_; }
    void BoardInitialised(bool initialised) { boardInitialised_ = initialised; }

    // Loads the driver and, unless the board is initialised already, prepares the driver
    // and initialises the board with its own address. The load's failure, or
    // VI_ERROR_RSRC_NFOUND when the board refuses.
    ViStatus InitialiseBoardOnce(ViUInt16 ownAddress);

    // Whether a device answers "*idn?" at the primary (and secondary) address.
    bool ProbeDevice(ViUInt16 primary, ViUInt16 secondary);

    // Passes a session's time-out, read termination and END setting for one driver address.
    ViStatus ApplySettings(ViUInt16 address, const AttributeStore& settings);
    // Sends count bytes to the addressed listeners, in pieces the driver's 16-bit count can
    // hold, END (when the session sends it) with the last byte only.
    ViStatus Output(const AttributeStore& settings, ViConstBuf data, ViUInt32 count,
                    ViUInt32* sent);
    // Takes at most as much as the driver's 16-bit count can hold from the addressed
    // talker; VI_SUCCESS_MAX_CNT when the message goes on past what was taken.
    ViStatus Enter(ViBuf buffer, ViUInt32 count, ViUInt32* received);

    // The VISA status of a nonzero driver status, by its error class (status modulo 30).
    static ViStatus MapDriverStatus(int status);

    // Runs a board operation under the passport's lock; a failed wait answers
    // VI_ERROR_SYSTEM_ERROR and runs nothing.
    template <typename F>
    static ViStatus UnderLock(F&& operation) {
        Passport* passport = Passport::Current();
        if (!passport)
            return VI_ERROR_SYSTEM_ERROR;
        PassportLock::Held held(passport->Lock());
        if (held.Failed())
            return VI_ERROR_SYSTEM_ERROR;
        return operation();
    }

    // Reads the settings keys both session classes have ("tmo", "eos", "reos", "eot") from a
    // section, each with the session's current value as its default.
    static void ReadSessionSettings(const PassportCfg& cfg, const std::string& section,
                                    AttributeStore& settings);
    // The driver's 16-bit time-out of a session: VI_ATTR_TMO_VALUE, at most 65535 ms.
    static ViUInt16 DriverTimeout(const AttributeStore& settings);
    // 9000 + VI_ATTR_TERMCHAR with VI_ATTR_TERMCHAR_EN on, else 900 (END only).
    static ViUInt16 ReadTermination(const AttributeStore& settings);
    // 900 (END with the last byte) with VI_ATTR_SEND_END_EN on, else 0.
    static ViUInt16 EndCode(const AttributeStore& settings);

    // The own address a board takes when its GPIB<n> section gives none.
    static constexpr ViInt16 kDefaultOwnAddress = 21;
    // The driver's most bytes in one transfer.
    static constexpr ViUInt32 kMaxTransfer = 0xFFFF;
    // Enter: the maximum was reached before the message ended.
    static constexpr InesDriver::Status kMaximumReached = 223;

  private:
    InesDriver driver_;
    bool boardInitialised_ = false;
};

}  // namespace passport::ines
