/*
 * Drives the LMX boards through the functions of their driver library, on behalf of the device and
 * board sessions it creates. The driver works on one selected board at a time, so every path
 * selects the board before it configures, initialises or queries it. PrepareBoard loads the
 * library, checks the board, applies the settings and initialises it on first use; Transmit and
 * SendData then move commands and data. EnumerateDevices walks all boards itself and probes each
 * address. The initialised flags are shared by both paths, so a find and a later open do not
 * initialise a board twice.
 */
#include "LmxBackend.h"

#include "LmxInstrSesn.h"
#include "LmxIntfcSesn.h"
#include "passport/PassportCfg.h"

namespace lmx {

namespace {

constexpr std::int32_t kFeatureBoardIndex = 204;
constexpr std::int32_t kOwnAddress = 0;
constexpr std::int32_t kTimeout = 8;
constexpr std::uint32_t kUpToZeroByte = 0xFFFF;
constexpr int kMaxAddress = 30;

// The settings a find probes with: no DMA, one second, line feed both ways.
constexpr BoardUse kProbeUse{.board = 0, .dmaChannel = 0xFF, .timeout = 1000};

}  // namespace

std::unique_ptr<passport::GpibInstrSesn> LmxBackend::NewInstrSesn() {
    return std::make_unique<LmxInstrSesn>(*this);
}

std::unique_ptr<passport::GpibIntfcSesn> LmxBackend::NewIntfcSesn() {
    return std::make_unique<LmxIntfcSesn>(*this);
}

// Statuses are compared as whole numbers, not as bits. One that is not listed, such as 3, comes
// back as VI_SUCCESS.
ViStatus LmxBackend::MapDriverStatus(std::int32_t status) {
    switch (status) {
        case 1:
        case 2:
            return VI_ERROR_NLISTENERS;
        case 4:
            return VI_ERROR_INV_PARAMETER;
        case 8:
            return VI_ERROR_TMO;
        case 16:
            return VI_ERROR_SYSTEM_ERROR;
        default:
            return VI_SUCCESS;
    }
}

// The board has to be selected first, because the other four calls apply to whichever board is
// current.
void LmxBackend::SelectBoard(const BoardUse& use) {
    const LmxFunctions& fn = Fn();
    fn.boardselect(use.board);
    fn.dmachannel(use.dmaChannel);
    fn.settimeout(use.timeout);
    fn.setoutputEOS(use.outputEos, 0);
    fn.setinputEOS(use.inputEos);
}

// The caller must have selected this board already, since initialize takes no board number. An
// index outside the flags is ignored, which also guards the array access.
void LmxBackend::InitialiseOnce(int board) {
    if (board < 0 || board >= kBoards || initialised_[board])
        return;
    Fn().initialize(kOwnAddress, 0);
    Fn().enable_488ex(0);
    initialised_[board] = true;
}

ViStatus LmxBackend::PrepareBoard(const BoardUse& use, bool checkFeature) {
    if (const ViStatus loaded = driver_.Load(); loaded < 0)
        return loaded;
    const LmxFunctions& fn = Fn();
    fn.boardselect(use.board);
    // The flags cover boards 0 to 3 only; the driver knows no others.
    if (use.board < 0 || use.board >= kBoards)
        return VI_ERROR_RSRC_NFOUND;
    // Feature and presence are asked of the board just selected. Both checks come before
    // SelectBoard and InitialiseOnce, so a board that is not there is neither configured nor
    // marked as initialised.
    if (checkFeature && fn.feature(kFeatureBoardIndex) != use.board)
        return VI_ERROR_RSRC_NFOUND;
    if (fn.board_present() == 0)
        return VI_ERROR_RSRC_NFOUND;
    SelectBoard(use);
    InitialiseOnce(use.board);
    return VI_SUCCESS;
}

bool LmxBackend::ProbeDevice(std::int32_t address) {
    std::int32_t status = 0;
    Fn().send(address, "*idn?", kUpToZeroByte, &status);
    // A time-out means nobody took the query, so the read is left out; it would only cost a second
    // time-out. After any other status the read decides.
    if (status == kTimeout)
        return false;
    char answer[256];
    std::uint32_t length = 0;
    Fn().enter(answer, sizeof answer - 1, &length, address, &status);
    return status == 0;
}

ViStatus LmxBackend::Transmit(const std::string& command) {
    std::int32_t status = 0;
    Fn().transmit(command.c_str(), static_cast<std::uint32_t>(command.size()), &status);
    return status != 0 ? MapDriverStatus(status) : VI_SUCCESS;
}

// With END, "*IDN?" goes out as four bytes through tarray and then "EOI 63". A single byte skips
// tarray, and a count of 0 sends nothing and succeeds. If the EOI command fails, *sent keeps count
// - 1, the part that did go out.
ViStatus LmxBackend::SendData(const ViByte* data, ViUInt32 count, bool end, ViUInt32* sent) {
    *sent = 0;
    // With END the last byte goes out as "EOI n", so it keeps all eight bits.
    const ViUInt32 plain = end && count > 0 ? count - 1 : count;
    if (plain > 0) {
        std::int32_t status = 0;
        Fn().tarray(data, plain, 0, &status);
        if (status != 0) {
            if (const ViStatus mapped = MapDriverStatus(status); mapped < 0)
                return mapped;
        }
        *sent = plain;
    }
    if (plain < count) {
        if (const ViStatus status = Transmit("EOI " + std::to_string(data[plain])); status < 0)
            return status;
        *sent = count;
    }
    return VI_SUCCESS;
}

// Each key that is missing keeps its value from current, so sections can be layered. Without DMA
// the channel is 0xFF whatever the INI file says.
BoardSettings LmxBackend::ReadBoardSettings(const passport::PassportCfg& cfg, int n,
                                            BoardSettings current, const char* useDmaKey,
                                            const char* dmaChanKey) {
    const std::string section = passport::PassportCfg::InterfaceSection(n);
    BoardSettings settings = current;
    settings.board = cfg.ReadIniShort(section, "LmxBrdIndex", static_cast<ViInt16>(current.board));
    settings.useDma = cfg.ReadIniBool(section, useDmaKey, current.useDma);
    settings.dmaChannel =
        settings.useDma
            ? static_cast<std::uint8_t>(cfg.ReadIniShort(section, dmaChanKey, current.dmaChannel))
            : 0xFF;
    return settings;
}

void LmxBackend::ReadIoSettings(const passport::PassportCfg& cfg, const std::string& section,
                                passport::AttributeStore& a) {
    // The store gives the default for each key and then takes the result. An infinite time-out,
    // 0xFFFFFFFF, passes through the signed type as -1 and is cast back to the same value.
    const auto number = [&](ViAttr id) { return static_cast<ViInt32>(a.Value(id)); };
    a.Value(VI_ATTR_TMO_VALUE,
            static_cast<ViUInt32>(cfg.ReadIniLong(section, "tmo", number(VI_ATTR_TMO_VALUE))));
    // The mask keeps the character within eight bits: eos=266 gives 10, and eos=-1 gives 255.
    a.Value(VI_ATTR_TERMCHAR, static_cast<ViUInt32>(cfg.ReadIniShort(
                                  section, "eos", static_cast<ViInt16>(number(VI_ATTR_TERMCHAR)))) &
                                  0xFF);
    a.Value(VI_ATTR_TERMCHAR_EN,
            cfg.ReadIniBool(section, "reos", a.Value(VI_ATTR_TERMCHAR_EN) != 0));
    a.Value(VI_ATTR_SEND_END_EN,
            cfg.ReadIniBool(section, "eot", a.Value(VI_ATTR_SEND_END_EN) != 0));
}

// Interface numbers and board indexes are independent: if [GPIB2] has LmxBrdIndex=0, board 0 gives
// 2. The first configured interface that names the board wins, and -1 means none does.
int LmxBackend::BoardToInterface(const passport::PassportCfg& cfg, int board) {
    for (auto n = cfg.FirstConfiguredInterface(); n; n = cfg.NextConfiguredInterface(*n)) {
        const std::string section = passport::PassportCfg::InterfaceSection(*n);
        if (cfg.ReadIniShort(section, "LmxBrdIndex", passport::PassportCfg::kAbsent) == board)
            return *n;
    }
    return -1;
}

ViStatus LmxBackend::EnumerateDevices(std::vector<std::string>& names) {
    const passport::PassportCfg& cfg = passport::Passport::Current()->Cfg();
    if (driver_.Load() < 0)
        return VI_ERROR_RSRC_NFOUND;
    const LmxFunctions& fn = Fn();
    // Board 0 is selected first, so that its initialisation reaches it and no other.
    if (!initialised_[0]) {
        fn.boardselect(0);
        InitialiseOnce(0);
    }
    if (!cfg.FirstConfiguredInterface())
        return VI_ERROR_RSRC_NFOUND;
    for (int board = 0; board < kBoards; ++board) {
        fn.boardselect(board);
        InitialiseOnce(board);
        // A board that is absent or does not report its own index is passed over, and the find
        // goes on with the next one.
        if (fn.feature(kFeatureBoardIndex) != board || fn.board_present() == 0)
            continue;
        // A board that no configured interface names has no names to be found by.
        const int n = BoardToInterface(cfg, board);
        if (n < 0)
            continue;
        BoardUse use = kProbeUse;
        use.board = board;
        SelectBoard(use);
        // All 31 primary addresses are tried. A silent one can use up the one-second time-out of
        // kProbeUse, so an almost empty bus makes for a slow find.
        for (int address = 0; address <= kMaxAddress; ++address) {
            if (ProbeDevice(address)) {
                // The name carries the interface number n and not the board index, because n is
                // what an open looks up.
                names.push_back("GPIB" + std::to_string(n) + "::" + std::to_string(address) +
                                "::INSTR");
            }
        }
    }
    // Names are appended and the whole list is tested, so the result speaks for this find only if
    // the caller passed an empty list.
    return names.empty() ? VI_ERROR_RSRC_NFOUND : VI_SUCCESS;
}

}  // namespace lmx
