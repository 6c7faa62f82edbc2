// TnViInes: the passport for GPIB devices and boards on the INES board.
#include "InesPassport.h"
#include "win/Dll.h"

TVIO_EXPORT win::BOOL DllMain(void* instance, win::DWORD reason, void*) {
    return passport::Passport::DllMain(instance, reason, passport::ines::InesTraits(),
                                       passport::ines::MakeInesBackend);
}
