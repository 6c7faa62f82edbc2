// The entries the passport registers with the host: find, parse and open of each table,
// and one dispatching entry per session slot.
#pragma once

#include "visa/PassportInterface.h"

namespace passport::entries {

ViStatus instrFindRsrc(PpContext context, ViConstString expr, ViPFindList list, ViPUInt32 count,
                       ViUInt32 reserved);
ViStatus instrParseRsrc(PpContext context, ViChar* name, ViPUInt16 intfType, ViPUInt16 intfNum);
ViStatus instrOpen(PpContext context, ViChar* name, ViAccessMode mode, ViUInt32 timeout,
                   PpSessionRecord* record);
ViStatus intfcFindRsrc(PpContext context, ViConstString expr, ViPFindList list, ViPUInt32 count,
                       ViUInt32 reserved);
ViStatus intfcParseRsrc(PpContext context, ViChar* name, ViPUInt16 intfType, ViPUInt16 intfNum);
ViStatus intfcOpen(PpContext context, ViChar* name, ViAccessMode mode, ViUInt32 timeout,
                   PpSessionRecord* record);

// Attribute lookups of each class, handed to the host while a find tests attributes: no
// session exists then, so they answer from the class's table and ignore the record.
ViStatus instrLookupAttribute(PpSessionRecord* record, ViConstString name, ViPUInt16 readOnly,
                              ViPUInt16 typeCode, ViAttr* id, ViUInt32 reserved);
ViStatus intfcLookupAttribute(PpSessionRecord* record, ViConstString name, ViPUInt16 readOnly,
                              ViPUInt16 typeCode, ViAttr* id, ViUInt32 reserved);

ViStatus sesnClose(PpSessionRecord* record);
ViStatus sesnGetAttribute(PpSessionRecord* record, ViAttr id, void* value);
ViStatus sesnSetAttribute(PpSessionRecord* record, ViAttr id, ViUInt32 value);
ViStatus sesnTerminate(PpSessionRecord* record, ViUInt16 degree, ViJobId jobId);
ViStatus sesnEnableEvent(PpSessionRecord* record, ViEventType eventType, ViUInt16 mechanism,
                         ViEventFilter context);
ViStatus sesnDisableEvent(PpSessionRecord* record, ViEventType eventType, ViUInt16 mechanism);
ViStatus sesnWrite(PpSessionRecord* record, ViConstBuf buf, ViUInt32 count, ViPUInt32 retCount);
ViStatus sesnRead(PpSessionRecord* record, ViBuf buf, ViUInt32 count, ViPUInt32 retCount);
ViStatus sesnAssertTrigger(PpSessionRecord* record, ViUInt16 protocol);
ViStatus sesnReadSTB(PpSessionRecord* record, ViPUInt16 status);
ViStatus sesnClear(PpSessionRecord* record);
ViStatus sesnGpibControlREN(PpSessionRecord* record, ViUInt16 mode);
ViStatus sesnGpibControlATN(PpSessionRecord* record, ViUInt16 mode);
ViStatus sesnGpibSendIFC(PpSessionRecord* record);
ViStatus sesnGpibCommand(PpSessionRecord* record, ViConstBuf buf, ViUInt32 count,
                         ViPUInt32 retCount);
ViStatus sesnGpibPassControl(PpSessionRecord* record, ViUInt16 primary, ViUInt16 secondary);

}  // namespace passport::entries
