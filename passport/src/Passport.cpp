/*
 * Creates and destroys the library's single passport as the DLL is loaded and unloaded, and
 * registers its operations with the host. On attach it creates the lock, locates the settings
 * file, builds the backend and fills one operation table for devices and one for interfaces; a
 * failure in these steps makes the load fail. Sessions and entries reach the shared lock, settings
 * and backend through Passport::Current(), which is null outside the attached period.
 */
#include "passport/Passport.h"

#include <new>

#include "Entries.h"

namespace passport {

namespace {

// One passport per library: the framework is linked into each passport on its own.
Passport* current = nullptr;

// PpFrameworkFolder is given no length, so the folder and its terminating zero must fit in this
// size.
constexpr std::size_t kFolderBuffer = 1000;

// The entries have different signatures but a table holds one pointer type. The cast removes the
// compiler's check, so each operation name must be paired with a function of the signature the
// host calls.
PpEntry AsEntry(auto function) {
    return reinterpret_cast<PpEntry>(function);
}

}  // namespace

Passport* Passport::Current() {
    return current;
}

win::BOOL Passport::DllMain(void* instance, win::DWORD reason, const PassportTraits& traits,
                            const BackendFactory& makeBackend) {
    if (reason == win::DLL_PROCESS_ATTACH) {
        // A repeated attach keeps the existing passport and reports success.
        if (current)
            return win::TRUE;
        Passport* passport = new (std::nothrow) Passport(traits);
        if (!passport)
            return win::FALSE;
        // Published before Attach, so code that runs during it can already use Current(). On
        // failure the pointer is cleared before the object is deleted.
        current = passport;
        if (!passport->Attach(instance, makeBackend)) {
            current = nullptr;
            delete passport;
            return win::FALSE;
        }
        return win::TRUE;
    }
    if (reason == win::DLL_PROCESS_DETACH) {
        // Deleting a null pointer does nothing, so a detach without a passport is fine. PpUnload
        // runs after the passport is gone.
        delete current;
        current = nullptr;
        PpUnload(instance);
    }
    return win::TRUE;
}

// Builds the passport in order: lock, settings, backend, tables. Registration comes last, so the
// host gets no entries for a passport whose backend could not be made.
bool Passport::Attach(void* instance, const BackendFactory& makeBackend) {
    module_ = instance;
    if (lock_.Create(LockName()) < 0)
        return false;
    try {
        ViChar folder[kFolderBuffer] = {};
        PpFrameworkFolder(folder);
        // For a folder C:\F and the name P the file is C:\F\P\P.ini.
        cfg_ = std::make_unique<PassportCfg>(std::string(folder) + "\\" + traits_.name + "\\" +
                                             traits_.name + ".ini");
        backend_ = makeBackend();
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The factory may also report failure by returning null.
    if (!backend_)
        return false;
    // The interface table is not attempted when the device table fails.
    return RegisterInstrTable() >= 0 && RegisterIntfcTable() >= 0;
}

ViStatus Passport::RegisterInstrTable() {
    using namespace entries;
    // Fills instrTable_, which the add helper below relies on, so an error must return before the
    // first registration.
    const ViStatus status =
        PpCreateOpTable(InstrTableName().c_str(), PP_TABLE_VERSION, 0, &instrTable_);
    if (status < 0)
        return status;
    const auto add = [this](const char* operation, PpEntry entry) {
        PpRegisterOp(instrTable_, operation, entry);
    };
    add("viFindRsrc", AsEntry(instrFindRsrc));
    add("viParseRsrc", AsEntry(instrParseRsrc));
    add("viOpen", AsEntry(instrOpen));
    add("viClose", AsEntry(sesnClose));
    add("viGetAttribute", AsEntry(sesnGetAttribute));
    add("viSetAttribute", AsEntry(sesnSetAttribute));
    add("viTerminate", AsEntry(sesnTerminate));
    // Without this trait the table simply has no event operations.
    if (traits_.instrTableHasEvents) {
        add("viEnableEvent", AsEntry(sesnEnableEvent));
        add("viDisableEvent", AsEntry(sesnDisableEvent));
    }
    add("viWrite", AsEntry(sesnWrite));
    add("viRead", AsEntry(sesnRead));
    add("viAssertTrigger", AsEntry(sesnAssertTrigger));
    add("viReadSTB", AsEntry(sesnReadSTB));
    add("viClear", AsEntry(sesnClear));
    add("viGpibControlREN", AsEntry(sesnGpibControlREN));
    return status;
}

ViStatus Passport::RegisterIntfcTable() {
    using namespace entries;
    const ViStatus status =
        PpCreateOpTable(IntfcTableName().c_str(), PP_TABLE_VERSION, 0, &intfcTable_);
    if (status < 0)
        return status;
    const auto add = [this](const char* operation, PpEntry entry) {
        PpRegisterOp(intfcTable_, operation, entry);
    };
    add("viFindRsrc", AsEntry(intfcFindRsrc));
    add("viParseRsrc", AsEntry(intfcParseRsrc));
    add("viOpen", AsEntry(intfcOpen));
    add("viClose", AsEntry(sesnClose));
    add("viGetAttribute", AsEntry(sesnGetAttribute));
    add("viSetAttribute", AsEntry(sesnSetAttribute));
    add("viTerminate", AsEntry(sesnTerminate));
    add("viEnableEvent", AsEntry(sesnEnableEvent));
    add("viDisableEvent", AsEntry(sesnDisableEvent));
    add("viWrite", AsEntry(sesnWrite));
    add("viRead", AsEntry(sesnRead));
    add("viAssertTrigger", AsEntry(sesnAssertTrigger));
    // Status byte and clear are optional for boards, while the device table always has them.
    if (traits_.intfcTableHasStbAndClear) {
        add("viReadSTB", AsEntry(sesnReadSTB));
        add("viClear", AsEntry(sesnClear));
    }
    add("viGpibControlREN", AsEntry(sesnGpibControlREN));
    // These four operations act on the bus as a whole or on its control, and the device table does
    // not offer them.
    add("viGpibControlATN", AsEntry(sesnGpibControlATN));
    add("viGpibSendIFC", AsEntry(sesnGpibSendIFC));
    add("viGpibCommand", AsEntry(sesnGpibCommand));
    add("viGpibPassControl", AsEntry(sesnGpibPassControl));
    return status;
}

}  // namespace passport
