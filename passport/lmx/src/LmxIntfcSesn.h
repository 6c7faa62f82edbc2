// A GPIB board session on an LMX board: the board operations in the driver's command
// language and the live SRQ line.
#pragma once

#include "LmxBackend.h"
#include "passport/GpibIntfcSesn.h"

namespace lmx {

// Unlike a device session it keeps no record of addressing, because the caller addresses the bus
// through GpibCommand.
class LmxIntfcSesn : public passport::GpibIntfcSesn {
  public:
    explicit LmxIntfcSesn(LmxBackend& backend) : backend_(backend) {}

    ViStatus Terminate(ViUInt16 degree, ViJobId jobId) override;
    ViStatus EnableEvent(ViEventType eventType, ViUInt16 mechanism, ViEventFilter context) override;
    ViStatus DisableEvent(ViEventType eventType, ViUInt16 mechanism) override;
    ViStatus Write(ViConstBuf buf, ViUInt32 count, ViPUInt32 retCount) override;
    ViStatus Read(ViBuf buf, ViUInt32 count, ViPUInt32 retCount) override;
    ViStatus AssertTrigger(ViUInt16 protocol) override;
    // Accepts only the modes that need no device address; the others give VI_ERROR_INV_MODE.
    ViStatus GpibControlREN(ViUInt16 mode) override;
    ViStatus GpibControlATN(ViUInt16 mode) override;
    ViStatus GpibSendIFC() override;
    ViStatus GpibCommand(ViConstBuf buf, ViUInt32 count, ViPUInt32 retCount) override;
    ViStatus GpibPassControl(ViUInt16 primary, ViUInt16 secondary) override;

  protected:
    ViStatus PrepareOpen() override;
    // Must be called with the passport's lock held, as it selects the board without taking the
    // lock.
    ViStatus ReadSrqState(ViPUInt16 state) override;

  private:
    void ReadIntfcSettings();
    BoardUse Use() const;
    bool Flag(ViAttr id) const { return Attributes().Value(id) != 0; }

    // Held by reference, so the backend must outlive the session.
    LmxBackend& backend_;
    // Holds board 0 and DMA channel 0xFF until PrepareOpen reads the configuration.
    BoardSettings board_;
};

}  // namespace lmx
