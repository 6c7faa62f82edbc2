// The process-wide state of one passport library: its lock, configuration object, backend
// and the two operation tables it registers with the VISA host.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "passport/Backend.h"
#include "passport/PassportCfg.h"
#include "passport/PassportLock.h"
#include "visa/PassportInterface.h"
#include "win/Dll.h"

namespace passport {

// What sets one passport's copy of the framework apart from another's.
struct PassportTraits {
    // Names the lock, the tables and the INI file "<folder>\<name>\<name>.ini".
    std::string name{};
    // The GPIB<n> key whose presence makes an alias's interface this passport's.
    std::string aliasInterfaceKey = "LmxBrdIndex";
    // The device table also registers viEnableEvent and viDisableEvent.
    bool instrTableHasEvents = false;
    // The board table also registers viReadSTB and viClear.
    bool intfcTableHasStbAndClear = false;
    // The device find writes the number of names it listed.
    bool instrFindWritesCount = true;
    // A board session's attribute lookup knows no name.
    bool intfcLookupKnowsNothing = false;
    // The secondary address of a device name that gives none (0, or VI_NO_SEC_ADDR).
    ViUInt16 absentSecondary = 0;
    // Device sessions: VI_ATTR_SUPPRESS_END_EN and VI_ATTR_TRIG_ID are read-only, and
    // VI_ATTR_DMA_ALLOW_EN and VI_ATTR_IO_PROT are not supported.
    bool instrAttributesRestricted = false;
    // Close takes the lock and gives it back at once, then forgets the record outside it.
    bool closeOutsideLock = false;
};

using BackendFactory = std::function<std::unique_ptr<Backend>()>;

class Passport {
  public:
    // The passport library's DllMain: process attach builds the passport, refusing
    // (FALSE) when the lock, the configuration object or a table cannot be made; detach
    // destroys it and tells the host.
    static win::BOOL DllMain(void* instance, win::DWORD reason, const PassportTraits& traits,
                             const BackendFactory& makeBackend);

    // The attached passport of this library, or null.
    static Passport* Current();

    const PassportTraits& Traits() const { return traits_; }
    const PassportCfg& Cfg() const { return *cfg_; }
    PassportLock& Lock() { return lock_; }
    Backend& Board() { return *backend_; }
    PpTable InstrTable() const { return instrTable_; }
    PpTable IntfcTable() const { return intfcTable_; }

    std::string LockName() const { return traits_.name + ".PassportLock"; }
    std::string InstrTableName() const { return traits_.name + ".GpibInstrSesn"; }
    std::string IntfcTableName() const { return traits_.name + ".GpibIntfcSesn"; }

  private:
    explicit Passport(const PassportTraits& traits) : traits_(traits) {}
    bool Attach(void* instance, const BackendFactory& makeBackend);
    ViStatus RegisterInstrTable();
    ViStatus RegisterIntfcTable();

    PassportTraits traits_;
    void* module_ = nullptr;
    PassportLock lock_;
    std::unique_ptr<PassportCfg> cfg_;
    std::unique_ptr<Backend> backend_;
    PpTable instrTable_ = 0;
    PpTable intfcTable_ = 0;
};

}  // namespace passport
