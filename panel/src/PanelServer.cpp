#include "panel/PanelServer.h"

#include "com/Guid.h"
#include "panel/moduleInstCnfg.h"
#include "store/RegistryHelpers.h"
#include "win/Paths.h"

namespace panel {

namespace {

constexpr const char* kTypeLib = "{07818C1B-A5E2-11D4-8C0F-00A0C9050948}";

struct ClassIdentity {
    const char* name;
    const char* clsid;
    const char* iid;
};

constexpr ClassIdentity kClasses[] = {
    {"CTolvanerConfigurator", "{07818C4A-A5E2-11D4-8C0F-00A0C9050948}",
     "{07818C49-A5E2-11D4-8C0F-00A0C9050948}"},
    {"CConfigTree", "{07818C24-A5E2-11D4-8C0F-00A0C9050948}",
     "{07818C23-A5E2-11D4-8C0F-00A0C9050948}"},
    {"CConfigTreeIterator", "{07818C27-A5E2-11D4-8C0F-00A0C9050948}",
     "{07818C26-A5E2-11D4-8C0F-00A0C9050948}"},
    {"CToken", "{57ED63D8-4342-4330-854F-1F566EE6D6E8}", "{ADC5C488-427D-4DCA-ACCD-92FA6F22AC5A}"},
};

// The store library, found by an address inside it.
std::string StoreLibraryPath() {
    return com::ModulePathOf(reinterpret_cast<const void*>(&store::GetOSFolderName));
}

}  // namespace

std::vector<com::ClassRegistration> PanelClasses(bool localServer) {
    std::vector<com::ClassRegistration> classes;
    for (const ClassIdentity& c : kClasses) {
        const std::string progId = std::string("TolvanerConfigLib.") + c.name;
        com::ClassRegistration r;
        r.clsid = com::MakeGuid(c.clsid);
        r.description = progId;
        r.progId = progId;
        r.typeLib = com::MakeGuid(kTypeLib);
        r.typeLibVersion = "1.1";
        r.localServer = localServer;
        r.interfaces.push_back({com::MakeGuid(c.iid), std::string("_") + c.name});
        classes.push_back(std::move(r));
    }
    return classes;
}

com::HRESULT RegisterPanelServer() {
    const com::HRESULT program =
        com::RegisterServer(PanelClasses(true), win::ProgramFile().string());
    if (com::FAILED(program))
        return program;
    return com::RegisterServer(PanelClasses(false), StoreLibraryPath());
}

com::HRESULT UnregisterPanelServer() {
    const com::HRESULT program = com::UnregisterServer(PanelClasses(true));
    const com::HRESULT library = com::UnregisterServer(PanelClasses(false));
    return com::FAILED(program) ? program : library;
}

bool RunServerSwitches(int* exitCode) {
    const bool embedding = HasEmbeddingSwitch();
    const bool regServer = HasRegServerSwitch();
    const bool unregServer = HasUnregServerSwitch();
    int code = 0;
    if (regServer && com::FAILED(RegisterPanelServer()))
        code = 1;
    if (unregServer && com::FAILED(UnregisterPanelServer()))
        code = 1;
    if (exitCode)
        *exitCode = code;
    return embedding || regServer || unregServer;
}

}  // namespace panel
