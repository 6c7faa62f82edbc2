// A GPIB board session on the INES board (driver address 7). The session's primary address
// is the board's own address; REN control needs the board to be controller, which it stops
// being when it passes control away.
#pragma once

#include "InesBackend.h"
#include "passport/GpibIntfcSesn.h"

namespace passport::ines {

class InesIntfcSesn : public GpibIntfcSesn {
  public:
    explicit InesIntfcSesn(InesBackend& backend) : backend_(backend) {}

    ViStatus Terminate(ViUInt16 degree, ViJobId jobId) override;
    ViStatus EnableEvent(ViEventType eventType, ViUInt16 mechanism, ViEventFilter context) override;
    ViStatus DisableEvent(ViEventType eventType, ViUInt16 mechanism) override;
    ViStatus Write(ViConstBuf buf, ViUInt32 count, ViPUInt32 retCount) override;
    ViStatus Read(ViBuf buf, ViUInt32 count, ViPUInt32 retCount) override;
    ViStatus AssertTrigger(ViUInt16 protocol) override;
    ViStatus GpibControlREN(ViUInt16 mode) override;
    ViStatus GpibControlATN(ViUInt16 mode) override;
    ViStatus GpibSendIFC() override;
    ViStatus GpibCommand(ViConstBuf buf, ViUInt32 count, ViPUInt32 retCount) override;
    ViStatus GpibPassControl(ViUInt16 primary, ViUInt16 secondary) override;

    ViUInt16 OwnAddress() const { return ownAddress_; }
    bool IsController() const { return controller_; }

  protected:
    ViStatus PrepareOpen() override;
    // The SRQ line, read by polling the board's own address (the session's primary address).
    ViStatus ReadSrqState(ViPUInt16 state) override;

  private:
    void ReadIntfcSettings();
    InesDriver& Driver() { return backend_.Driver(); }

    InesBackend& backend_;
    ViUInt16 ownAddress_ = InesBackend::kDefaultOwnAddress;
    // The I/O base the board is initialised at; 0 lets the driver take its own.
    ViUInt16 io_ = 0;
    bool controller_ = true;
};

}  // namespace passport::ines
