// The host's event operations: checks of the session, event type and mechanism as a VISA
// library makes them, then the passport's answer where it offers the event.
#include <algorithm>
#include <array>

#include "Host.h"

namespace visa {

namespace {

// Types a caller may name one at a time. VI_ALL_ENABLED_EVENTS is absent, so enabling refuses it,
// while disabling and discarding admit it by a separate test.
constexpr std::array kEventTypes = {
    VI_EVENT_IO_COMPLETION,   VI_EVENT_TRIG,
    VI_EVENT_SERVICE_REQ,     VI_EVENT_CLEAR,
    VI_EVENT_EXCEPTION,       VI_EVENT_GPIB_CIC,
    VI_EVENT_GPIB_TALK,       VI_EVENT_GPIB_LISTEN,
    VI_EVENT_VXI_VME_SYSFAIL, VI_EVENT_VXI_VME_SYSRESET,
    VI_EVENT_VXI_SIGP,        VI_EVENT_VXI_VME_INTR,
    VI_EVENT_PXI_INTR,        VI_EVENT_TCPIP_CONNECT,
    VI_EVENT_USB_INTR,
};

bool IsEventType(ViEventType type) {
    return std::find(kEventTypes.begin(), kEventTypes.end(), type) != kEventTypes.end();
}

constexpr ViUInt16 kMechanisms = VI_QUEUE | VI_HNDLR | VI_SUSPEND_HNDLR;

// Enabling takes one mechanism, or the queue with one handler mechanism.
bool CanEnable(ViUInt16 mechanism) {
    // VI_QUEUE | VI_HNDLR passes, but VI_HNDLR | VI_SUSPEND_HNDLR sets both handler bits and
    // fails. VI_ALL_MECH fails too, since it has bits outside kMechanisms.
    return mechanism != 0 && (mechanism & ~kMechanisms) == 0 &&
           (mechanism & (VI_HNDLR | VI_SUSPEND_HNDLR)) != (VI_HNDLR | VI_SUSPEND_HNDLR);
}

bool CanDisable(ViUInt16 mechanism) {
    // VI_ALL_MECH needs its own test because the mask check would reject its extra bits.
    return mechanism == VI_ALL_MECH || (mechanism != 0 && (mechanism & ~kMechanisms) == 0);
}

// Only the queue and the suspended handler hold events to discard.
bool CanDiscard(ViUInt16 mechanism) {
    // VI_HNDLR lies outside this mask, so it is refused both alone and combined with VI_QUEUE.
    return mechanism == VI_ALL_MECH ||
           (mechanism != 0 && (mechanism & ~(VI_QUEUE | VI_SUSPEND_HNDLR)) == 0);
}

// The passport has nothing to say about events.
bool OffersNoEvents(ViStatus status) {
    return status == VI_ERROR_NIMPL_OPER || status == VI_ERROR_NSUP_OPER;
}

}  // namespace

// On success for a resource manager, both the session and the entry stay null, so callers must
// test the entry before they touch the session.
ViStatus Host::EventEntry(ViObject vi, const char* operation, std::shared_ptr<Session>* session,
                          PpEntry* entry) {
    // The lock covers the lookup only. The copied shared_ptr keeps the session record alive while
    // the caller runs the entry unlocked.
    std::lock_guard lock(mutex_);
    *entry = nullptr;
    if (resourceManagers_.count(vi))
        return VI_SUCCESS;
    const auto it = sessions_.find(vi);
    // A session still in the map counts as invalid once its table is retired, so no entry of that
    // table is handed out.
    if (it == sessions_.end() || !it->second->table || it->second->table->Retired()) {
        return VI_ERROR_INV_OBJECT;
    }
    *session = it->second;
    *entry = it->second->table->Entry(operation);
    return VI_SUCCESS;
}

ViStatus Host::EnableEvent(ViObject vi, ViEventType type, ViUInt16 mechanism,
                           ViEventFilter context) {
    std::shared_ptr<Session> session;
    PpEntry entry = nullptr;
    if (const ViStatus status = EventEntry(vi, "viEnableEvent", &session, &entry); status < 0)
        return status;
    // The order of checks decides the answer: a call with both a bad type and a bad mechanism gets
    // VI_ERROR_INV_EVENT.
    if (!IsEventType(type))
        return VI_ERROR_INV_EVENT;
    if (!CanEnable(mechanism))
        return VI_ERROR_INV_MECH;
    if (context != VI_NULL)
        return VI_ERROR_INV_CONTEXT;
    // Tested after the arguments, so a resource manager still reports a bad mechanism or context
    // first.
    if (!entry)
        return VI_ERROR_INV_EVENT;
    const ViStatus status =
        reinterpret_cast<PpEnableEventEntry>(entry)(&session->record, type, mechanism, context);
    return OffersNoEvents(status) ? VI_ERROR_INV_EVENT : status;
}

ViStatus Host::DisableEvent(ViObject vi, ViEventType type, ViUInt16 mechanism) {
    std::shared_ptr<Session> session;
    PpEntry entry = nullptr;
    if (const ViStatus status = EventEntry(vi, "viDisableEvent", &session, &entry); status < 0)
        return status;
    if (type != VI_ALL_ENABLED_EVENTS && !IsEventType(type))
        return VI_ERROR_INV_EVENT;
    if (!CanDisable(mechanism))
        return VI_ERROR_INV_MECH;
    // With no entry nothing can have been enabled, so disabling succeeds with a completion code
    // instead of an error.
    if (!entry)
        return VI_SUCCESS_EVENT_DIS;
    const ViStatus status =
        reinterpret_cast<PpDisableEventEntry>(entry)(&session->record, type, mechanism);
    return OffersNoEvents(status) ? VI_SUCCESS_EVENT_DIS : status;
}

ViStatus Host::DiscardEvents(ViObject vi, ViEventType type, ViUInt16 mechanism) {
    std::shared_ptr<Session> session;
    PpEntry entry = nullptr;
    // The lookup serves to validate vi; the entry itself is not called.
    if (const ViStatus status = EventEntry(vi, "viDiscardEvents", &session, &entry); status < 0)
        return status;
    if (type != VI_ALL_ENABLED_EVENTS && !IsEventType(type))
        return VI_ERROR_INV_EVENT;
    if (!CanDiscard(mechanism))
        return VI_ERROR_INV_MECH;
    // No passport operation discards events: the host holds none.
    return VI_SUCCESS_QUEUE_EMPTY;
}

}  // namespace visa
