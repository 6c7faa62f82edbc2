#include "panel/PanelServer.h"

#include "help/HelpEngines.h"
#include "panel/moduleInstCnfg.h"
#include "store/RegistryHelpers.h"
#include "store/TolvanerConfigLib.h"
#include "win/Paths.h"

namespace panel {

namespace {

// The store library, found by an address inside it.
std::string StoreLibraryPath() {
    return com::ModulePathOf(reinterpret_cast<const void*>(&store::GetOSFolderName));
}

}  // namespace

std::vector<com::ClassRegistration> PanelClasses(bool localServer) {
    std::vector<com::ClassRegistration> classes = store::TolvanerConfigLibClasses();
    for (com::ClassRegistration& c : classes)
        c.localServer = localServer;
    return classes;
}

com::HRESULT RegisterPanelServer() {
    const com::HRESULT program =
        com::RegisterServer(PanelClasses(true), win::ProgramFile().string());
    if (com::FAILED(program))
        return program;
    const com::HRESULT library = com::RegisterServer(PanelClasses(false), StoreLibraryPath());
    if (com::FAILED(library))
        return library;
    // The panel's online help needs HTML Help and the viewer control of its instructions.
    // Other programs may use them too: unregistering the panel leaves them.
    return help::RegisterHelpSystem() ? com::S_OK : com::SELFREG_E_CLASS;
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
