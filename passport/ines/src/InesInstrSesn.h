// A GPIB device session on the INES board: the device is 700 + its primary address, with
// its secondary address passed on its own; the board talks to it through address 7.
#pragma once

#include "InesBackend.h"
#include "passport/GpibInstrSesn.h"

namespace passport::ines {

class InesInstrSesn : public GpibInstrSesn {
  public:
    explicit InesInstrSesn(InesBackend& backend) : backend_(backend) {}

    // A setting the driver refuses keeps its old value.
    ViStatus SetAttribute(ViAttr id, ViUInt32 value) override;

    ViStatus Terminate(ViUInt16 degree, ViJobId jobId) override;
    ViStatus EnableEvent(ViEventType eventType, ViUInt16 mechanism, ViEventFilter context) override;
    ViStatus DisableEvent(ViEventType eventType, ViUInt16 mechanism) override;
    ViStatus Write(ViConstBuf buf, ViUInt32 count, ViPUInt32 retCount) override;
    ViStatus Read(ViBuf buf, ViUInt32 count, ViPUInt32 retCount) override;
    ViStatus AssertTrigger(ViUInt16 protocol) override;
    ViStatus ReadSTB(ViPUInt16 status) override;
    ViStatus Clear() override;
    ViStatus GpibControlREN(ViUInt16 mode) override;

    ViUInt16 OwnAddress() const { return ownAddress_; }

  protected:
    ViStatus PrepareOpen() override;
    bool ProbeDevice() override;
    ViStatus SettingChanged(ViAttr id) override;

  private:
    enum class Direction { Listen, Talk };

    void ReadInstrSettings();
    // The session's settings for the device's driver address, then for the board's.
    ViStatus ApplySettings();
    ViStatus AddressDevice(Direction direction);
    ViStatus UnaddressDevice();
    bool Unaddressing() const { return Attributes().Value(VI_ATTR_GPIB_UNADDR_EN) != 0; }
    ViUInt16 Address() const { return InesDriver::DeviceAddress(PrimaryAddress()); }
    InesDriver& Driver() { return backend_.Driver(); }

    InesBackend& backend_;
    ViUInt16 ownAddress_ = InesBackend::kDefaultOwnAddress;
    bool addressedToTalk_ = false;
    bool addressedToListen_ = false;
};

}  // namespace passport::ines
