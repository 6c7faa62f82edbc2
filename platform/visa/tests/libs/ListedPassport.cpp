// A passport without the framework, for the host's passport-list tests: its attach creates
// one table named after the library, and refuses when built with REFUSE_ATTACH.
#include "visa/PassportInterface.h"
#include "win/Dll.h"

namespace {

ViStatus Parse(PpContext, ViChar*, ViPUInt16, ViPUInt16) {
    return VI_ERROR_INV_RSRC_NAME;
}

}  // namespace

TVIO_EXPORT win::BOOL DllMain(void* instance, win::DWORD reason, void*) {
    if (reason == win::DLL_PROCESS_ATTACH) {
        PpTable table = 0;
        if (PpCreateOpTable(LIBRARY_NAME ".Table", PP_TABLE_VERSION, 0, &table) < 0) {
            return win::FALSE;
        }
        PpRegisterOp(table, "viParseRsrc", reinterpret_cast<PpEntry>(Parse));
#ifdef REFUSE_ATTACH
        return win::FALSE;
#endif
    } else if (reason == win::DLL_PROCESS_DETACH) {
        PpUnload(instance);
    }
    return win::TRUE;
}
