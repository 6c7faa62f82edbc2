// The rest of the VISA application API: present so that an application binding the whole
// API by name loads; no passport offers these operations, so each answers VI_ERROR_NSUP_OPER.
#include "visa/Visa.h"

extern "C" {

// The parameters have no names because none of these functions reads them. A bad session or a null
// pointer therefore gets the same VI_ERROR_NSUP_OPER as a good one, and the access key buffer is
// left unwritten.
ViStatus viLock(ViSession, ViAccessMode, ViUInt32, ViConstKeyId, ViChar[]) {
    return VI_ERROR_NSUP_OPER;
}
// viLock grants nothing, so there is no lock to give back; the answer is not
// VI_ERROR_SESN_NLOCKED.
ViStatus viUnlock(ViSession) {
    return VI_ERROR_NSUP_OPER;
}
// Returns at once whatever the timeout, and writes neither the event type nor the event, so the
// caller has no event object to close.
ViStatus viWaitOnEvent(ViSession, ViEventType, ViUInt32, ViPEventType, ViPEvent) {
    return VI_ERROR_NSUP_OPER;
}
// The handler and its user value are not stored, so this call never leads to a callback.
ViStatus viInstallHandler(ViSession, ViEventType, ViHndlr, ViAddr) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viUninstallHandler(ViSession, ViEventType, ViHndlr, ViAddr) {
    return VI_ERROR_NSUP_OPER;
}

// No transfer is started and no job id is written, so the caller has nothing from here to pass to
// viTerminate.
ViStatus viReadAsync(ViSession, ViPBuf, ViUInt32, ViPJobId) {
    return VI_ERROR_NSUP_OPER;
}
// The file is neither created nor truncated, and the count keeps the caller's value.
ViStatus viReadToFile(ViSession, ViConstString, ViUInt32, ViPUInt32) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viWriteAsync(ViSession, ViConstBuf, ViUInt32, ViPJobId) {
    return VI_ERROR_NSUP_OPER;
}
// The file name is not looked at: a missing file also gives VI_ERROR_NSUP_OPER, not
// VI_ERROR_FILE_ACCESS.
ViStatus viWriteFromFile(ViSession, ViConstString, ViUInt32, ViPUInt32) {
    return VI_ERROR_NSUP_OPER;
}

// No formatted I/O buffer exists behind these calls, so there is no size to set and nothing to
// flush.
ViStatus viSetBuf(ViSession, ViUInt16, ViUInt32) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viFlush(ViSession, ViUInt16) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viBufWrite(ViSession, ViConstBuf, ViUInt32, ViPUInt32) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viBufRead(ViSession, ViPBuf, ViUInt32, ViPUInt32) {
    return VI_ERROR_NSUP_OPER;
}
// The format is not parsed and the arguments after it are never fetched, so no va_start is needed.
// The ellipsis has to stay for the signature to match the declaration in the header.
ViStatus viPrintf(ViSession, ViConstString, ...) {
    return VI_ERROR_NSUP_OPER;
}
// The argument list is not consumed; ending it remains the caller's task, as with any va_list.
ViStatus viVPrintf(ViSession, ViConstString, ViVAList) {
    return VI_ERROR_NSUP_OPER;
}
// Formatting into memory is refused too, although it needs no device. The buffer gets no
// terminator, so it must not be read as a string after this status.
ViStatus viSPrintf(ViSession, ViPBuf, ViConstString, ...) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viVSPrintf(ViSession, ViPBuf, ViConstString, ViVAList) {
    return VI_ERROR_NSUP_OPER;
}
// None of the pointers behind the format is written, so the caller's variables keep their earlier
// values.
ViStatus viScanf(ViSession, ViConstString, ...) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viVScanf(ViSession, ViConstString, ViVAList) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viSScanf(ViSession, ViConstBuf, ViConstString, ...) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viVSScanf(ViSession, ViConstBuf, ViConstString, ViVAList) {
    return VI_ERROR_NSUP_OPER;
}
// Refused before the write half, so no query is sent whose response would then wait unread in the
// device.
ViStatus viQueryf(ViSession, ViConstString, ViConstString, ...) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viVQueryf(ViSession, ViConstString, ViConstString, ViVAList) {
    return VI_ERROR_NSUP_OPER;
}

// The value behind the pointer is untouched; a caller has to check the status before using it. The
// same holds for the wider reads below.
ViStatus viIn8(ViSession, ViUInt16, ViBusAddress, ViPUInt8) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viOut8(ViSession, ViUInt16, ViBusAddress, ViUInt8) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viIn16(ViSession, ViUInt16, ViBusAddress, ViPUInt16) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viOut16(ViSession, ViUInt16, ViBusAddress, ViUInt16) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viIn32(ViSession, ViUInt16, ViBusAddress, ViPUInt32) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viOut32(ViSession, ViUInt16, ViBusAddress, ViUInt32) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viIn64(ViSession, ViUInt16, ViBusAddress, ViPUInt64) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viOut64(ViSession, ViUInt16, ViBusAddress, ViUInt64) {
    return VI_ERROR_NSUP_OPER;
}
// The Ex forms differ from the plain ones in taking a ViBusAddress64 offset; the answer is the
// same.
ViStatus viIn8Ex(ViSession, ViUInt16, ViBusAddress64, ViPUInt8) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viOut8Ex(ViSession, ViUInt16, ViBusAddress64, ViUInt8) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viIn16Ex(ViSession, ViUInt16, ViBusAddress64, ViPUInt16) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viOut16Ex(ViSession, ViUInt16, ViBusAddress64, ViUInt16) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viIn32Ex(ViSession, ViUInt16, ViBusAddress64, ViPUInt32) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viOut32Ex(ViSession, ViUInt16, ViBusAddress64, ViUInt32) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viIn64Ex(ViSession, ViUInt16, ViBusAddress64, ViPUInt64) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viOut64Ex(ViSession, ViUInt16, ViBusAddress64, ViUInt64) {
    return VI_ERROR_NSUP_OPER;
}
// The length is ignored as well, so a move of zero elements also fails instead of succeeding
// trivially.
ViStatus viMoveIn8(ViSession, ViUInt16, ViBusAddress, ViBusSize, ViPUInt8) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viMoveOut8(ViSession, ViUInt16, ViBusAddress, ViBusSize, ViPUInt8) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viMoveIn16(ViSession, ViUInt16, ViBusAddress, ViBusSize, ViPUInt16) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viMoveOut16(ViSession, ViUInt16, ViBusAddress, ViBusSize, ViPUInt16) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viMoveIn32(ViSession, ViUInt16, ViBusAddress, ViBusSize, ViPUInt32) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viMoveOut32(ViSession, ViUInt16, ViBusAddress, ViBusSize, ViPUInt32) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viMoveIn64(ViSession, ViUInt16, ViBusAddress, ViBusSize, ViPUInt64) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viMoveOut64(ViSession, ViUInt16, ViBusAddress, ViBusSize, ViPUInt64) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viMoveIn8Ex(ViSession, ViUInt16, ViBusAddress64, ViBusSize, ViPUInt8) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viMoveOut8Ex(ViSession, ViUInt16, ViBusAddress64, ViBusSize, ViPUInt8) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viMoveIn16Ex(ViSession, ViUInt16, ViBusAddress64, ViBusSize, ViPUInt16) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viMoveOut16Ex(ViSession, ViUInt16, ViBusAddress64, ViBusSize, ViPUInt16) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viMoveIn32Ex(ViSession, ViUInt16, ViBusAddress64, ViBusSize, ViPUInt32) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viMoveOut32Ex(ViSession, ViUInt16, ViBusAddress64, ViBusSize, ViPUInt32) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viMoveIn64Ex(ViSession, ViUInt16, ViBusAddress64, ViBusSize, ViPUInt64) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viMoveOut64Ex(ViSession, ViUInt16, ViBusAddress64, ViBusSize, ViPUInt64) {
    return VI_ERROR_NSUP_OPER;
}
// The arguments are a source space, offset and width, the same three for the destination, and then
// the length.
ViStatus viMove(ViSession, ViUInt16, ViBusAddress, ViUInt16, ViUInt16, ViBusAddress, ViUInt16,
                ViBusSize) {
    return VI_ERROR_NSUP_OPER;
}
// Like viReadAsync, this queues nothing and leaves the job id unwritten.
ViStatus viMoveAsync(ViSession, ViUInt16, ViBusAddress, ViUInt16, ViUInt16, ViBusAddress, ViUInt16,
                     ViBusSize, ViPJobId) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viMoveEx(ViSession, ViUInt16, ViBusAddress64, ViUInt16, ViUInt16, ViBusAddress64, ViUInt16,
                  ViBusSize) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viMoveAsyncEx(ViSession, ViUInt16, ViBusAddress64, ViUInt16, ViUInt16, ViBusAddress64,
                       ViUInt16, ViBusSize, ViPJobId) {
    return VI_ERROR_NSUP_OPER;
}
// No window is mapped and the address pointer is not written, so a caller gets no address from
// here to use with the peek and poke functions.
ViStatus viMapAddress(ViSession, ViUInt16, ViBusAddress, ViBusSize, ViBoolean, ViAddr, ViPAddr) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viUnmapAddress(ViSession) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viMapAddressEx(ViSession, ViUInt16, ViBusAddress64, ViBusSize, ViBoolean, ViAddr,
                        ViPAddr) {
    return VI_ERROR_NSUP_OPER;
}
// The peek and poke functions answer nothing; without a mapped window they do nothing.
void viPeek8(ViSession, ViAddr, ViPUInt8) {}
// These return void, so a caller cannot learn from them that nothing happened; the status of
// viMapAddress is the one to check.
void viPoke8(ViSession, ViAddr, ViUInt8) {}
void viPeek16(ViSession, ViAddr, ViPUInt16) {}
void viPoke16(ViSession, ViAddr, ViUInt16) {}
void viPeek32(ViSession, ViAddr, ViPUInt32) {}
void viPoke32(ViSession, ViAddr, ViUInt32) {}
void viPeek64(ViSession, ViAddr, ViPUInt64) {}
void viPoke64(ViSession, ViAddr, ViUInt64) {}

// Reserves nothing and leaves the offset unwritten, so there is no block to pass to viMemFree.
ViStatus viMemAlloc(ViSession, ViBusSize, ViPBusAddress) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viMemFree(ViSession, ViBusAddress) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viMemAllocEx(ViSession, ViBusSize, ViPBusAddress64) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viMemFreeEx(ViSession, ViBusAddress64) {
    return VI_ERROR_NSUP_OPER;
}

// No command reaches the device, and the response value is left as it was.
ViStatus viVxiCommandQuery(ViSession, ViUInt16, ViUInt32, ViPUInt32) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viAssertUtilSignal(ViSession, ViUInt16) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viAssertIntrSignal(ViSession, ViInt16, ViUInt32) {
    return VI_ERROR_NSUP_OPER;
}
// No trigger route is set up, so viUnmapTrigger has none to undo.
ViStatus viMapTrigger(ViSession, ViInt16, ViInt16, ViUInt16) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viUnmapTrigger(ViSession, ViInt16, ViInt16) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus viUsbControlOut(ViSession, ViInt16, ViInt16, ViUInt16, ViUInt16, ViUInt16, ViConstBuf) {
    return VI_ERROR_NSUP_OPER;
}
// Neither the data buffer nor the returned count is written.
ViStatus viUsbControlIn(ViSession, ViInt16, ViInt16, ViUInt16, ViUInt16, ViUInt16, ViPBuf,
                        ViPUInt16) {
    return VI_ERROR_NSUP_OPER;
}
// The two arrays are not read, so their length need not match the count.
ViStatus viPxiReserveTriggers(ViSession, ViInt16, const ViInt16*, const ViInt16*, ViPInt16) {
    return VI_ERROR_NSUP_OPER;
}

}  // extern "C"
