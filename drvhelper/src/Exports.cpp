// What TVCLHelper.dll exports: the four entry points of an in-process server.
#include <memory>

#include "DriverHelper.h"
#include "com/ServerExports.h"

namespace {

// Built on the first call and kept from then on, so later calls get the same table.
const std::vector<com::ServedClass>& Served() {
    static const std::vector<com::ServedClass> classes = [] {
        com::ClassRegistration r;
        r.clsid = drvhelper::CLSID_DriverHelper;
        r.description = "DriverHelper Class";
        r.progId = "TVCLHelper.DriverHelper.1";
        r.versionIndependentProgId = "TVCLHelper.DriverHelper";
        r.threadingModel = "Apartment";
        r.typeLib = drvhelper::LIBID_TVCLHelperLib;
        r.typeLibHelp = "Tolvaner Configuration Library Helper 1.0";
        r.programmable = true;
        r.interfaces = {{drvhelper::IID_IDriverHelper, "IDriverHelper Interface"}};
        // The factory uses make_shared because the object's error path calls weak_from_this, which
        // finds an owner only under a shared_ptr.
        return std::vector<com::ServedClass>{
            {r, [] { return std::make_shared<drvhelper::DriverHelper>(); }}};
    }();
    return classes;
}

}  // namespace

// The condition lets DllCanUnloadNow answer S_OK only after the last DriverHelper is destroyed.
TVIO_COM_SERVER_EXPORTS(Served, drvhelper::DriverHelper::LiveObjects() == 0)
