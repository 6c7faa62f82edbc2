/*
 * Implements the device session: its attribute rules and the steps that open it. The constructor
 * defines the attributes with starting values; Open parses the resource name, settles the GPIB
 * address, writes name and address into the attributes, then prepares, probes and binds the
 * session to its record. Open holds the passport lock from address selection to binding. Attribute
 * reads are served from the store, apart from the specification version, while writes pass through
 * checks that partly depend on the passport's traits.
 */
#include "passport/GpibInstrSesn.h"

#include <cstring>

#include "SessionAttributes.h"
#include "passport/Passport.h"
#include "passport/ResourceName.h"

namespace passport {

namespace {
constexpr ViUInt32 kOpenDelay = 100;
}

GpibInstrSesn::GpibInstrSesn() {
    using W = AttributeWidth;
    DefineCommonAttributes(attributes_, "INSTR");
    if (const Passport* passport = Passport::Current()) {
        secondary_ = passport->Traits().absentSecondary;
    }
    // The store ignores values for undefined ids, so these lines must follow the common
    // definitions. Open overwrites both once the name is parsed.
    attributes_.Value(VI_ATTR_GPIB_PRIMARY_ADDR, primary_);
    attributes_.Value(VI_ATTR_GPIB_SECONDARY_ADDR, secondary_);
    attributes_.Define(VI_ATTR_SUPPRESS_END_EN, W::Bits16, 0);
    attributes_.Define(VI_ATTR_GPIB_READDR_EN, W::Bits16, 1);
    attributes_.Define(VI_ATTR_GPIB_UNADDR_EN, W::Bits16, 1);
}

ViUInt16 GpibInstrSesn::InterfaceNumber() const {
    return static_cast<ViUInt16>(attributes_.Value(VI_ATTR_INTF_NUM));
}

// An alias has its settings under its own resource name; other sessions share the section of their
// interface number. Both come from the attributes, so the answer is right only after Open has
// called SetIdentity.
std::string GpibInstrSesn::SettingsSection() const {
    return OpenedThroughAlias() ? attributes_.Text(VI_ATTR_RSRC_NAME)
                                : PassportCfg::InterfaceSection(InterfaceNumber());
}

ViStatus GpibInstrSesn::LookupClassAttribute(ViConstString name, ViPUInt16 readOnly,
                                             ViPUInt16 typeCode, ViAttr* id) {
    return LookupAttributeIn(InstrAttributeTable(), name, readOnly, typeCode, id);
}

ViStatus GpibInstrSesn::LookupAttribute(ViConstString name, ViPUInt16 readOnly, ViPUInt16 typeCode,
                                        ViAttr* id, ViUInt32) {
    return LookupClassAttribute(name, readOnly, typeCode, id);
}

ViStatus GpibInstrSesn::Close() {
    return CloseSession();
}

ViStatus GpibInstrSesn::GetAttribute(ViAttr id, void* value) {
    if (!value)
        return VI_ERROR_USER_BUF;
    // Answered from the constant, so a value in the store for this id has no effect on reads.
    if (id == VI_ATTR_RSRC_SPEC_VERSION) {
        std::memcpy(value, &kSpecVersion, sizeof kSpecVersion);
        return VI_SUCCESS;
    }
    return attributes_.CopyOut(id, value);
}

ViStatus GpibInstrSesn::SetAttribute(ViAttr id, ViUInt32 value) {
    const Passport* passport = Passport::Current();
    const bool restricted = passport && passport->Traits().instrAttributesRestricted;
    // An engaged result means the shared code has dealt with the id. Its errors are returned as
    // they are; on success SettingChanged decides the status, which lets a session react after the
    // new value is in place.
    if (const auto common = SetCommonAttribute(attributes_, id, value)) {
        if (*common < 0)
            return *common;
        return SettingChanged(id);
    }
    switch (id) {
        case VI_ATTR_GPIB_PRIMARY_ADDR:
        case VI_ATTR_GPIB_SECONDARY_ADDR:
            return VI_ERROR_ATTR_READONLY;
        // The trait blocks only DMA. The two addressing switches enter below the check and stay
        // writable.
        case VI_ATTR_DMA_ALLOW_EN:
            if (restricted)
                return VI_ERROR_NSUP_ATTR;
            [[fallthrough]];
        case VI_ATTR_GPIB_READDR_EN:
        case VI_ATTR_GPIB_UNADDR_EN:
            // Only exactly 1 switches the flag on; 0 and 2 both store 0.
            attributes_.Value(id, value == 1 ? 1 : 0);
            return VI_SUCCESS;
        case VI_ATTR_SUPPRESS_END_EN:
            if (restricted)
                return VI_ERROR_ATTR_READONLY;
            // END suppression can only stay off. Writing 0 is accepted without storing, because
            // the constructor already set 0.
            return value == 0 ? VI_SUCCESS : VI_ERROR_NSUP_ATTR_STATE;
        // The value arrives unsigned and is compared as signed, because VI_TRIG_SW is -1:
        // 0xFFFFFFFF matches, 0 is refused.
        case VI_ATTR_TRIG_ID:
            if (restricted)
                return VI_ERROR_ATTR_READONLY;
            // Only the software trigger.
            if (static_cast<ViInt32>(value) != VI_TRIG_SW)
                return VI_ERROR_NSUP_ATTR_STATE;
            attributes_.Value(id, value);
            return VI_SUCCESS;
        default:
            return VI_ERROR_NSUP_ATTR;
    }
}

// Default reaction to a changed common attribute: accept it and do nothing more.
ViStatus GpibInstrSesn::SettingChanged(ViAttr) {
    return VI_SUCCESS;
}

ViStatus GpibInstrSesn::Open(ViChar* name, ViAccessMode, ViUInt32) {
    Passport* passport = Passport::Current();
    PpSessionRecord* record = Record();
    if (!passport || !record)
        return VI_ERROR_SYSTEM_ERROR;
    ViInt32 fields[kMaxFields] = {};
    int count = 0;
    // The parser writes interface type and number straight into the record, so they may be set
    // even when a later step refuses the name.
    const ViStatus parsed = ParseInstrName(passport->Cfg(), passport->Traits().aliasInterfaceKey,
                                           name, &record->intfType, &record->intfNum, kMaxFields,
                                           fields, &count, &aliasFlag_);
    if (parsed < 0)
        return parsed;
    // The session keeps its name whole or not at all.
    if (std::strlen(name) > kMaxSessionName)
        return VI_ERROR_INV_RSRC_NAME;

    // Held until Open returns, so the delay and the probe below also run under the lock.
    PassportLock::Held held(passport->Lock());
    if (held.Failed())
        return VI_ERROR_SYSTEM_ERROR;
    const ViUInt16 absent = passport->Traits().absentSecondary;
    // The number of parsed fields decides the address form. One field takes the fixed primary
    // address 16 with no secondary, and the field's value is not looked at.
    switch (count) {
        case 1:
            primary_ = 16;
            secondary_ = absent;
            driverAddress_ = 16;
            break;
        case 2:
            // A class word parses into a field too; it is no address.
            if (fields[1] != kClassInstr || !IsValidGpibAddress(fields[0])) {
                return VI_ERROR_INV_RSRC_NAME;
            }
            // Fields {5, kClassInstr} give primary 5, the absent marker as secondary and driver
            // address 5.
            primary_ = static_cast<ViUInt16>(fields[0]);
            secondary_ = absent;
            driverAddress_ = static_cast<ViInt16>(primary_);
            break;
        case 3:
            if (fields[2] != kClassInstr || !IsValidGpibAddress(fields[0]) ||
                !IsValidGpibAddress(fields[1])) {
                return VI_ERROR_INV_RSRC_NAME;
            }
            primary_ = static_cast<ViUInt16>(fields[0]);
            secondary_ = static_cast<ViUInt16>(fields[1]);
            hasSecondary_ = true;
            // Packs both addresses into one decimal number: primary 5 with secondary 12 gives 512,
            // and 5 with 3 gives 503.
            driverAddress_ = static_cast<ViInt16>(primary_ * 100 + secondary_);
            break;
        default:
            return VI_ERROR_INV_RSRC_NAME;
    }
    // InterfaceNumber and SettingsSection read these attributes, so they are filled before
    // PrepareOpen runs.
    SetIdentity(attributes_, record->intfNum, name, "INSTR");
    attributes_.Value(VI_ATTR_GPIB_PRIMARY_ADDR, primary_);
    attributes_.Value(VI_ATTR_GPIB_SECONDARY_ADDR, secondary_);

    if (const ViStatus prepared = PrepareOpen(); prepared < 0)
        return prepared;
    PpDelay(kOpenDelay);
    // A device that does not answer is no failure: the positive status lets the session open
    // anyway.
    const ViStatus status = ProbeDevice() ? VI_SUCCESS : VI_SUCCESS_DEV_NPRESENT;
    // The record gets the pointer only after the last step that can refuse. An earlier return
    // destroys the session, and the record must not point to it then.
    record->object = this;
    PpBindSession(record, passport->InstrTable(), 0, 0, 0);
    return status;
}

}  // namespace passport
