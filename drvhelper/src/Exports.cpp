// What TVCLHelper.dll exports: the four entry points of an in-process server.
#include <memory>

#include "DriverHelper.h"
#include "com/Activation.h"
#include "win/Dll.h"
#include "win/Registry.h"

namespace {

constexpr char kTypeLibHelp[] = "Tolvaner Configuration Library Helper 1.0";

com::ClassRegistration Registration() {
    com::ClassRegistration r;
    r.clsid = drvhelper::CLSID_DriverHelper;
    r.description = "DriverHelper Class";
    r.progId = "TVCLHelper.DriverHelper.1";
    r.versionIndependentProgId = "TVCLHelper.DriverHelper";
    r.threadingModel = "Apartment";
    r.typeLib = drvhelper::LIBID_TVCLHelperLib;
    r.programmable = true;
    r.interfaces = {{drvhelper::IID_IDriverHelper, "IDriverHelper Interface"}};
    return r;
}

std::string TypeLibKey() {
    return "TypeLib\\" + com::FormatGuid(drvhelper::LIBID_TVCLHelperLib);
}

}  // namespace

TVIO_EXPORT com::HRESULT DllCanUnloadNow() {
    return drvhelper::DriverHelper::LiveObjects() == 0 ? com::S_OK : com::S_FALSE;
}

TVIO_EXPORT com::HRESULT DllGetClassObject(const com::CLSID& clsid, com::ClassFactoryPtr* factory) {
    if (!factory)
        return com::E_POINTER;
    factory->reset();
    if (clsid != drvhelper::CLSID_DriverHelper)
        return com::CLASS_E_CLASSNOTAVAILABLE;
    *factory = com::MakeClassFactory([] { return std::make_shared<drvhelper::DriverHelper>(); });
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
