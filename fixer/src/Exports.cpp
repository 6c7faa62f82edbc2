// What TNFixer.dll exports, by name and by ordinal.
#include <memory>

#include "DependencyFixer.h"
#include "FileDigest.h"
#include "Reinstaller.h"
#include "VersionResource.h"
#include "com/Activation.h"
#include "win/Dll.h"
#include "win/Registry.h"

namespace {

constexpr char kTypeLibHelp[] = "TNFixer 1.0 Type Library";

com::ClassRegistration Registration() {
    com::ClassRegistration r;
    r.clsid = fixer::CLSID_Reinstaller;
    r.description = "Reinstaller Class";
    r.progId = "TNFixer.Reinstaller.1";
    r.versionIndependentProgId = "TNFixer.Reinstaller";
    r.threadingModel = "Apartment";
    r.typeLib = fixer::LIBID_TNFIXERLib;
    r.programmable = true;
    r.interfaces = {{fixer::IID_IReinstaller, "IReinstaller Interface"}};
    return r;
}

std::string TypeLibKey() {
    return "TypeLib\\" + com::FormatGuid(fixer::LIBID_TNFIXERLib);
}

}  // namespace

TVIO_EXPORT com::HRESULT DllCanUnloadNow() {
    return fixer::Reinstaller::LiveObjects() == 0 ? com::S_OK : com::S_FALSE;
}

TVIO_EXPORT com::HRESULT DllGetClassObject(const com::CLSID& clsid, com::ClassFactoryPtr* factory) {
    if (!factory)
        return com::E_POINTER;
    factory->reset();
    if (clsid != fixer::CLSID_Reinstaller)
        return com::CLASS_E_CLASSNOTAVAILABLE;
    *factory = com::MakeClassFactory([] { return std::make_shared<fixer::Reinstaller>(); });
    return com::S_OK;
}

TVIO_EXPORT com::HRESULT DllRegisterServer() {
    // Named by an address of its own: a library loaded before this one may export a
    // DllRegisterServer too, which an address of the export could resolve to.
    const com::HRESULT hr = com::RegisterServer(
        {Registration()}, com::ModulePathOf(reinterpret_cast<const void*>(&Registration)));
    if (com::FAILED(hr))
        return hr;
    // The type library's own key, with its help string.
    win::HKEY key = 0;
    if (win::RegCreateKeyEx(win::HKEY_CLASSES_ROOT, TypeLibKey() + "\\1.0", 0, win::KEY_WRITE, &key,
                            nullptr) != win::ERROR_SUCCESS) {
        return com::SELFREG_E_CLASS;
    }
    const win::LONG set =
        win::RegSetValueEx(key, "", win::REG_SZ, reinterpret_cast<const win::BYTE*>(kTypeLibHelp),
                           sizeof kTypeLibHelp);
    win::RegCloseKey(key);
    return set == win::ERROR_SUCCESS ? com::S_OK : com::SELFREG_E_CLASS;
}

TVIO_EXPORT com::HRESULT DllUnregisterServer() {
    const com::HRESULT hr = com::UnregisterServer({Registration()});
    win::RegDeleteTree(win::HKEY_CLASSES_ROOT, TypeLibKey());
    return hr;
}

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

TVIO_EXPORT_ORDINAL(1, DllCanUnloadNow);
TVIO_EXPORT_ORDINAL(2, DllGetClassObject);
TVIO_EXPORT_ORDINAL(3, DllRegisterServer);
TVIO_EXPORT_ORDINAL(4, DllUnregisterServer);
TVIO_EXPORT_ORDINAL(5, GetMessageDigest);
TVIO_EXPORT_ORDINAL(6, FixIVIDriverDependencies);
TVIO_EXPORT_ORDINAL(7, GetVersionResourceValue);
