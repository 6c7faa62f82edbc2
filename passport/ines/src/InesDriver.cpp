/*
 * Loads the two driver libraries, binds their entries by ordinal and forwards each call to its
 * entry. Load has to succeed before the other calls do anything; until then the entries are null
 * and each call answers kNotLoaded. Statuses are handed back unmapped, and the caller turns them
 * into VISA codes.
 */
#include "InesDriver.h"

#include <utility>

namespace passport::ines {

namespace {

// Must run straight after the failed LoadLibrary, before another system call can replace the last
// error. Windows also reports a missing module when a library that the requested one depends on is
// absent.
ViStatus LoadFailure() {
    return win::GetLastError() == static_cast<win::DWORD>(win::ERROR_MOD_NOT_FOUND)
               ? VI_ERROR_LIBRARY_NFOUND
               : VI_ERROR_SYSTEM_ERROR;
}

// The function type is taken from the slot, so the declaration in Entries alone decides how the
// ordinal is called. Nothing checks it against the library: a wrong number or signature still
// compiles and binds.
template <typename F>
bool BindOrdinal(win::HMODULE module, unsigned ordinal, F*& slot) {
    slot = win::GetProc<F*>(module, ordinal);
    return slot != nullptr;
}

// Calls a bound entry, or answers kNotLoaded when the libraries are not loaded.
template <typename F, typename... Args>
InesDriver::Status Call(F* entry, Args... args) {
    // The answer -1 is negative, so the backend's mapping turns it into VI_ERROR_SYSTEM_ERROR.
    return entry ? entry(args...) : InesDriver::kNotLoaded;
}

}  // namespace

InesDriver::InesDriver(DriverLibraries libraries) : libraries_(std::move(libraries)) {}

ViStatus InesDriver::Load() {
    if (bound_)
        return VI_SUCCESS;
    // Each handle is kept as soon as it is obtained. If the helper fails to load, the next call
    // skips the main library and tries only the helper again.
    if (!main_ && !(main_ = win::LoadLibrary(libraries_.main)))
        return LoadFailure();
    if (!helper_ && !(helper_ = win::LoadLibrary(libraries_.helper)))
        return LoadFailure();
    // Binding fills a local copy, so a missing ordinal leaves the member entries all null instead
    // of partly bound.
    Entries entries;
    if (!Bind(entries))
        return VI_ERROR_SYSTEM_ERROR;
    entries_ = entries;
    bound_ = true;
    return VI_SUCCESS;
}

bool InesDriver::Bind(Entries& e) const {
    // Only the preparation entry comes from the helper; the others come from the main library. The
    // chain stops at the first ordinal that is not found.
    return BindOrdinal(helper_, 4, e.prepare) && BindOrdinal(main_, 9, e.initialise) &&
           BindOrdinal(main_, 26, e.settings) && BindOrdinal(main_, 17, e.output) &&
           BindOrdinal(main_, 7, e.enter) && BindOrdinal(main_, 31, e.trigger) &&
           BindOrdinal(main_, 28, e.serialPoll) && BindOrdinal(main_, 3, e.deviceClear) &&
           BindOrdinal(main_, 24, e.remote) && BindOrdinal(main_, 11, e.localLockout) &&
           BindOrdinal(main_, 12, e.goToLocal) && BindOrdinal(main_, 30, e.talker) &&
           BindOrdinal(main_, 10, e.listener) && BindOrdinal(main_, 34, e.unlisten) &&
           BindOrdinal(main_, 32, e.untalk) && BindOrdinal(main_, 15, e.command) &&
           BindOrdinal(main_, 18, e.passControl);
}

InesDriver::Status InesDriver::Prepare(ViUInt16 mode) {
    return Call(entries_.prepare, mode);
}
InesDriver::Status InesDriver::Initialise(ViUInt16 io, ViUInt16 ownAddress) {
    return Call(entries_.initialise, io, ownAddress, Word{0}, Word{0});
}
InesDriver::Status InesDriver::Settings(ViUInt16 address, ViUInt16 timeout,
                                        ViUInt16 readTermination, ViUInt16 endCode) {
    return Call(entries_.settings, address, timeout, readTermination, endCode);
}
InesDriver::Status InesDriver::Output(ViUInt16 address, ViUInt16 secondary, const char* data,
                                      ViUInt16* count) {
    return Call(entries_.output, address, secondary, data, count);
}
InesDriver::Status InesDriver::Enter(ViUInt16 address, ViUInt16 secondary, char* buffer,
                                     ViUInt16* count) {
    return Call(entries_.enter, address, secondary, buffer, count);
}
InesDriver::Status InesDriver::Trigger(ViUInt16 address) {
    return Call(entries_.trigger, address);
}
InesDriver::Status InesDriver::SerialPoll(ViUInt16 address, ViUInt16* statusByte) {
    return Call(entries_.serialPoll, address, statusByte);
}
InesDriver::Status InesDriver::DeviceClear(ViUInt16 address) {
    return Call(entries_.deviceClear, address);
}
InesDriver::Status InesDriver::Remote(ViUInt16 address) {
    return Call(entries_.remote, address);
}
InesDriver::Status InesDriver::LocalLockout() {
    return Call(entries_.localLockout);
}
InesDriver::Status InesDriver::GoToLocal(ViUInt16 address) {
    return Call(entries_.goToLocal, address);
}
// Takes a device-style address even for the board: with own address 21 the session passes 721, not
// 7.
InesDriver::Status InesDriver::Talker(ViUInt16 address, ViUInt16 secondary) {
    return Call(entries_.talker, address, secondary);
}
InesDriver::Status InesDriver::Listener(ViUInt16 address, ViUInt16 secondary) {
    return Call(entries_.listener, address, secondary);
}
InesDriver::Status InesDriver::Unlisten() {
    return Call(entries_.unlisten);
}
InesDriver::Status InesDriver::Untalk() {
    return Call(entries_.untalk);
}
InesDriver::Status InesDriver::Command(const char* bytes) {
    // No count is passed, so a zero byte among the commands would end them early.
    return Call(entries_.command, bytes);
}
InesDriver::Status InesDriver::PassControl(ViUInt16 address) {
    return Call(entries_.passControl, address);
}

}  // namespace passport::ines
