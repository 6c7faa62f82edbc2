// What TNFixer.dll exports, by name and by ordinal.
#include <memory>

#include "DependencyFixer.h"
#include "FileDigest.h"
#include "Reinstaller.h"
#include "VersionResource.h"
#include "com/ServerExports.h"

namespace {

// The list is built on the first call and lives until the process ends, so the returned reference
// stays valid. The factory creates each Reinstaller through make_shared because the object later
// looks up its own owner with weak_from_this, which finds nothing without a shared_ptr.
const std::vector<com::ServedClass>& Served() {
    static const std::vector<com::ServedClass> classes = [] {
        com::ClassRegistration r;
        r.clsid = fixer::CLSID_Reinstaller;
        r.description = "Reinstaller Class";
        r.progId = "TNFixer.Reinstaller.1";
        r.versionIndependentProgId = "TNFixer.Reinstaller";
        r.threadingModel = "Apartment";
        r.typeLib = fixer::LIBID_TNFIXERLib;
        r.typeLibHelp = "TNFixer 1.0 Type Library";
        r.programmable = true;
        r.interfaces = {{fixer::IID_IReinstaller, "IReinstaller Interface"}};
        return std::vector<com::ServedClass>{
            {r, [] { return std::make_shared<fixer::Reinstaller>(); }}};
    }();
    return classes;
}

}  // namespace

// The second argument is an expression over the live object count: one Reinstaller still held
// makes it false, and it turns true again when the last one is destroyed.
TVIO_COM_SERVER_EXPORTS(Served, fixer::Reinstaller::LiveObjects() == 0)

TVIO_EXPORT com::HRESULT GetMessageDigest(const char* file, char* text, win::DWORD* length) {
    return fixer::GetMessageDigest(file, text, length);
}

TVIO_EXPORT com::HRESULT FixIVIDriverDependencies(const char* prefix) {
    return fixer::FixDriverRequiredFiles(win::HKEY_LOCAL_MACHINE, fixer::kInstalledDriversKey,
                                         prefix);
}

TVIO_EXPORT com::HRESULT GetVersionResourceValue(const char* file, const char* name, char* value,
                                                 win::DWORD* length) {
    return fixer::GetVersionResourceValue(file, name, value, length);
}

// Callers may bind by number instead of name, so an export keeps its ordinal once given. A new
// export takes a number not used here.
TVIO_EXPORT_ORDINAL(1, DllCanUnloadNow);
TVIO_EXPORT_ORDINAL(2, DllGetClassObject);
TVIO_EXPORT_ORDINAL(3, DllRegisterServer);
TVIO_EXPORT_ORDINAL(4, DllUnregisterServer);
TVIO_EXPORT_ORDINAL(5, GetMessageDigest);
TVIO_EXPORT_ORDINAL(6, FixIVIDriverDependencies);
TVIO_EXPORT_ORDINAL(7, GetVersionResourceValue);
