// The passport interface of the VISA host: what a passport library calls, exported by name
// and by ordinal (the C symbol ordinal_N), and the shapes of the entries it registers.
//
// A passport registers operation tables by VISA operation name. The host calls a table's
// viFindRsrc, viParseRsrc and viOpen entries with a host context, and every other entry with
// the session record of the session it serves.
#pragma once

#include "visa/VisaTypes.h"

// Host-owned record of one session. The passport writes the interface type and number while
// it opens the session and keeps its own session object in `object`: a pointer-sized field,
// as this is a 64-bit build.
struct PpSessionRecord {
    ViSession vi;
    ViUInt16 intfType;
    ViUInt16 intfNum;
    void* object;
};

// Host state handed to find, parse and open entries and back to the host by the passport.
struct PpContextData;
using PpContext = PpContextData*;

using PpSemaphore = ViUInt32;
using PpTable = ViUInt32;

// A registered entry; the host calls it with the shape of its operation.
using PpEntry = void (*)();

// The version a passport asks for when it creates a table.
inline constexpr ViVersion PP_TABLE_VERSION = 0x00200200u;

// An attribute lookup answers the id, type code and read-only flag of an attribute name.
// Type codes: 1 ViInt8, 2 ViUInt8 or ViBoolean, 3 ViInt16, 4 ViUInt16, 5 ViInt32, 6 ViUInt32,
// 7 ViInt64, 8 ViUInt64, 11 text.
using PpLookupAttributeEntry = ViStatus (*)(PpSessionRecord* record, ViConstString name,
                                            ViPUInt16 readOnly, ViPUInt16 typeCode, ViAttr* id,
                                            ViUInt32 reserved);

// Entry shapes by operation name.
using PpFindRsrcEntry = ViStatus (*)(PpContext context, ViConstString expr, ViPFindList list,
                                     ViPUInt32 count, ViUInt32 reserved);
// name is a buffer of 256 characters; a passport may rewrite an alias in it.
using PpParseRsrcEntry = ViStatus (*)(PpContext context, ViChar* name, ViPUInt16 intfType,
                                      ViPUInt16 intfNum);
using PpOpenEntry = ViStatus (*)(PpContext context, ViChar* name, ViAccessMode mode,
                                 ViUInt32 timeout, PpSessionRecord* record);
using PpCloseEntry = ViStatus (*)(PpSessionRecord* record);
using PpGetAttributeEntry = ViStatus (*)(PpSessionRecord* record, ViAttr id, void* value);
using PpSetAttributeEntry = ViStatus (*)(PpSessionRecord* record, ViAttr id, ViUInt32 value);
using PpTerminateEntry = ViStatus (*)(PpSessionRecord* record, ViUInt16 degree, ViJobId jobId);
using PpEnableEventEntry = ViStatus (*)(PpSessionRecord* record, ViEventType eventType,
                                        ViUInt16 mechanism, ViEventFilter context);
using PpDisableEventEntry = ViStatus (*)(PpSessionRecord* record, ViEventType eventType,
                                         ViUInt16 mechanism);
// viRead.
using PpReadEntry = ViStatus (*)(PpSessionRecord* record, ViBuf buf, ViUInt32 count,
                                 ViPUInt32 retCount);
// viWrite and viGpibCommand.
using PpWriteEntry = ViStatus (*)(PpSessionRecord* record, ViConstBuf buf, ViUInt32 count,
                                  ViPUInt32 retCount);
// viAssertTrigger, viGpibControlREN and viGpibControlATN.
using PpUInt16Entry = ViStatus (*)(PpSessionRecord* record, ViUInt16 value);
using PpReadSTBEntry = ViStatus (*)(PpSessionRecord* record, ViPUInt16 status);
// viClear and viGpibSendIFC.
using PpRecordEntry = ViStatus (*)(PpSessionRecord* record);
using PpPassControlEntry = ViStatus (*)(PpSessionRecord* record, ViUInt16 primary,
                                        ViUInt16 secondary);

extern "C" {

// Ordinal 10: INI text into a buffer of 256 characters; the default when absent.
ViStatus PpIniString(ViConstString path, ViConstString section, ViConstString key,
                     ViConstString defaultText, ViChar* buffer);
// Ordinal 11: INI 32-bit number, the default when absent.
ViStatus PpIniLong(ViConstString path, ViConstString section, ViConstString key,
                   ViInt32 defaultValue, ViPInt32 value);
// Ordinal 12: INI 16-bit number, the default when absent.
ViStatus PpIniShort(ViConstString path, ViConstString section, ViConstString key,
                    ViInt16 defaultValue, ViPInt16 value);
// Ordinal 16: the framework folder (the VXIplug&play root and the OS folder) without a
// trailing "\", into a buffer of 1000 characters.
ViStatus PpFrameworkFolder(ViChar* buffer);
// Ordinals 30, 31, 32: named semaphores shared by every process of the machine. Only
// initial and maximum count 1 are offered. A time-out of -1 waits without end.
ViStatus PpCreateSemaphore(ViConstString name, ViUInt32 initialCount, ViUInt32 maximumCount,
                           PpSemaphore* semaphore);
ViStatus PpWaitSemaphore(PpSemaphore semaphore, ViInt32 timeout, ViUInt32 reserved);
ViStatus PpReleaseSemaphore(PpSemaphore semaphore, ViUInt32 reserved);
// Ordinals 40, 41: operation tables.
ViStatus PpCreateOpTable(ViConstString name, ViVersion version, ViUInt32 reserved, PpTable* table);
ViStatus PpRegisterOp(PpTable table, ViConstString operation, PpEntry entry);
// Ordinal 43: matches a resource name against the find expression's pattern; VI_SUCCESS
// on a match, VI_ERROR_RSRC_NFOUND on none. *hasClause is nonzero when an attribute clause
// remains to be evaluated.
ViStatus PpMatchFindExpr(PpContext context, ViConstString expr, ViConstRsrc name,
                         ViPInt16 hasClause);
// Ordinal 44: evaluates the expression's attribute clause for a resource of the table whose
// find entry is running; VI_SUCCESS when the resource satisfies it.
ViStatus PpEvalAttrClause(PpContext context, ViConstString expr, ViConstRsrc name,
                          PpLookupAttributeEntry lookup, ViUInt32 reserved);
// Ordinal 45: appends a name to a find list.
ViStatus PpAppendFindList(ViFindList list, ViConstRsrc name, ViUInt32 reserved);
// Ordinal 56: the table serves the record from now on.
ViStatus PpBindSession(PpSessionRecord* record, PpTable table, ViUInt32 reserved1,
                       ViUInt32 reserved2, ViUInt32 reserved3);
// Ordinal 63: the passport whose DllMain got this module handle is detaching.
ViStatus PpUnload(void* module);
// Ordinal 73: returns after the delay.
ViStatus PpDelay(ViUInt32 milliseconds);

}  // extern "C"
