// The LMX passport library the VISA host loads: the framework over the LMX backend.
#include "lmx/LmxPassport.h"
#include "win/Dll.h"

TVIO_EXPORT win::BOOL DllMain(void* instance, win::DWORD reason, void*) {
    return passport::Passport::DllMain(instance, reason, lmx::Traits(),
                                       [] { return lmx::MakeBackend(); });
}
