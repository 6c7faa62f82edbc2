// The INES board driver: IE488F3W and its helper IE488H3W, loaded on the first call and
// bound by ordinal, then kept loaded for the life of the process.
//
// Driver addresses: 7 is the board itself, 700 + n the device at primary address n; a
// secondary address is passed on its own, 0xFFFF meaning none. Every call answers the
// driver's 16-bit status, 0 meaning success.
#pragma once

#include <cstdint>
#include <string>

#include "visa/VisaTypes.h"
#include "win/Loader.h"

namespace passport::ines {

// The names the driver libraries are loaded by.
struct DriverLibraries {
    std::string main = "IE488F3W";
    std::string helper = "IE488H3W";
};

class InesDriver {
  public:
    using Status = std::int16_t;

    static constexpr ViUInt16 kBoard = 7;
    static constexpr ViUInt16 kNoSecondary = 0xFFFF;
    // What a call answers while the libraries are not loaded.
    static constexpr Status kNotLoaded = -1;

    explicit InesDriver(DriverLibraries libraries = {});

    static ViUInt16 DeviceAddress(ViUInt16 primary) { return static_cast<ViUInt16>(700 + primary); }

    // Loads both libraries and binds their ordinals, unless that was done already: VI_SUCCESS,
    // VI_ERROR_LIBRARY_NFOUND when a library is missing, VI_ERROR_SYSTEM_ERROR when one
    // cannot be loaded otherwise or lacks an ordinal. A failed load is tried again next time.
    ViStatus Load();
    bool Loaded() const { return bound_; }

    // IE488H3W 4: preparation before the board is initialised.
    Status Prepare(ViUInt16 mode);
    // 9: initialise the board at the I/O base with its own GPIB address.
    Status Initialise(ViUInt16 io, ViUInt16 ownAddress);
    // 26: time-out (ms), read termination and END code for a driver address.
    Status Settings(ViUInt16 address, ViUInt16 timeout, ViUInt16 readTermination, ViUInt16 endCode);
    // 17 and 7: count is in, the bytes to send or the most to take; out, the bytes moved.
    Status Output(ViUInt16 address, ViUInt16 secondary, const char* data, ViUInt16* count);
    Status Enter(ViUInt16 address, ViUInt16 secondary, char* buffer, ViUInt16* count);
    Status Trigger(ViUInt16 address);                           // 31
    Status SerialPoll(ViUInt16 address, ViUInt16* statusByte);  // 28
    Status DeviceClear(ViUInt16 address);                       // 3
    Status Remote(ViUInt16 address);                            // 24
    Status LocalLockout();                                      // 11
    Status GoToLocal(ViUInt16 address);                         // 12
    Status Talker(ViUInt16 address, ViUInt16 secondary);        // 30
    Status Listener(ViUInt16 address, ViUInt16 secondary);      // 10
    Status Unlisten();                                          // 34
    Status Untalk();                                            // 32
    Status Command(const char* bytes);                          // 15, zero-terminated
    Status PassControl(ViUInt16 address);                       // 18

  private:
    using Word = ViUInt16;
    struct Entries {
        Status (*prepare)(Word) = nullptr;
        Status (*initialise)(Word, Word, Word, Word) = nullptr;
        Status (*settings)(Word, Word, Word, Word) = nullptr;
        Status (*output)(Word, Word, const char*, Word*) = nullptr;
        Status (*enter)(Word, Word, char*, Word*) = nullptr;
        Status (*trigger)(Word) = nullptr;
        Status (*serialPoll)(Word, Word*) = nullptr;
        Status (*deviceClear)(Word) = nullptr;
        Status (*remote)(Word) = nullptr;
        Status (*localLockout)() = nullptr;
        Status (*goToLocal)(Word) = nullptr;
        Status (*talker)(Word, Word) = nullptr;
        Status (*listener)(Word, Word) = nullptr;
        Status (*unlisten)() = nullptr;
        Status (*untalk)() = nullptr;
        Status (*command)(const char*) = nullptr;
        Status (*passControl)(Word) = nullptr;
    };
    bool Bind(Entries& entries) const;

    DriverLibraries libraries_;
    win::HMODULE main_ = nullptr;
    win::HMODULE helper_ = nullptr;
    bool bound_ = false;
    Entries entries_;
};

}  // namespace passport::ines
