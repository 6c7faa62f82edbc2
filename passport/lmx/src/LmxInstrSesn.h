// A GPIB device session on an LMX board: the board and DMA settings it reads at open, the
// addressing it keeps track of, and the device operations in the driver's command language.
#pragma once

#include <string>

#include "LmxBackend.h"
#include "passport/GpibInstrSesn.h"

namespace lmx {

class LmxInstrSesn : public passport::GpibInstrSesn {
  public:
    explicit LmxInstrSesn(LmxBackend& backend) : backend_(backend) {}

    ViStatus Terminate(ViUInt16 degree, ViJobId jobId) override;
    ViStatus Write(ViConstBuf buf, ViUInt32 count, ViPUInt32 retCount) override;
    ViStatus Read(ViBuf buf, ViUInt32 count, ViPUInt32 retCount) override;
    ViStatus AssertTrigger(ViUInt16 protocol) override;
    ViStatus ReadSTB(ViPUInt16 status) override;
    ViStatus Clear() override;
    ViStatus GpibControlREN(ViUInt16 mode) override;

  protected:
    ViStatus PrepareOpen() override;
    bool ProbeDevice() override;

  private:
    enum class Direction { Listen, Talk };

    void ReadInstrSettings();
    BoardUse Use() const;
    bool Flag(ViAttr id) const { return Attributes().Value(id) != 0; }
    // "LISTEN p" or "LISTEN p SEC s" (TALK alike) for this device.
    std::string Addressed(const char* role) const;
    // Addresses the device unless unaddressing is off and it is addressed that way already.
    ViStatus AddressIfNeeded(Direction direction);
    ViStatus AddressDevice(Direction direction);
    ViStatus UnaddressDevice();

    LmxBackend& backend_;
    BoardSettings board_;
    bool toTalk_ = false;
    bool toListen_ = false;
};

}  // namespace lmx
