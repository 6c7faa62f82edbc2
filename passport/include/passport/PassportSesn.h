// The base of every passport session: the host's session record it serves and the
// operations the dispatching entries call, one virtual slot per operation. A slot a class
// does not override answers VI_ERROR_NSUP_OPER.
#pragma once

#include "visa/PassportInterface.h"

namespace passport {

class PassportSesn {
  public:
    PassportSesn() = default;
    // A session that was not closed closes itself first (without destroying itself again).
    virtual ~PassportSesn();
    PassportSesn(const PassportSesn&) = delete;
    PassportSesn& operator=(const PassportSesn&) = delete;

    virtual ViStatus LookupAttribute(ViConstString name, ViPUInt16 readOnly, ViPUInt16 typeCode,
                                     ViAttr* id, ViUInt32 reserved);
    virtual ViStatus Close();
    virtual ViStatus GetAttribute(ViAttr id, void* value);
    virtual ViStatus SetAttribute(ViAttr id, ViUInt32 value);
    virtual ViStatus Terminate(ViUInt16 degree, ViJobId jobId);
    virtual ViStatus EnableEvent(ViEventType eventType, ViUInt16 mechanism, ViEventFilter context);
    virtual ViStatus DisableEvent(ViEventType eventType, ViUInt16 mechanism);
    virtual ViStatus Write(ViConstBuf buf, ViUInt32 count, ViPUInt32 retCount);
    virtual ViStatus Read(ViBuf buf, ViUInt32 count, ViPUInt32 retCount);
    virtual ViStatus AssertTrigger(ViUInt16 protocol);
    virtual ViStatus ReadSTB(ViPUInt16 status);
    virtual ViStatus Clear();
    virtual ViStatus GpibControlREN(ViUInt16 mode);
    virtual ViStatus GpibControlATN(ViUInt16 mode);
    virtual ViStatus GpibSendIFC();
    virtual ViStatus GpibCommand(ViConstBuf buf, ViUInt32 count, ViPUInt32 retCount);
    virtual ViStatus GpibPassControl(ViUInt16 primary, ViUInt16 secondary);

    PpSessionRecord* Record() const { return record_; }
    void Record(PpSessionRecord* record) { record_ = record; }
    bool IsClosed() const { return closed_; }
    bool IsDestroying() const { return destroying_; }

  protected:
    // The close both session classes share: under the passport's lock, clears the record's
    // session object and forgets the record, then destroys the session unless it is being
    // destroyed already. The session is gone when this answers VI_SUCCESS from a Close.
    ViStatus CloseSession();

  private:
    PpSessionRecord* record_ = nullptr;
    ViUInt16 closed_ = 0;
    ViUInt16 destroying_ = 0;
};

}  // namespace passport
