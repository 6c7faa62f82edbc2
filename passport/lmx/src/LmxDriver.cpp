/*
 * Loads the driver library at run time and binds its exported functions into a table that the rest
 * of the passport calls through. Load works on local copies and stores the module and table in the
 * object only once every function is found, so Loaded() is true only with a complete table. A
 * later call returns at once.
 */
#include "LmxDriver.h"

#include "win/Types.h"

namespace lmx {

namespace {

constexpr win::DWORD kModuleNotFound = 126;

template <typename F>
bool Bind(win::HMODULE module, const char* name, F& slot) {
    slot = win::GetProc<F>(module, name);
    return slot != nullptr;
}

}  // namespace

ViStatus LmxDriver::Load() {
    if (module_)
        return VI_SUCCESS;
    const win::HMODULE module = win::LoadLibrary(library_);
    // A missing module gets its own VISA code, while other load failures become a system error.
    if (!module)
        return win::GetLastError() == kModuleNotFound ? VI_ERROR_LIBRARY_NFOUND
                                                      : VI_ERROR_SYSTEM_ERROR;
    LmxFunctions fn;
    // The chain stops at the first name that cannot be bound, leaving the later slots null.
    const bool bound =
        Bind(module, "ieee488_boardselect", fn.boardselect) &&
        Bind(module, "ieee488_feature", fn.feature) &&
        Bind(module, "ieee488_board_present", fn.board_present) &&
        Bind(module, "ieee488_initialize", fn.initialize) &&
        Bind(module, "ieee488_enable_488ex", fn.enable_488ex) &&
        Bind(module, "ieee488_dmachannel", fn.dmachannel) &&
        Bind(module, "ieee488_settimeout", fn.settimeout) &&
        Bind(module, "ieee488_setoutputEOS", fn.setoutputEOS) &&
        Bind(module, "ieee488_setinputEOS", fn.setinputEOS) &&
        Bind(module, "ieee488_send", fn.send) && Bind(module, "ieee488_enter", fn.enter) &&
        Bind(module, "ieee488_transmit", fn.transmit) &&
        Bind(module, "ieee488_tarray", fn.tarray) && Bind(module, "ieee488_rarray", fn.rarray) &&
        Bind(module, "ieee488_receive", fn.receive) && Bind(module, "ieee488_spoll", fn.spoll) &&
        Bind(module, "ieee488_srq", fn.srq);
    if (!bound) {
        // module_ is still null here, so the next Load starts again from the beginning.
        win::FreeLibrary(module);
        return VI_ERROR_SYSTEM_ERROR;
    }
    module_ = module;
    fn_ = fn;
    return VI_SUCCESS;
}

}  // namespace lmx
