// A server library whose initialisation fails: the loader must not hand it out.
#include "com/Activation.h"
#include "win/Dll.h"

TVIO_EXPORT win::BOOL DllMain(void*, win::DWORD reason, void*) {
    return reason == win::DLL_PROCESS_ATTACH ? win::FALSE : win::TRUE;
}

TVIO_EXPORT com::HRESULT DllGetClassObject(const com::CLSID&, com::ClassFactoryPtr* factory) {
    *factory = com::MakeClassFactory([] { return std::make_shared<com::IUnknown>(); });
    return com::S_OK;
}
