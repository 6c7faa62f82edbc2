// A library registered as a server that exports no DllGetClassObject.
#include "com/HResult.h"
#include "win/Dll.h"

TVIO_EXPORT com::HRESULT DllCanUnloadNow() {
    return com::S_OK;
}
