/*
 * Ends a session under the passport's lock and supplies the base answer, VI_ERROR_NSUP_OPER, for
 * operations a session class does not override. A close can start from CloseSession, which deletes
 * the object, or from the destructor, and closed_ and destroying_ keep the two from repeating each
 * other.
 */
#include "passport/PassportSesn.h"

#include "passport/Passport.h"

namespace passport {

PassportSesn::~PassportSesn() {
    if (!closed_) {
        // Tells CloseSession that deletion is already under way, so it must not delete again.
        destroying_ = 1;
        CloseSession();
    }
}

ViStatus PassportSesn::CloseSession() {
    Passport* passport = Passport::Current();
    if (!passport)
        return VI_ERROR_SYSTEM_ERROR;
    const bool outside = passport->Traits().closeOutsideLock;
    PassportLock::Held held(passport->Lock());
    // Nothing has changed yet, so after a failed wait the session stays open and can be closed
    // again.
    if (held.Failed())
        return VI_ERROR_SYSTEM_ERROR;
    if (outside)
        held.Release();
    // The record outlives the session, so its pointer is cleared first.
    if (record_)
        record_->object = nullptr;
    record_ = nullptr;
    if (!destroying_) {
        // Set before the delete so that the destructor skips its own close. No member may be
        // touched afterwards.
        closed_ = 1;
        delete this;
    }
    return VI_SUCCESS;
}

ViStatus PassportSesn::LookupAttribute(ViConstString, ViPUInt16, ViPUInt16, ViAttr*, ViUInt32) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus PassportSesn::Close() {
    return VI_ERROR_NSUP_OPER;
}
ViStatus PassportSesn::GetAttribute(ViAttr, void*) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus PassportSesn::SetAttribute(ViAttr, ViUInt32) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus PassportSesn::Terminate(ViUInt16, ViJobId) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus PassportSesn::EnableEvent(ViEventType, ViUInt16, ViEventFilter) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus PassportSesn::DisableEvent(ViEventType, ViUInt16) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus PassportSesn::Write(ViConstBuf, ViUInt32, ViPUInt32) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus PassportSesn::Read(ViBuf, ViUInt32, ViPUInt32) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus PassportSesn::AssertTrigger(ViUInt16) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus PassportSesn::ReadSTB(ViPUInt16) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus PassportSesn::Clear() {
    return VI_ERROR_NSUP_OPER;
}
ViStatus PassportSesn::GpibControlREN(ViUInt16) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus PassportSesn::GpibControlATN(ViUInt16) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus PassportSesn::GpibSendIFC() {
    return VI_ERROR_NSUP_OPER;
}
ViStatus PassportSesn::GpibCommand(ViConstBuf, ViUInt32, ViPUInt32) {
    return VI_ERROR_NSUP_OPER;
}
ViStatus PassportSesn::GpibPassControl(ViUInt16, ViUInt16) {
    return VI_ERROR_NSUP_OPER;
}

}  // namespace passport
