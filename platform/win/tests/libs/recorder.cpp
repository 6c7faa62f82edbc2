// Reports every DllMain call to the test program; built as several libraries.
#include "win/Dll.h"

// Defined and exported by the test program.
extern "C" __attribute__((weak)) void TvioTestRecord(const char* library, win::DWORD reason,
                                                     void* instance, void* reserved);

TVIO_EXPORT win::BOOL DllMain(void* instance, win::DWORD reason, void* reserved) {
    if (TvioTestRecord)
        TvioTestRecord(LIBRARY_NAME, reason, instance, reserved);
#ifdef FAIL_ATTACH
    return reason == win::DLL_PROCESS_ATTACH ? win::FALSE : win::TRUE;
#else
    return win::TRUE;
#endif
}

TVIO_EXPORT int Twice(int value) {
    return 2 * value;
}
TVIO_EXPORT_ORDINAL(3, Twice);

// Uses the dependency, which exports Plain itself.
extern "C" int Plain();
TVIO_EXPORT int TwicePlain() {
    return 2 * Plain();
}

// An export by ordinal only.
TVIO_EXPORT int ordinal_4(int value) {
    return value + 4;
}
