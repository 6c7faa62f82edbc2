// A GPIB device session (resource class INSTR): its attribute state and rules, and the
// common steps of opening it. A backend derives from it for the board work and the I/O.
#pragma once

#include <span>
#include <string>

#include "passport/AttributeStore.h"
#include "passport/AttributeTable.h"
#include "passport/PassportSesn.h"

namespace passport {

class GpibInstrSesn : public PassportSesn {
  public:
    GpibInstrSesn();

    ViStatus LookupAttribute(ViConstString name, ViPUInt16 readOnly, ViPUInt16 typeCode, ViAttr* id,
                             ViUInt32 reserved) override;
    ViStatus Close() override;
    ViStatus GetAttribute(ViAttr id, void* value) override;
    ViStatus SetAttribute(ViAttr id, ViUInt32 value) override;

    // Opens the device the name (a buffer of kNameBuffer characters) gives. The access mode
    // and the time-out are not used.
    ViStatus Open(ViChar* name, ViAccessMode mode, ViUInt32 timeout);

    // The lookup of the class, with no session at hand (while a find tests attributes).
    static ViStatus LookupClassAttribute(ViConstString name, ViPUInt16 readOnly, ViPUInt16 typeCode,
                                         ViAttr* id);

    AttributeStore& Attributes() { return attributes_; }
    const AttributeStore& Attributes() const { return attributes_; }
    ViUInt16 PrimaryAddress() const { return primary_; }
    ViUInt16 SecondaryAddress() const { return secondary_; }
    bool HasSecondary() const { return hasSecondary_; }
    // The primary address, or primary x 100 + secondary with a secondary address.
    ViInt16 DriverAddress() const { return driverAddress_; }
    bool OpenedThroughAlias() const { return aliasFlag_ != 0; }
    ViUInt16 InterfaceNumber() const;
    // Where the session's settings are read: the section named like the (canonical)
    // resource name when it was opened through an alias, else GPIB<n>.
    std::string SettingsSection() const;

  protected:
    // Backend steps of Open, with the lock held: read the session settings and prepare the
    // board. A failure is Open's answer.
    virtual ViStatus PrepareOpen() = 0;
    // Backend probe of the device after the open's delay, with the lock held.
    virtual bool ProbeDevice() = 0;
    // Called after SetAttribute stored VI_ATTR_SEND_END_EN, VI_ATTR_TERMCHAR,
    // VI_ATTR_TMO_VALUE or VI_ATTR_TERMCHAR_EN, without the lock (a backend that passes the
    // setting to its driver takes it); its answer is SetAttribute's.
    virtual ViStatus SettingChanged(ViAttr id);

  private:
    AttributeStore attributes_;
    ViUInt16 primary_ = 16;
    ViUInt16 secondary_ = 0;
    bool hasSecondary_ = false;
    ViInt16 driverAddress_ = 16;
    ViUInt16 aliasFlag_ = 0;
};

}  // namespace passport
