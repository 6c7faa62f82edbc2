// A GPIB board session (resource class INTFC): its attribute state and rules, and the
// common steps of opening it. A backend derives from it for the board work and the I/O.
#pragma once

#include "passport/AttributeStore.h"
#include "passport/AttributeTable.h"
#include "passport/PassportSesn.h"

namespace passport {

class GpibIntfcSesn : public PassportSesn {
  public:
    GpibIntfcSesn();

    ViStatus LookupAttribute(ViConstString name, ViPUInt16 readOnly, ViPUInt16 typeCode, ViAttr* id,
                             ViUInt32 reserved) override;
    ViStatus Close() override;
    ViStatus GetAttribute(ViAttr id, void* value) override;
    ViStatus SetAttribute(ViAttr id, ViUInt32 value) override;

    // Opens the board the name gives. The access mode and the time-out are not used.
    ViStatus Open(ViChar* name, ViAccessMode mode, ViUInt32 timeout);

    // The lookup of the class, with no session at hand (while a find tests attributes).
    static ViStatus LookupClassAttribute(ViConstString name, ViPUInt16 readOnly, ViPUInt16 typeCode,
                                         ViAttr* id);

    AttributeStore& Attributes() { return attributes_; }
    const AttributeStore& Attributes() const { return attributes_; }
    // A board session addresses no device.
    ViInt16 DriverAddress() const { return -1; }
    ViUInt16 InterfaceNumber() const;

  protected:
    // Backend steps of Open, with the lock held: read the board settings, check the board
    // is present and initialise it. A failure is Open's answer.
    virtual ViStatus PrepareOpen() = 0;
    // The live SRQ line, with the lock held; by default the stored value.
    virtual ViStatus ReadSrqState(ViPUInt16 state);

  private:
    AttributeStore attributes_;
};

}  // namespace passport
