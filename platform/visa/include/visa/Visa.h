// The VISA application API of the VISA host.
//
// Resource manager, find, parse, open, close, attributes, basic and GPIB I/O are served by
// the passports the host loads from the passport list; the event operations are checked by
// the host and answered as by a library whose sessions have no events unless the passport
// offers them; every other function of the API is present so that an application binding it
// by name loads, and answers VI_ERROR_NSUP_OPER.
#pragma once

#include "visa/VisaTypes.h"

extern "C" {

// Resource manager, find and parse.
ViStatus viOpenDefaultRM(ViPSession vi);
// instrDesc has no length argument, so the caller must supply VI_FIND_BUFLEN characters; a shorter
// array would be overrun by a long resource name.
ViStatus viFindRsrc(ViSession sesn, ViConstString expr, ViPFindList findList, ViPUInt32 retCnt,
                    ViChar instrDesc[]);
// The search state is in the find list, not in the session, so the call takes the list alone.
// ViFindList is a ViObject, hence the same viClose that ends a session also ends a list.
ViStatus viFindNext(ViFindList findList, ViChar instrDesc[]);
ViStatus viParseRsrc(ViSession rmSesn, ViConstRsrc rsrcName, ViPUInt16 intfType, ViPUInt16 intfNum);
// Three text results come back without a length for any of them. Each array needs VI_FIND_BUFLEN
// characters of its own, 768 in all, and they must not overlap.
ViStatus viParseRsrcEx(ViSession rmSesn, ViConstRsrc rsrcName, ViPUInt16 intfType,
                       ViPUInt16 intfNum, ViChar rsrcClass[], ViChar expandedUnaliasedName[],
                       ViChar aliasIfExists[]);
// The timeout, in milliseconds, limits how long opening may wait for a lock; reads and writes
// afterwards go by VI_ATTR_TMO_VALUE. mode is a set of bits, for example 5 for VI_EXCLUSIVE_LOCK
// with VI_LOAD_CONFIG.
ViStatus viOpen(ViSession sesn, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout,
                ViPSession vi);

// Resource template.
ViStatus viClose(ViObject vi);
// The value travels by value in 64 bits, while the passport's entry for this operation takes a
// ViUInt32. A state that a passport has to see must therefore fit in 32 bits.
ViStatus viSetAttribute(ViObject vi, ViAttr attrName, ViAttrState attrValue);
// Nothing tells the callee how large the target is; the attribute alone decides. A ViBoolean
// attribute writes two bytes, so the address of a one-byte bool is too small, and a text attribute
// needs VI_FIND_BUFLEN characters.
ViStatus viGetAttribute(ViObject vi, ViAttr attrName, void* attrValue);
ViStatus viStatusDesc(ViObject vi, ViStatus status, ViChar desc[]);
// The passport interface has an entry shape for this operation, but none for the asynchronous
// transfers that would hand out a jobId.
ViStatus viTerminate(ViObject vi, ViUInt16 degree, ViJobId jobId);
ViStatus viLock(ViSession vi, ViAccessMode lockType, ViUInt32 timeout, ViConstKeyId requestedKey,
                ViChar accessKey[]);
ViStatus viUnlock(ViSession vi);
// mechanism is a set of bits, for example 3 for VI_QUEUE with VI_HNDLR. eventType is a single id
// and cannot be combined with others in this way.
ViStatus viEnableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism,
                       ViEventFilter context);
ViStatus viDisableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism);
ViStatus viDiscardEvents(ViSession vi, ViEventType eventType, ViUInt16 mechanism);
ViStatus viWaitOnEvent(ViSession vi, ViEventType inEventType, ViUInt32 timeout,
                       ViPEventType outEventType, ViPEvent outContext);
// userHandle is handed back to the handler unchanged, so what it points to must outlive the
// installation.
ViStatus viInstallHandler(ViSession vi, ViEventType eventType, ViHndlr handler, ViAddr userHandle);
// VISA identifies an installation by handler and userHandle together, because the same function
// can be installed more than once with different handles.
ViStatus viUninstallHandler(ViSession vi, ViEventType eventType, ViHndlr handler,
                            ViAddr userHandle);

// Basic I/O.
ViStatus viRead(ViSession vi, ViPBuf buf, ViUInt32 cnt, ViPUInt32 retCnt);
ViStatus viReadAsync(ViSession vi, ViPBuf buf, ViUInt32 cnt, ViPJobId jobId);
ViStatus viReadToFile(ViSession vi, ViConstString filename, ViUInt32 cnt, ViPUInt32 retCnt);
// The length comes from cnt, not from a terminating zero, so binary data with zero bytes passes
// whole. After an error or a time-out, retCnt is the way to learn how much was transferred.
ViStatus viWrite(ViSession vi, ViConstBuf buf, ViUInt32 cnt, ViPUInt32 retCnt);
ViStatus viWriteAsync(ViSession vi, ViConstBuf buf, ViUInt32 cnt, ViPJobId jobId);
ViStatus viWriteFromFile(ViSession vi, ViConstString filename, ViUInt32 cnt, ViPUInt32 retCnt);
// Passports serve this with the same one-number entry shape as the REN and ATN controls, so
// protocol arrives there as a plain ViUInt16.
ViStatus viAssertTrigger(ViSession vi, ViUInt16 protocol);
// The status byte has 8 bits but is returned in a ViUInt16; passing the address of a single byte
// would let the call write past it.
ViStatus viReadSTB(ViSession vi, ViPUInt16 status);
ViStatus viClear(ViSession vi);

// Formatted and buffered I/O.
ViStatus viSetBuf(ViSession vi, ViUInt16 mask, ViUInt32 size);
ViStatus viFlush(ViSession vi, ViUInt16 mask);
ViStatus viBufWrite(ViSession vi, ViConstBuf buf, ViUInt32 cnt, ViPUInt32 retCnt);
ViStatus viBufRead(ViSession vi, ViPBuf buf, ViUInt32 cnt, ViPUInt32 retCnt);
ViStatus viPrintf(ViSession vi, ViConstString writeFmt, ...);
// A C variadic function cannot forward its arguments to another one, so wrappers need this form.
// Treat params as used up afterwards: on some platforms va_list is an array type and the callee
// works on the caller's own list.
ViStatus viVPrintf(ViSession vi, ViConstString writeFmt, ViVAList params);
ViStatus viSPrintf(ViSession vi, ViPBuf buf, ViConstString writeFmt, ...);
ViStatus viVSPrintf(ViSession vi, ViPBuf buf, ViConstString writeFmt, ViVAList parms);
ViStatus viScanf(ViSession vi, ViConstString readFmt, ...);
ViStatus viVScanf(ViSession vi, ViConstString readFmt, ViVAList params);
ViStatus viSScanf(ViSession vi, ViConstBuf buf, ViConstString readFmt, ...);
ViStatus viVSScanf(ViSession vi, ViConstBuf buf, ViConstString readFmt, ViVAList parms);
// One argument list serves both formats: the arguments for writeFmt come first, followed by the
// pointers for readFmt.
ViStatus viQueryf(ViSession vi, ViConstString writeFmt, ViConstString readFmt, ...);
ViStatus viVQueryf(ViSession vi, ViConstString writeFmt, ViConstString readFmt, ViVAList params);

// Memory I/O.
ViStatus viIn8(ViSession vi, ViUInt16 space, ViBusAddress offset, ViPUInt8 val8);
ViStatus viOut8(ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt8 val8);
ViStatus viIn16(ViSession vi, ViUInt16 space, ViBusAddress offset, ViPUInt16 val16);
ViStatus viOut16(ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt16 val16);
ViStatus viIn32(ViSession vi, ViUInt16 space, ViBusAddress offset, ViPUInt32 val32);
ViStatus viOut32(ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt32 val32);
ViStatus viIn64(ViSession vi, ViUInt16 space, ViBusAddress offset, ViPUInt64 val64);
ViStatus viOut64(ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt64 val64);
// ViBusAddress and ViBusAddress64 are the same 64-bit type in this build, so the Ex functions take
// exactly what the plain ones take. Both names must stay, because applications bind them by name.
ViStatus viIn8Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViPUInt8 val8);
ViStatus viOut8Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViUInt8 val8);
ViStatus viIn16Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViPUInt16 val16);
ViStatus viOut16Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViUInt16 val16);
ViStatus viIn32Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViPUInt32 val32);
ViStatus viOut32Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViUInt32 val32);
ViStatus viIn64Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViPUInt64 val64);
ViStatus viOut64Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViUInt64 val64);
// length counts elements of the width in the function's name, not bytes. With length 4, viMoveIn8
// needs a buffer of 4 bytes and viMoveIn32 one of 16.
ViStatus viMoveIn8(ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length,
                   ViPUInt8 buf8);
// The buffer is the source here although its pointer is not const, so a caller with constant data
// has to cast.
ViStatus viMoveOut8(ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length,
                    ViPUInt8 buf8);
ViStatus viMoveIn16(ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length,
                    ViPUInt16 buf16);
ViStatus viMoveOut16(ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length,
                     ViPUInt16 buf16);
ViStatus viMoveIn32(ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length,
                    ViPUInt32 buf32);
ViStatus viMoveOut32(ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length,
                     ViPUInt32 buf32);
ViStatus viMoveIn64(ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length,
                    ViPUInt64 buf64);
ViStatus viMoveOut64(ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length,
                     ViPUInt64 buf64);
ViStatus viMoveIn8Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length,
                     ViPUInt8 buf8);
ViStatus viMoveOut8Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length,
                      ViPUInt8 buf8);
ViStatus viMoveIn16Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length,
                      ViPUInt16 buf16);
ViStatus viMoveOut16Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length,
                       ViPUInt16 buf16);
ViStatus viMoveIn32Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length,
                      ViPUInt32 buf32);
ViStatus viMoveOut32Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length,
                       ViPUInt32 buf32);
ViStatus viMoveIn64Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length,
                      ViPUInt64 buf64);
ViStatus viMoveOut64Ex(ViSession vi, ViUInt16 space, ViBusAddress64 offset, ViBusSize length,
                       ViPUInt64 buf64);
ViStatus viMove(ViSession vi, ViUInt16 srcSpace, ViBusAddress srcOffset, ViUInt16 srcWidth,
                ViUInt16 destSpace, ViBusAddress destOffset, ViUInt16 destWidth,
                ViBusSize srcLength);
ViStatus viMoveAsync(ViSession vi, ViUInt16 srcSpace, ViBusAddress srcOffset, ViUInt16 srcWidth,
                     ViUInt16 destSpace, ViBusAddress destOffset, ViUInt16 destWidth,
                     ViBusSize srcLength, ViPJobId jobId);
ViStatus viMoveEx(ViSession vi, ViUInt16 srcSpace, ViBusAddress64 srcOffset, ViUInt16 srcWidth,
                  ViUInt16 destSpace, ViBusAddress64 destOffset, ViUInt16 destWidth,
                  ViBusSize srcLength);
ViStatus viMoveAsyncEx(ViSession vi, ViUInt16 srcSpace, ViBusAddress64 srcOffset, ViUInt16 srcWidth,
                       ViUInt16 destSpace, ViBusAddress64 destOffset, ViUInt16 destWidth,
                       ViBusSize srcLength, ViPJobId jobId);
ViStatus viMapAddress(ViSession vi, ViUInt16 mapSpace, ViBusAddress mapOffset, ViBusSize mapSize,
                      ViBoolean access, ViAddr suggested, ViPAddr address);
// Only the session is named, so a session can have just one mapped window at a time;
// VI_ERROR_WINDOW_MAPPED and VI_ERROR_WINDOW_NMAPPED are the codes for breaking that rule.
ViStatus viUnmapAddress(ViSession vi);
ViStatus viMapAddressEx(ViSession vi, ViUInt16 mapSpace, ViBusAddress64 mapOffset,
                        ViBusSize mapSize, ViBoolean access, ViAddr suggested, ViPAddr address);
// The peek and poke functions return void and so cannot report VI_ERROR_NSUP_OPER or any other
// failure. A caller learns of a problem from the status of viMapAddress.
void viPeek8(ViSession vi, ViAddr address, ViPUInt8 val8);
void viPoke8(ViSession vi, ViAddr address, ViUInt8 val8);
void viPeek16(ViSession vi, ViAddr address, ViPUInt16 val16);
void viPoke16(ViSession vi, ViAddr address, ViUInt16 val16);
void viPeek32(ViSession vi, ViAddr address, ViPUInt32 val32);
void viPoke32(ViSession vi, ViAddr address, ViUInt32 val32);
void viPeek64(ViSession vi, ViAddr address, ViPUInt64 val64);
void viPoke64(ViSession vi, ViAddr address, ViUInt64 val64);

// Shared memory.
ViStatus viMemAlloc(ViSession vi, ViBusSize size, ViPBusAddress offset);
ViStatus viMemFree(ViSession vi, ViBusAddress offset);
ViStatus viMemAllocEx(ViSession vi, ViBusSize size, ViPBusAddress64 offset);
ViStatus viMemFreeEx(ViSession vi, ViBusAddress64 offset);

// Interface specific.
ViStatus viGpibControlREN(ViSession vi, ViUInt16 mode);
ViStatus viGpibControlATN(ViSession vi, ViUInt16 mode);
ViStatus viGpibSendIFC(ViSession vi);
// Passports serve this with the same entry shape as viWrite. The difference is on the bus: these
// bytes go out with ATN asserted, so devices take them as commands and not as data.
ViStatus viGpibCommand(ViSession vi, ViConstBuf cmd, ViUInt32 cnt, ViPUInt32 retCnt);
// Pass VI_NO_SEC_ADDR when the device has no secondary address; 0 would not do, as it is a valid
// address.
ViStatus viGpibPassControl(ViSession vi, ViUInt16 primAddr, ViUInt16 secAddr);
ViStatus viVxiCommandQuery(ViSession vi, ViUInt16 mode, ViUInt32 cmd, ViPUInt32 response);
ViStatus viAssertUtilSignal(ViSession vi, ViUInt16 line);
ViStatus viAssertIntrSignal(ViSession vi, ViInt16 mode, ViUInt32 statusID);
// The trigger numbers are signed because VI_TRIG_SW is -1.
ViStatus viMapTrigger(ViSession vi, ViInt16 trigSrc, ViInt16 trigDest, ViUInt16 mode);
ViStatus viUnmapTrigger(ViSession vi, ViInt16 trigSrc, ViInt16 trigDest);
ViStatus viUsbControlOut(ViSession vi, ViInt16 bmRequestType, ViInt16 bRequest, ViUInt16 wValue,
                         ViUInt16 wIndex, ViUInt16 wLength, ViConstBuf buf);
// wLength is both the request size and the room needed in buf. It has 16 bits, so a transfer ends
// at 65535 bytes and a ViUInt16 is enough for retCnt.
ViStatus viUsbControlIn(ViSession vi, ViInt16 bmRequestType, ViInt16 bRequest, ViUInt16 wValue,
                        ViUInt16 wIndex, ViUInt16 wLength, ViPBuf buf, ViPUInt16 retCnt);
// trigBuses and trigLines are parallel arrays of cnt entries: entry i of both describes one
// trigger, and failureIndex refers to that same position.
ViStatus viPxiReserveTriggers(ViSession vi, ViInt16 cnt, const ViInt16* trigBuses,
                              const ViInt16* trigLines, ViPInt16 failureIndex);

}  // extern "C"
