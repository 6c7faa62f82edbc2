/*
 * Translates VISA status codes into their symbolic names and English descriptions. Both come from
 * one constant table, which Find searches from the top, so a code has either both texts or
 * neither. The two public functions differ on an unknown code: StatusName falls back to the number
 * in hexadecimal, while StatusDescription returns null and leaves the wording to its caller.
 * viStatusDesc relies on that null to choose between VI_SUCCESS and VI_WARN_UNKNOWN_STATUS.
 * Nothing here changes at run time, so the lookups need no lock.
 */
#include "visa/StatusText.h"

#include <cstdio>

namespace visa {

namespace {

// Both pointers refer to string literals, which last as long as the program. That is why
// StatusDescription can hand its pointer out without giving the caller anything to free.
struct StatusRow {
    ViStatus code;
    const char* name;
    const char* description;
};

// The # operator takes the argument as it is spelled, before macro expansion, so ROW(VI_ERROR_TMO,
// ...) stores the name "VI_ERROR_TMO" next to the numeric code. Code and name therefore cannot
// drift apart. Pass the VISA constant itself: a raw number or an expression would become the name.
// The macro is undefined after the table to keep so short a name from reaching later code.
#define ROW(code, text) \
    { code, #code, text }

// Success codes come first, then warnings, then errors, but the lookup does not depend on this
// order. A code should appear once, because a second row with the same value would never be
// reached. A new row serves StatusName and StatusDescription at once. viStatusDesc copies a
// description into a buffer of 256 characters, so one longer than 255 would arrive there cut
// short.
constexpr StatusRow kStatuses[] = {
    ROW(VI_SUCCESS, "Operation completed successfully."),
    ROW(VI_SUCCESS_EVENT_EN, "The event was already enabled for at least one of the mechanisms."),
    ROW(VI_SUCCESS_EVENT_DIS, "The event was already disabled for the mechanisms."),
    ROW(VI_SUCCESS_QUEUE_EMPTY, "The operation completed, but the queue was already empty."),
    ROW(VI_SUCCESS_TERM_CHAR, "The termination character was read."),
    ROW(VI_SUCCESS_MAX_CNT, "The number of bytes read equals the count asked for."),
    ROW(VI_SUCCESS_DEV_NPRESENT,
        "The session was opened, but the device at that address does not answer."),
    ROW(VI_SUCCESS_TRIG_MAPPED, "The trigger line was already mapped that way."),
    ROW(VI_SUCCESS_QUEUE_NEMPTY, "Wait succeeded; more events of the type are in the queue."),
    ROW(VI_SUCCESS_NCHAIN, "The event was handled; no further handler is called."),
    ROW(VI_SUCCESS_NESTED_SHARED, "A shared lock was taken once more; the session holds it."),
    ROW(VI_SUCCESS_NESTED_EXCLUSIVE,
        "An exclusive lock was taken once more; the session holds it."),
    ROW(VI_SUCCESS_SYNC, "The asynchronous operation completed synchronously."),
    ROW(VI_WARN_QUEUE_OVERFLOW, "An event queue overflowed; events were lost."),
    ROW(VI_WARN_CONFIG_NLOADED, "The configuration could not be loaded."),
    ROW(VI_WARN_NULL_OBJECT, "The object reference is VI_NULL."),
    ROW(VI_WARN_NSUP_ATTR_STATE, "The attribute state is not supported; the value was not set."),
    ROW(VI_WARN_UNKNOWN_STATUS, "The status code is unknown."),
    ROW(VI_WARN_NSUP_BUF, "The buffer asked for is not supported."),
    ROW(VI_WARN_EXT_FUNC_NIMPL, "An external function is not implemented."),
    ROW(VI_ERROR_SYSTEM_ERROR, "An unknown system error occurred."),
    ROW(VI_ERROR_INV_OBJECT, "The session or object reference is not valid."),
    ROW(VI_ERROR_RSRC_LOCKED, "The resource is locked by another session."),
    ROW(VI_ERROR_INV_EXPR, "The find expression is not valid."),
    ROW(VI_ERROR_RSRC_NFOUND, "The resource is not present, or the name is incomplete."),
    ROW(VI_ERROR_INV_RSRC_NAME, "The resource name is not valid."),
    ROW(VI_ERROR_INV_ACC_MODE, "The access mode is not valid."),
    ROW(VI_ERROR_TMO, "The time-out expired before the operation completed."),
    ROW(VI_ERROR_CLOSING_FAILED, "The session or object could not be closed."),
    ROW(VI_ERROR_INV_DEGREE, "The degree is not valid."),
    ROW(VI_ERROR_INV_JOB_ID, "The job id is not valid."),
    ROW(VI_ERROR_NSUP_ATTR, "The attribute is not supported by this resource."),
    ROW(VI_ERROR_NSUP_ATTR_STATE, "The attribute state is not supported by this resource."),
    ROW(VI_ERROR_ATTR_READONLY, "The attribute is read-only."),
    ROW(VI_ERROR_INV_LOCK_TYPE, "The lock type is not valid."),
    ROW(VI_ERROR_INV_ACCESS_KEY, "The access key is not valid."),
    ROW(VI_ERROR_INV_EVENT, "The event type is not valid."),
    ROW(VI_ERROR_INV_MECH, "The mechanism is not valid."),
    ROW(VI_ERROR_HNDLR_NINSTALLED, "No handler is installed."),
    ROW(VI_ERROR_INV_HNDLR_REF, "The handler reference is not valid."),
    ROW(VI_ERROR_INV_CONTEXT, "The event context is not valid."),
    ROW(VI_ERROR_QUEUE_OVERFLOW, "The event queue overflowed."),
    ROW(VI_ERROR_NENABLED, "The session is not enabled for the event."),
    ROW(VI_ERROR_ABORT, "The operation was aborted by the user."),
    ROW(VI_ERROR_RAW_WR_PROT_VIOL, "A protocol violation occurred while writing."),
    ROW(VI_ERROR_RAW_RD_PROT_VIOL, "A protocol violation occurred while reading."),
    ROW(VI_ERROR_OUTP_PROT_VIOL, "The device reported an output protocol error."),
    ROW(VI_ERROR_INP_PROT_VIOL, "The device reported an input protocol error."),
    ROW(VI_ERROR_BERR, "A bus error occurred during the transfer."),
    ROW(VI_ERROR_IN_PROGRESS, "The operation cannot be carried out while another is in progress."),
    ROW(VI_ERROR_INV_SETUP, "The set-up of the session is not consistent."),
    ROW(VI_ERROR_QUEUE_ERROR, "The event could not be queued."),
    ROW(VI_ERROR_ALLOC, "Not enough memory for the operation."),
    ROW(VI_ERROR_INV_MASK, "The buffer mask is not valid."),
    ROW(VI_ERROR_IO, "An input or output error occurred."),
    ROW(VI_ERROR_INV_FMT, "The format specifier is not valid."),
    ROW(VI_ERROR_NSUP_FMT, "The format specifier is not supported."),
    ROW(VI_ERROR_LINE_IN_USE, "The trigger line is in use."),
    ROW(VI_ERROR_NSUP_MODE, "The mode is not supported."),
    ROW(VI_ERROR_SRQ_NOCCURRED, "No service request was received."),
    ROW(VI_ERROR_INV_SPACE, "The address space is not valid."),
    ROW(VI_ERROR_INV_OFFSET, "The offset is not valid."),
    ROW(VI_ERROR_INV_WIDTH, "The access width is not valid."),
    ROW(VI_ERROR_NSUP_OFFSET, "The offset is not accessible from this hardware."),
    ROW(VI_ERROR_NSUP_VAR_WIDTH, "Different source and destination widths are not supported."),
    ROW(VI_ERROR_WINDOW_NMAPPED, "The session is not mapped."),
    ROW(VI_ERROR_RESP_PENDING, "A previous response is still pending."),
    ROW(VI_ERROR_NLISTENERS, "No listeners are present on the bus."),
    ROW(VI_ERROR_NCIC, "The interface is not the controller in charge."),
    ROW(VI_ERROR_NSYS_CNTLR, "The interface is not the system controller."),
    ROW(VI_ERROR_NSUP_OPER, "The operation is not supported by this session."),
    ROW(VI_ERROR_INTR_PENDING, "An interrupt is still pending."),
    ROW(VI_ERROR_ASRL_PARITY, "A parity error occurred."),
    ROW(VI_ERROR_ASRL_FRAMING, "A framing error occurred."),
    ROW(VI_ERROR_ASRL_OVERRUN, "An overrun error occurred."),
    ROW(VI_ERROR_TRIG_NMAPPED, "The trigger line is not mapped."),
    ROW(VI_ERROR_NSUP_ALIGN_OFFSET, "The offset is not aligned for the access width."),
    ROW(VI_ERROR_USER_BUF, "The user buffer is not valid or cannot be used."),
    ROW(VI_ERROR_RSRC_BUSY, "The resource is valid but cannot be used now."),
    ROW(VI_ERROR_NSUP_WIDTH, "The access width is not supported."),
    ROW(VI_ERROR_INV_PARAMETER, "A parameter is not valid."),
    ROW(VI_ERROR_INV_PROT, "The protocol is not valid."),
    ROW(VI_ERROR_INV_SIZE, "The size is not valid."),
    ROW(VI_ERROR_WINDOW_MAPPED, "The session is already mapped."),
    ROW(VI_ERROR_NIMPL_OPER, "The operation is not implemented."),
    ROW(VI_ERROR_INV_LENGTH, "The length is not valid."),
    ROW(VI_ERROR_INV_MODE, "The mode is not valid."),
    ROW(VI_ERROR_SESN_NLOCKED, "The session does not hold a lock on the resource."),
    ROW(VI_ERROR_MEM_NSHARED, "The device does not export shared memory."),
    ROW(VI_ERROR_LIBRARY_NFOUND, "A library needed by the operation was not found."),
    ROW(VI_ERROR_NSUP_INTR, "The interface cannot generate an interrupt."),
    ROW(VI_ERROR_INV_LINE, "The line is not valid."),
    ROW(VI_ERROR_FILE_ACCESS, "The file could not be opened."),
    ROW(VI_ERROR_FILE_IO, "An error occurred while the file was read or written."),
    ROW(VI_ERROR_NSUP_LINE, "The line is not supported by this resource."),
    ROW(VI_ERROR_NSUP_MECH, "The mechanism is not supported for this event type."),
    ROW(VI_ERROR_INTF_NUM_NCONFIG, "The interface number is not configured."),
    ROW(VI_ERROR_CONN_LOST, "The connection to the resource was lost."),
};

#undef ROW

// A linear search is enough for a table of this size. The result points into kStatuses, so it
// stays valid after the call; null means that the code is not listed.
const StatusRow* Find(ViStatus status) {
    for (const StatusRow& row : kStatuses) {
        if (row.code == status)
            return &row;
    }
    return nullptr;
}

}  // namespace

// Gives a usable text for any code, so callers can put it into a message without a check. It
// returns a string by value because the fallback text is built in a local buffer.
std::string StatusName(ViStatus status) {
    if (const StatusRow* row = Find(status))
        return row->name;
    // The longest result is "0x" and eight digits, ten characters and a terminator, so 16 leaves
    // room to spare.
    char text[16];
    // ViStatus is signed and error codes are negative. The cast gives %X the unsigned argument it
    // expects and shows the familiar bit pattern: an unlisted status of -1 becomes 0xFFFFFFFF, and
    // an unlisted 5 becomes 0x00000005.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(status));
    return text;
}

// Callers must test for null before they use the result as text; building a std::string from it
// unchecked would be undefined behaviour.
const char* StatusDescription(ViStatus status) {
    const StatusRow* row = Find(status);
    return row ? row->description : nullptr;
}

}  // namespace visa
