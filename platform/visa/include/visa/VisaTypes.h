// VISA scalar types, completion codes, attribute ids and constants, with the standard
// names and values, for a 64-bit build (ViAttrState and the bus types are 64-bit).
#pragma once

#include <cstdarg>
#include <cstdint>

using ViUInt64 = std::uint64_t;
using ViInt64 = std::int64_t;
using ViUInt32 = std::uint32_t;
using ViInt32 = std::int32_t;
using ViUInt16 = std::uint16_t;
using ViInt16 = std::int16_t;
using ViUInt8 = std::uint8_t;
using ViInt8 = std::int8_t;
using ViChar = char;
using ViByte = unsigned char;
using ViAddr = void*;
using ViReal32 = float;
using ViReal64 = double;
using ViBoolean = ViUInt16;

using ViPUInt64 = ViUInt64*;
using ViPUInt32 = ViUInt32*;
using ViPInt32 = ViInt32*;
using ViPUInt16 = ViUInt16*;
using ViPInt16 = ViInt16*;
using ViPUInt8 = ViUInt8*;
using ViPInt8 = ViInt8*;
using ViPAddr = ViAddr*;
using ViPBoolean = ViBoolean*;

using ViString = ViChar*;
using ViConstString = const ViChar*;
using ViRsrc = ViString;
using ViConstRsrc = ViConstString;
using ViBuf = ViByte*;
using ViPBuf = ViByte*;
using ViConstBuf = const ViByte*;
using ViKeyId = ViString;
using ViConstKeyId = ViConstString;
using ViClass = ViString;

using ViStatus = ViInt32;
using ViPStatus = ViStatus*;
using ViVersion = ViUInt32;
using ViObject = ViUInt32;
using ViSession = ViObject;
using ViPSession = ViSession*;
using ViFindList = ViObject;
using ViPFindList = ViFindList*;
using ViEvent = ViObject;
using ViPEvent = ViEvent*;
using ViEventType = ViUInt32;
using ViPEventType = ViEventType*;
using ViEventFilter = ViUInt32;
using ViAttr = ViUInt32;
using ViAttrState = ViUInt64;
using ViPAttrState = ViAttrState*;
using ViAccessMode = ViUInt32;
using ViJobId = ViUInt32;
using ViPJobId = ViJobId*;
using ViBusAddress = ViUInt64;
using ViBusAddress64 = ViUInt64;
using ViBusSize = ViUInt64;
using ViPBusAddress = ViBusAddress*;
using ViPBusAddress64 = ViBusAddress64*;
using ViPBusSize = ViBusSize*;
using ViVAList = va_list;
using ViHndlr = ViStatus (*)(ViSession vi, ViEventType eventType, ViEvent event, ViAddr userHandle);

// ViBoolean has 16 bits, so compare with VI_FALSE instead of converting through a C++ bool
// pointer, whose target is smaller.
inline constexpr ViBoolean VI_TRUE = 1;
inline constexpr ViBoolean VI_FALSE = 0;
// This is a typed integer constant and not a macro for 0, so it does not convert to a pointer. It
// fits handles and numeric arguments; pointer arguments need nullptr.
inline constexpr ViObject VI_NULL = 0;

// Completion codes: success and warnings.
inline constexpr ViStatus VI_SUCCESS = 0;
// Successful codes other than VI_SUCCESS are positive. Test for failure with status < 0, since a
// test for status != VI_SUCCESS would take this one for an error.
inline constexpr ViStatus VI_SUCCESS_EVENT_EN = 0x3FFF0002;
inline constexpr ViStatus VI_SUCCESS_EVENT_DIS = 0x3FFF0003;
inline constexpr ViStatus VI_SUCCESS_QUEUE_EMPTY = 0x3FFF0004;
// A read that ends on the termination character reports this instead of VI_SUCCESS, which leaves
// VI_SUCCESS for a read ended by the END indicator.
inline constexpr ViStatus VI_SUCCESS_TERM_CHAR = 0x3FFF0005;
// The read stopped because the caller's count was reached, so the message may go on. A reader of
// whole messages calls viRead again while it gets this code.
inline constexpr ViStatus VI_SUCCESS_MAX_CNT = 0x3FFF0006;
inline constexpr ViStatus VI_SUCCESS_DEV_NPRESENT = 0x3FFF007D;
inline constexpr ViStatus VI_SUCCESS_TRIG_MAPPED = 0x3FFF007E;
inline constexpr ViStatus VI_SUCCESS_QUEUE_NEMPTY = 0x3FFF0080;
inline constexpr ViStatus VI_SUCCESS_NCHAIN = 0x3FFF0098;
inline constexpr ViStatus VI_SUCCESS_NESTED_SHARED = 0x3FFF0099;
inline constexpr ViStatus VI_SUCCESS_NESTED_EXCLUSIVE = 0x3FFF009A;
inline constexpr ViStatus VI_SUCCESS_SYNC = 0x3FFF009B;
// Warnings share the positive range with the success codes. The number does not tell them apart,
// so code that cares about a warning has to compare with its name.
inline constexpr ViStatus VI_WARN_QUEUE_OVERFLOW = 0x3FFF000C;
inline constexpr ViStatus VI_WARN_CONFIG_NLOADED = 0x3FFF0077;
inline constexpr ViStatus VI_WARN_NULL_OBJECT = 0x3FFF0082;
inline constexpr ViStatus VI_WARN_NSUP_ATTR_STATE = 0x3FFF0084;
// This code speaks about the status that was asked about, not about the call: the text could not
// be looked up, yet nothing failed.
inline constexpr ViStatus VI_WARN_UNKNOWN_STATUS = 0x3FFF0085;
inline constexpr ViStatus VI_WARN_NSUP_BUF = 0x3FFF0088;
inline constexpr ViStatus VI_WARN_EXT_FUNC_NIMPL = 0x3FFF00A9;

// Completion codes: errors.
constexpr ViStatus ViErrorCode(ViUInt32 low) {
    // The high half makes the result negative as a ViInt32: 0x0015 gives 0xBFFF0015, which is
    // -1073807339. The cast is explicit because the unsigned value is above the largest ViInt32.
    // low must stay within 16 bits, or it would change the high half. Being constexpr, the results
    // can serve as case labels.
    return static_cast<ViStatus>(0xBFFF0000u | low);
}
// The low half is 0, but the code is still 0xBFFF0000 or -1073807360, so it cannot be confused
// with VI_SUCCESS.
inline constexpr ViStatus VI_ERROR_SYSTEM_ERROR = ViErrorCode(0x0000);
inline constexpr ViStatus VI_ERROR_INV_OBJECT = ViErrorCode(0x000E);
// Both names have one value. A switch cannot list them as separate cases, and a lookup from value
// to name can give only one of them.
inline constexpr ViStatus VI_ERROR_INV_SESSION = VI_ERROR_INV_OBJECT;
inline constexpr ViStatus VI_ERROR_RSRC_LOCKED = ViErrorCode(0x000F);
inline constexpr ViStatus VI_ERROR_INV_EXPR = ViErrorCode(0x0010);
// PpMatchFindExpr also answers this for a name that does not match. In a passport's find loop it
// therefore means to go on with the next resource, not to stop.
inline constexpr ViStatus VI_ERROR_RSRC_NFOUND = ViErrorCode(0x0011);
inline constexpr ViStatus VI_ERROR_INV_RSRC_NAME = ViErrorCode(0x0012);
inline constexpr ViStatus VI_ERROR_INV_ACC_MODE = ViErrorCode(0x0013);
inline constexpr ViStatus VI_ERROR_TMO = ViErrorCode(0x0015);
inline constexpr ViStatus VI_ERROR_CLOSING_FAILED = ViErrorCode(0x0016);
inline constexpr ViStatus VI_ERROR_INV_DEGREE = ViErrorCode(0x001B);
inline constexpr ViStatus VI_ERROR_INV_JOB_ID = ViErrorCode(0x001C);
inline constexpr ViStatus VI_ERROR_NSUP_ATTR = ViErrorCode(0x001D);
// The attribute is known but the value is not accepted; VI_ERROR_NSUP_ATTR is for an attribute the
// resource does not have. VI_WARN_NSUP_ATTR_STATE is a different, positive code with a similar
// name.
inline constexpr ViStatus VI_ERROR_NSUP_ATTR_STATE = ViErrorCode(0x001E);
inline constexpr ViStatus VI_ERROR_ATTR_READONLY = ViErrorCode(0x001F);
inline constexpr ViStatus VI_ERROR_INV_LOCK_TYPE = ViErrorCode(0x0020);
inline constexpr ViStatus VI_ERROR_INV_ACCESS_KEY = ViErrorCode(0x0021);
inline constexpr ViStatus VI_ERROR_INV_EVENT = ViErrorCode(0x0026);
inline constexpr ViStatus VI_ERROR_INV_MECH = ViErrorCode(0x0027);
inline constexpr ViStatus VI_ERROR_HNDLR_NINSTALLED = ViErrorCode(0x0028);
inline constexpr ViStatus VI_ERROR_INV_HNDLR_REF = ViErrorCode(0x0029);
inline constexpr ViStatus VI_ERROR_INV_CONTEXT = ViErrorCode(0x002A);
inline constexpr ViStatus VI_ERROR_QUEUE_OVERFLOW = ViErrorCode(0x002D);
inline constexpr ViStatus VI_ERROR_NENABLED = ViErrorCode(0x002F);
inline constexpr ViStatus VI_ERROR_ABORT = ViErrorCode(0x0030);
inline constexpr ViStatus VI_ERROR_RAW_WR_PROT_VIOL = ViErrorCode(0x0034);
inline constexpr ViStatus VI_ERROR_RAW_RD_PROT_VIOL = ViErrorCode(0x0035);
inline constexpr ViStatus VI_ERROR_OUTP_PROT_VIOL = ViErrorCode(0x0036);
inline constexpr ViStatus VI_ERROR_INP_PROT_VIOL = ViErrorCode(0x0037);
inline constexpr ViStatus VI_ERROR_BERR = ViErrorCode(0x0038);
inline constexpr ViStatus VI_ERROR_IN_PROGRESS = ViErrorCode(0x0039);
inline constexpr ViStatus VI_ERROR_INV_SETUP = ViErrorCode(0x003A);
inline constexpr ViStatus VI_ERROR_QUEUE_ERROR = ViErrorCode(0x003B);
inline constexpr ViStatus VI_ERROR_ALLOC = ViErrorCode(0x003C);
inline constexpr ViStatus VI_ERROR_INV_MASK = ViErrorCode(0x003D);
inline constexpr ViStatus VI_ERROR_IO = ViErrorCode(0x003E);
inline constexpr ViStatus VI_ERROR_INV_FMT = ViErrorCode(0x003F);
inline constexpr ViStatus VI_ERROR_NSUP_FMT = ViErrorCode(0x0041);
inline constexpr ViStatus VI_ERROR_LINE_IN_USE = ViErrorCode(0x0042);
inline constexpr ViStatus VI_ERROR_NSUP_MODE = ViErrorCode(0x0046);
inline constexpr ViStatus VI_ERROR_SRQ_NOCCURRED = ViErrorCode(0x004A);
inline constexpr ViStatus VI_ERROR_INV_SPACE = ViErrorCode(0x004E);
inline constexpr ViStatus VI_ERROR_INV_OFFSET = ViErrorCode(0x0051);
inline constexpr ViStatus VI_ERROR_INV_WIDTH = ViErrorCode(0x0052);
inline constexpr ViStatus VI_ERROR_NSUP_OFFSET = ViErrorCode(0x0054);
inline constexpr ViStatus VI_ERROR_NSUP_VAR_WIDTH = ViErrorCode(0x0055);
inline constexpr ViStatus VI_ERROR_WINDOW_NMAPPED = ViErrorCode(0x0057);
inline constexpr ViStatus VI_ERROR_RESP_PENDING = ViErrorCode(0x0059);
inline constexpr ViStatus VI_ERROR_NLISTENERS = ViErrorCode(0x005F);
// The interface must be controller in charge for the operation. VI_ERROR_NSYS_CNTLR is about the
// system controller, a separate role: an interface can hold one without the other.
inline constexpr ViStatus VI_ERROR_NCIC = ViErrorCode(0x0060);
inline constexpr ViStatus VI_ERROR_NSYS_CNTLR = ViErrorCode(0x0061);
// Applications meet this from the API functions that are present only so that they can be bound by
// name. It is negative, so the usual status < 0 test catches it.
inline constexpr ViStatus VI_ERROR_NSUP_OPER = ViErrorCode(0x0067);
inline constexpr ViStatus VI_ERROR_INTR_PENDING = ViErrorCode(0x0068);
inline constexpr ViStatus VI_ERROR_ASRL_PARITY = ViErrorCode(0x006A);
inline constexpr ViStatus VI_ERROR_ASRL_FRAMING = ViErrorCode(0x006B);
inline constexpr ViStatus VI_ERROR_ASRL_OVERRUN = ViErrorCode(0x006C);
inline constexpr ViStatus VI_ERROR_TRIG_NMAPPED = ViErrorCode(0x006E);
inline constexpr ViStatus VI_ERROR_NSUP_ALIGN_OFFSET = ViErrorCode(0x0070);
inline constexpr ViStatus VI_ERROR_USER_BUF = ViErrorCode(0x0071);
inline constexpr ViStatus VI_ERROR_RSRC_BUSY = ViErrorCode(0x0072);
inline constexpr ViStatus VI_ERROR_NSUP_WIDTH = ViErrorCode(0x0076);
inline constexpr ViStatus VI_ERROR_INV_PARAMETER = ViErrorCode(0x0078);
inline constexpr ViStatus VI_ERROR_INV_PROT = ViErrorCode(0x0079);
inline constexpr ViStatus VI_ERROR_INV_SIZE = ViErrorCode(0x007B);
inline constexpr ViStatus VI_ERROR_WINDOW_MAPPED = ViErrorCode(0x0080);
inline constexpr ViStatus VI_ERROR_NIMPL_OPER = ViErrorCode(0x0081);
inline constexpr ViStatus VI_ERROR_INV_LENGTH = ViErrorCode(0x0083);
inline constexpr ViStatus VI_ERROR_INV_MODE = ViErrorCode(0x0091);
inline constexpr ViStatus VI_ERROR_SESN_NLOCKED = ViErrorCode(0x009C);
inline constexpr ViStatus VI_ERROR_MEM_NSHARED = ViErrorCode(0x009D);
inline constexpr ViStatus VI_ERROR_LIBRARY_NFOUND = ViErrorCode(0x009E);
inline constexpr ViStatus VI_ERROR_NSUP_INTR = ViErrorCode(0x009F);
inline constexpr ViStatus VI_ERROR_INV_LINE = ViErrorCode(0x00A0);
inline constexpr ViStatus VI_ERROR_FILE_ACCESS = ViErrorCode(0x00A1);
inline constexpr ViStatus VI_ERROR_FILE_IO = ViErrorCode(0x00A2);
inline constexpr ViStatus VI_ERROR_NSUP_LINE = ViErrorCode(0x00A3);
inline constexpr ViStatus VI_ERROR_NSUP_MECH = ViErrorCode(0x00A4);
inline constexpr ViStatus VI_ERROR_INTF_NUM_NCONFIG = ViErrorCode(0x00A5);
inline constexpr ViStatus VI_ERROR_CONN_LOST = ViErrorCode(0x00A6);

// Attribute ids.
inline constexpr ViAttr VI_ATTR_RSRC_CLASS = 0xBFFF0001u;
// Among the attribute ids here, those that start with 0xBFFF are the text ones and those with
// 0x3FFF the numeric ones. A caller needs a character buffer for the first kind and a variable of
// the attribute's width for the second.
inline constexpr ViAttr VI_ATTR_RSRC_NAME = 0xBFFF0002u;
// Attribute ids and completion codes overlap as numbers: this id equals VI_SUCCESS_EVENT_DIS. The
// value is a ViVersion with 12 bits major, 12 bits minor and 8 bits sub-minor, so 0x00200200 reads
// as 2.2.0.
inline constexpr ViAttr VI_ATTR_RSRC_IMPL_VERSION = 0x3FFF0003u;
inline constexpr ViAttr VI_ATTR_RSRC_LOCK_STATE = 0x3FFF0004u;
inline constexpr ViAttr VI_ATTR_MAX_QUEUE_LENGTH = 0x3FFF0005u;
inline constexpr ViAttr VI_ATTR_USER_DATA = 0x3FFF0007u;
inline constexpr ViAttr VI_ATTR_SEND_END_EN = 0x3FFF0016u;
// The character only takes effect on reads while VI_ATTR_TERMCHAR_EN is true; setting it alone
// changes nothing.
inline constexpr ViAttr VI_ATTR_TERMCHAR = 0x3FFF0018u;
// In milliseconds, with VI_TMO_IMMEDIATE and VI_TMO_INFINITE as the special values. It applies to
// the I/O of an open session, not to the lock wait in viOpen.
inline constexpr ViAttr VI_ATTR_TMO_VALUE = 0x3FFF001Au;
inline constexpr ViAttr VI_ATTR_GPIB_READDR_EN = 0x3FFF001Bu;
inline constexpr ViAttr VI_ATTR_IO_PROT = 0x3FFF001Cu;
inline constexpr ViAttr VI_ATTR_DMA_ALLOW_EN = 0x3FFF001Eu;
inline constexpr ViAttr VI_ATTR_SUPPRESS_END_EN = 0x3FFF0036u;
inline constexpr ViAttr VI_ATTR_TERMCHAR_EN = 0x3FFF0038u;
// The GPIB line states are signed 16-bit values, as VISA uses -1 for a state that cannot be
// determined. Testing one for nonzero would count unknown as asserted.
inline constexpr ViAttr VI_ATTR_GPIB_ATN_STATE = 0x3FFF0057u;
inline constexpr ViAttr VI_ATTR_GPIB_ADDR_STATE = 0x3FFF005Cu;
inline constexpr ViAttr VI_ATTR_GPIB_CIC_STATE = 0x3FFF005Eu;
inline constexpr ViAttr VI_ATTR_GPIB_NDAC_STATE = 0x3FFF0062u;
inline constexpr ViAttr VI_ATTR_GPIB_SRQ_STATE = 0x3FFF0067u;
inline constexpr ViAttr VI_ATTR_GPIB_SYS_CNTRL_STATE = 0x3FFF0068u;
inline constexpr ViAttr VI_ATTR_GPIB_HS488_CBL_LEN = 0x3FFF0069u;
inline constexpr ViAttr VI_ATTR_INTF_INST_NAME = 0xBFFF00E9u;
inline constexpr ViAttr VI_ATTR_RSRC_SPEC_VERSION = 0x3FFF0170u;
// The value is one of the VI_INTF_ constants, the same number a passport writes to intfType in its
// session record.
inline constexpr ViAttr VI_ATTR_INTF_TYPE = 0x3FFF0171u;
inline constexpr ViAttr VI_ATTR_GPIB_PRIMARY_ADDR = 0x3FFF0172u;
// Reads as VI_NO_SEC_ADDR, 0xFFFF, when there is no secondary address, so check for that before
// using the value as an address.
inline constexpr ViAttr VI_ATTR_GPIB_SECONDARY_ADDR = 0x3FFF0173u;
inline constexpr ViAttr VI_ATTR_RSRC_MANF_NAME = 0xBFFF0174u;
inline constexpr ViAttr VI_ATTR_RSRC_MANF_ID = 0x3FFF0175u;
inline constexpr ViAttr VI_ATTR_INTF_NUM = 0x3FFF0176u;
// Signed, because VI_TRIG_SW, the software trigger, is -1.
inline constexpr ViAttr VI_ATTR_TRIG_ID = 0x3FFF0177u;
inline constexpr ViAttr VI_ATTR_GPIB_REN_STATE = 0x3FFF0181u;
inline constexpr ViAttr VI_ATTR_GPIB_UNADDR_EN = 0x3FFF0184u;

// Event types and mechanisms.
inline constexpr ViEventType VI_EVENT_IO_COMPLETION = 0x3FFF2009u;
// In event types the leading 0xBFFF does not mean text as it does in the attribute ids.
inline constexpr ViEventType VI_EVENT_TRIG = 0xBFFF200Au;
inline constexpr ViEventType VI_EVENT_SERVICE_REQ = 0x3FFF200Bu;
inline constexpr ViEventType VI_EVENT_CLEAR = 0x3FFF200Du;
inline constexpr ViEventType VI_EVENT_EXCEPTION = 0xBFFF200Eu;
inline constexpr ViEventType VI_EVENT_GPIB_CIC = 0x3FFF2012u;
inline constexpr ViEventType VI_EVENT_GPIB_TALK = 0x3FFF2013u;
inline constexpr ViEventType VI_EVENT_GPIB_LISTEN = 0x3FFF2014u;
inline constexpr ViEventType VI_EVENT_VXI_VME_SYSFAIL = 0x3FFF201Du;
inline constexpr ViEventType VI_EVENT_VXI_VME_SYSRESET = 0x3FFF201Eu;
inline constexpr ViEventType VI_EVENT_VXI_SIGP = 0x3FFF2020u;
inline constexpr ViEventType VI_EVENT_VXI_VME_INTR = 0xBFFF2021u;
inline constexpr ViEventType VI_EVENT_PXI_INTR = 0x3FFF2022u;
inline constexpr ViEventType VI_EVENT_TCPIP_CONNECT = 0x3FFF2036u;
inline constexpr ViEventType VI_EVENT_USB_INTR = 0x3FFF2037u;
// A wildcard for calls that act on events already enabled, such as viDisableEvent and
// viDiscardEvents. It is one fixed id and not the OR of the others, so it has to be compared for
// equality.
inline constexpr ViEventType VI_ALL_ENABLED_EVENTS = 0x3FFF7FFFu;
inline constexpr ViUInt16 VI_QUEUE = 1;
inline constexpr ViUInt16 VI_HNDLR = 2;
// Each mechanism is one bit, so queueing can be combined with a handler mechanism: VI_QUEUE with
// VI_SUSPEND_HNDLR is 5. VI_HNDLR and VI_SUSPEND_HNDLR are two states of the same mechanism and
// exclude each other.
inline constexpr ViUInt16 VI_SUSPEND_HNDLR = 4;
// Has bits beyond the three mechanisms, so a check that rejects unknown bits must let this value
// through first.
inline constexpr ViUInt16 VI_ALL_MECH = 0xFFFF;

// Interface types.
inline constexpr ViUInt16 VI_INTF_GPIB = 1;
inline constexpr ViUInt16 VI_INTF_VXI = 2;
inline constexpr ViUInt16 VI_INTF_GPIB_VXI = 3;
inline constexpr ViUInt16 VI_INTF_ASRL = 4;
inline constexpr ViUInt16 VI_INTF_PXI = 5;
inline constexpr ViUInt16 VI_INTF_TCPIP = 6;
inline constexpr ViUInt16 VI_INTF_USB = 7;

// Access modes and time-outs.
inline constexpr ViAccessMode VI_NO_LOCK = 0;
inline constexpr ViAccessMode VI_EXCLUSIVE_LOCK = 1;
// The two lock kinds are alternatives although they look like bits: 3 would ask for both at once.
// Only VI_LOAD_CONFIG is meant to be added to another mode.
inline constexpr ViAccessMode VI_SHARED_LOCK = 2;
inline constexpr ViAccessMode VI_LOAD_CONFIG = 4;
inline constexpr ViUInt32 VI_TMO_IMMEDIATE = 0;
// As a duration this would be about 49.7 days, so test for it before doing arithmetic on a
// time-out. Converted to ViInt32 it becomes -1, the value with which PpWaitSemaphore waits without
// end.
inline constexpr ViUInt32 VI_TMO_INFINITE = 0xFFFFFFFFu;

// Protocols, triggers and GPIB control modes.
inline constexpr ViUInt16 VI_PROT_NORMAL = 1;
inline constexpr ViUInt16 VI_TRIG_PROT_DEFAULT = 0;
inline constexpr ViInt16 VI_TRIG_SW = -1;
inline constexpr ViUInt16 VI_GPIB_REN_DEASSERT = 0;
inline constexpr ViUInt16 VI_GPIB_REN_ASSERT = 1;
inline constexpr ViUInt16 VI_GPIB_REN_DEASSERT_GTL = 2;
// The REN modes are a numbered list and not bits: 3 is a mode of its own, not VI_GPIB_REN_ASSERT
// combined with VI_GPIB_REN_DEASSERT_GTL.
inline constexpr ViUInt16 VI_GPIB_REN_ASSERT_ADDRESS = 3;
inline constexpr ViUInt16 VI_GPIB_REN_ASSERT_LLO = 4;
inline constexpr ViUInt16 VI_GPIB_REN_ASSERT_ADDRESS_LLO = 5;
// Sends the addressed device to local without changing the REN line, whereas
// VI_GPIB_REN_DEASSERT_GTL also drops the line for the whole bus.
inline constexpr ViUInt16 VI_GPIB_REN_ADDRESS_GTL = 6;
inline constexpr ViUInt16 VI_GPIB_ATN_DEASSERT = 0;
inline constexpr ViUInt16 VI_GPIB_ATN_ASSERT = 1;
inline constexpr ViUInt16 VI_GPIB_ATN_DEASSERT_HANDSHAKE = 2;
// Takes control without waiting for the handshake in progress, so a data byte on the bus can be
// lost; VI_GPIB_ATN_ASSERT waits for it.
inline constexpr ViUInt16 VI_GPIB_ATN_ASSERT_IMMEDIATE = 3;
// Outside the range of GPIB secondary addresses, so it cannot collide with a real one, as 0 would.
inline constexpr ViUInt16 VI_NO_SEC_ADDR = 0xFFFF;

// Buffer sizes the API's text arguments must have.
inline constexpr int VI_FIND_BUFLEN = 256;
