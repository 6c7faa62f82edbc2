// The store library as the in-process server of the TolvanerConfigLib classes.
#include "store/TolvanerConfigLib.h"

#include <memory>
#include <string>

#include "com/ServerExports.h"
#include "store/CConfigTree.h"
#include "store/CConfigTreeIterator.h"
#include "store/CToken.h"
#include "store/CTolvanerConfigurator.h"

namespace store {

namespace {

// The name yields the other strings: "CToken" gives "TolvanerConfigLib.CToken" as both ProgID and
// description, and "_CToken" as the interface name. The library's id, version and help string are
// the same for each class.
com::ClassRegistration Registration(const char* name, const com::CLSID& clsid,
                                    const com::IID& iid) {
    com::ClassRegistration r;
    r.clsid = clsid;
    r.progId = std::string("TolvanerConfigLib.") + name;
    r.description = r.progId;
    r.threadingModel = "Apartment";
    r.typeLib = kTolvanerConfigLibId;
    r.typeLibVersion = kTolvanerConfigLibVersion;
    r.typeLibHelp = kTolvanerConfigLibHelpString;
    r.interfaces.push_back({iid, std::string("_") + name});
    return r;
}

// Of internal linkage, as the exports need: its address names this library.
const std::vector<com::ServedClass>& Served() {
    // Built on the first call and kept, so the reference handed out stays valid and callers share
    // one list. Each entry pairs a registration with the function that makes the object, so a
    // class added here is both served and reported by TolvanerConfigLibClasses.
    static const std::vector<com::ServedClass> classes = {
        {Registration("CTolvanerConfigurator", CLSID_CTolvanerConfigurator,
                      IID__CTolvanerConfigurator),
         [] { return std::make_shared<CTolvanerConfigurator>(); }},
        {Registration("CConfigTree", CLSID_CConfigTree, IID__CConfigTree),
         [] { return CConfigTree::Create(); }},
        {Registration("CConfigTreeIterator", CLSID_CConfigTreeIterator, IID__CConfigTreeIterator),
         [] { return std::make_shared<CConfigTreeIterator>(); }},
        {Registration("CToken", CLSID_CToken, IID__CToken),
         [] { return std::make_shared<CToken>(); }},
    };
    return classes;
}

}  // namespace

// Copies the registrations without their factories, in the order of the list; changing the result
// does not touch what is served.
std::vector<com::ClassRegistration> TolvanerConfigLibClasses() {
    std::vector<com::ClassRegistration> registrations;
    for (const com::ServedClass& c : Served())
        registrations.push_back(c.registration);
    return registrations;
}

}  // namespace store

// Servers stay loaded while the process runs.
TVIO_COM_SERVER_EXPORTS(store::Served, false)
