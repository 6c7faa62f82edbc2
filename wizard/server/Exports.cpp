// What TVCfgWiz.dll exports: the four entry points of an in-process server.
#include <memory>

#include "com/ServerExports.h"
#include "wizforms/CWizard.h"

namespace {

// The list is built on the first call and kept in a static, so the reference handed out stays
// valid for later calls.
const std::vector<com::ServedClass>& Served() {
    static const std::vector<com::ServedClass> classes = [] {
        com::ClassRegistration r;
        r.clsid = wizard::CLSID_CWizard;
        r.description = "TolvanerConfigWiz.CWizard";
        r.progId = wizard::kWizardProgId;
        r.threadingModel = "Apartment";
        r.typeLib = wizard::LIBID_TolvanerConfigWiz;
        r.typeLibVersion = "8.1";
        r.typeLibHelp = "Tolvaner Configuration 1.0 Wizard";
        r.programmable = true;
        r.interfaces = {{wizard::IID__CWizard, "_CWizard"}};
        // The factory beside the registration makes a fresh CWizard each time it is called.
        return std::vector<com::ServedClass>{
            {r, [] { return std::make_shared<wizard::CWizard>(); }}};
    }();
    return classes;
}

}  // namespace

// The second argument is true only while CWizard counts no live objects.
TVIO_COM_SERVER_EXPORTS(Served, wizard::CWizard::LiveObjects() == 0)
