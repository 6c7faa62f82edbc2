// cfgtool regsvr [-u] LIBRARY...: registers (or with -u unregisters) in-process servers by
// calling their DllRegisterServer / DllUnregisterServer, as regsvr32 does.
#include <cstdio>

#include "Commands.h"
#include "com/Activation.h"
#include "win/Loader.h"

namespace cfgtool {

// Loads each named library in turn, calls its register or unregister entry point and unloads it
// again. A library that fails gets a message and sets the exit code to 1, but the ones after it
// are still handled.
int RegsvrCommand(const Args& args) {
    bool unregister = false;
    std::size_t first = 0;
    // The switch counts only in first place; anywhere later "-u" is taken as a library name.
    if (!args.empty() && args[0] == "-u") {
        unregister = true;
        first = 1;
    }
    if (first >= args.size()) {
        std::fputs("usage: cfgtool regsvr [-u] LIBRARY...\n", stderr);
        return 2;
    }
    int rc = 0;
    for (std::size_t i = first; i < args.size(); ++i) {
        const std::string& name = args[i];
        win::HMODULE module = win::LoadLibrary(name);
        if (!module) {
            std::fprintf(stderr, "%s: cannot load (error %u)\n", name.c_str(), win::GetLastError());
            rc = 1;
            continue;
        }
        const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
        auto proc = win::GetProc<com::DllRegisterServerProc>(module, entry);
        // E_FAIL merely fills hr when the entry point is absent; the !proc branch comes first and
        // reports that case.
        const com::HRESULT hr = proc ? proc() : com::E_FAIL;
        if (!proc) {
            std::fprintf(stderr, "%s: no %s\n", name.c_str(), entry);
            rc = 1;
        } else if (com::FAILED(hr)) {
            std::fprintf(stderr, "%s: %s failed (0x%08X)\n", name.c_str(), entry,
                         static_cast<unsigned>(hr));
            rc = 1;
        }
        // Unloaded only after the call, since proc points into the module.
        win::FreeLibrary(module);
    }
    return rc;
}

}  // namespace cfgtool
