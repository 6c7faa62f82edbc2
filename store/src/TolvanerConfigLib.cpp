// The store library as the in-process server of the TolvanerConfigLib classes.
#include "store/TolvanerConfigLib.h"

#include <functional>
#include <memory>
#include <string>

#include "store/CConfigTree.h"
#include "store/CConfigTreeIterator.h"
#include "store/CToken.h"
#include "store/CTolvanerConfigurator.h"
#include "win/Dll.h"

namespace store {

namespace {

struct ServedClass {
    const char* name;
    com::CLSID clsid;
    com::IID iid;
    std::function<com::ObjectPtr()> make;
};

const std::vector<ServedClass>& ServedClasses() {
    static const std::vector<ServedClass> classes = {
        {"CTolvanerConfigurator", CLSID_CTolvanerConfigurator, IID__CTolvanerConfigurator,
         [] { return std::make_shared<CTolvanerConfigurator>(); }},
        {"CConfigTree", CLSID_CConfigTree, IID__CConfigTree, [] { return CConfigTree::Create(); }},
        {"CConfigTreeIterator", CLSID_CConfigTreeIterator, IID__CConfigTreeIterator,
         [] { return std::make_shared<CConfigTreeIterator>(); }},
        {"CToken", CLSID_CToken, IID__CToken, [] { return std::make_shared<CToken>(); }},
    };
    return classes;
}

// The library's own path, from an address that no other library can interpose: a
// library loaded before this one may export functions of the same names.
std::string LibraryPath() {
    return com::ModulePathOf(reinterpret_cast<const void*>(&ServedClasses));
}

}  // namespace

std::vector<com::ClassRegistration> TolvanerConfigLibClasses() {
    std::vector<com::ClassRegistration> registrations;
    for (const ServedClass& c : ServedClasses()) {
        com::ClassRegistration r;
        r.clsid = c.clsid;
        r.progId = std::string("TolvanerConfigLib.") + c.name;
        r.description = r.progId;
        r.threadingModel = "Apartment";
        r.typeLib = kTolvanerConfigLibId;
        r.typeLibVersion = kTolvanerConfigLibVersion;
        r.interfaces.push_back({c.iid, std::string("_") + c.name});
        registrations.push_back(std::move(r));
    }
    return registrations;
}

}  // namespace store

TVIO_EXPORT com::HRESULT DllGetClassObject(const com::CLSID& clsid, com::ClassFactoryPtr* factory) {
    if (!factory)
        return com::E_POINTER;
    factory->reset();
    for (const store::ServedClass& c : store::ServedClasses()) {
        if (c.clsid == clsid) {
            *factory = com::MakeClassFactory(c.make);
            return com::S_OK;
        }
    }
    return com::CLASS_E_CLASSNOTAVAILABLE;
}

// Servers stay loaded while the process runs.
TVIO_EXPORT com::HRESULT DllCanUnloadNow() {
    return com::S_FALSE;
}

TVIO_EXPORT com::HRESULT DllRegisterServer() {
    return com::RegisterServer(store::TolvanerConfigLibClasses(), store::LibraryPath());
}

TVIO_EXPORT com::HRESULT DllUnregisterServer() {
    return com::UnregisterServer(store::TolvanerConfigLibClasses());
}
