// The board side of the LMX passport: the driver library, which boards this process has
// initialised, and the routines every session shares (board selection, status mapping,
// probing, addressing commands and data transfer). All of it runs under the passport's lock.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "LmxDriver.h"
#include "passport/AttributeStore.h"
#include "passport/Backend.h"
#include "passport/Passport.h"

namespace lmx {

// What a session hands SelectBoard before each operation.
struct BoardUse {
    int board = 0;
    std::uint8_t dmaChannel = 0xFF;
    std::uint32_t timeout = 2000;
    std::uint8_t inputEos = 0x0A;
    std::uint8_t outputEos = 0x0A;
};

// The INI keys of GPIB<n> that say which board serves a session and its DMA use.
struct BoardSettings {
    int board = 0;
    bool useDma = false;
    std::uint8_t dmaChannel = 0xFF;
};

class LmxBackend : public passport::Backend {
  public:
    explicit LmxBackend(std::string driverLibrary) : driver_(std::move(driverLibrary)) {}

    std::unique_ptr<passport::GpibInstrSesn> NewInstrSesn() override;
    std::unique_ptr<passport::GpibIntfcSesn> NewIntfcSesn() override;
    ViStatus EnumerateDevices(std::vector<std::string>& names) override;

    static constexpr int kBoards = 4;

    // The driver's status as a VISA code; called for nonzero statuses.
    static ViStatus MapDriverStatus(std::int32_t status);

    const LmxFunctions& Fn() const { return driver_.Fn(); }

    // Loads the driver, selects the board, checks it (its index by feature 204 when asked,
    // and its presence), applies the session's settings and initialises the board once per
    // process. The driver's load failure, or VI_ERROR_RSRC_NFOUND for a board that is not
    // there.
    ViStatus PrepareBoard(const BoardUse& use, bool checkFeature);

    // Applies a session's settings to the driver before it talks to the board.
    void SelectBoard(const BoardUse& use);

    // Sends "*idn?" and reads the answer; true when one came.
    bool ProbeDevice(std::int32_t address);

    // Carries out a command-language string; the mapped status of a failure.
    ViStatus Transmit(const std::string& command);

    // Sends count bytes to the addressed listeners, the last one with END when end is set;
    // *sent is how many went out.
    ViStatus SendData(const ViByte* data, ViUInt32 count, bool end, ViUInt32* sent);

    // Runs an operation under the passport's lock with the board selected for the session.
    template <typename F>
    ViStatus OnBoard(const BoardUse& use, F&& operation) {
        passport::Passport* passport = passport::Passport::Current();
        if (!passport)
            return VI_ERROR_SYSTEM_ERROR;
        passport::PassportLock::Held held(passport->Lock());
        if (held.Failed())
            return VI_ERROR_SYSTEM_ERROR;
        if (!driver_.Loaded())
            return VI_ERROR_SYSTEM_ERROR;
        SelectBoard(use);
        return operation();
    }

    // The board index and DMA keys of interface n, each with the given value as default.
    static BoardSettings ReadBoardSettings(const passport::PassportCfg& cfg, int n,
                                           BoardSettings current, const char* useDmaKey,
                                           const char* dmaChanKey);
    // The time-out and termination keys of a settings section into a session's attributes,
    // each with the attribute's value as default.
    static void ReadIoSettings(const passport::PassportCfg& cfg, const std::string& section,
                               passport::AttributeStore& attributes);

  private:
    void InitialiseOnce(int board);
    // The configured interface whose "LmxBrdIndex" names the board, or -1.
    static int BoardToInterface(const passport::PassportCfg& cfg, int board);

    LmxDriver driver_;
    std::array<bool, kBoards> initialised_{};
};

}  // namespace lmx
