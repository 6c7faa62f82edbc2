/*
 * Implements the session on a GPIB board itself: attribute rules and opening. Open accepts only
 * names whose first field is the interface class word, then fills in the identity, prepares the
 * board and binds the session to its record, all but the parsing under the passport lock.
 * Attribute reads come from the store, except that the specification version is a constant and the
 * SRQ state is refreshed first. Writes are limited to the common attributes and a few others with
 * narrow ranges.
 */
#include "passport/GpibIntfcSesn.h"

#include <cstring>

#include "SessionAttributes.h"
#include "passport/Passport.h"
#include "passport/ResourceName.h"

namespace passport {

GpibIntfcSesn::GpibIntfcSesn() {
    using W = AttributeWidth;
    DefineCommonAttributes(attributes_, "INTFC");
    // The states start at 0 until something stores a real one. The cable length is kept here but
    // has no row in the interface table, so it can be read by id and is not found by name.
    for (const ViAttr id : {VI_ATTR_GPIB_ATN_STATE, VI_ATTR_GPIB_NDAC_STATE, VI_ATTR_GPIB_SRQ_STATE,
                            VI_ATTR_GPIB_CIC_STATE, VI_ATTR_GPIB_SYS_CNTRL_STATE,
                            VI_ATTR_GPIB_ADDR_STATE, VI_ATTR_GPIB_HS488_CBL_LEN}) {
        attributes_.Define(id, W::Bits16, 0);
    }
}

ViUInt16 GpibIntfcSesn::InterfaceNumber() const {
    return static_cast<ViUInt16>(attributes_.Value(VI_ATTR_INTF_NUM));
}

// With the intfcLookupKnowsNothing trait even valid names are refused. Without a passport the
// table is still consulted.
ViStatus GpibIntfcSesn::LookupClassAttribute(ViConstString name, ViPUInt16 readOnly,
                                             ViPUInt16 typeCode, ViAttr* id) {
    const Passport* passport = Passport::Current();
    if (passport && passport->Traits().intfcLookupKnowsNothing)
        return VI_ERROR_NSUP_ATTR;
    return LookupAttributeIn(IntfcAttributeTable(), name, readOnly, typeCode, id);
}

ViStatus GpibIntfcSesn::LookupAttribute(ViConstString name, ViPUInt16 readOnly, ViPUInt16 typeCode,
                                        ViAttr* id, ViUInt32) {
    return LookupClassAttribute(name, readOnly, typeCode, id);
}

ViStatus GpibIntfcSesn::Close() {
    return CloseSession();
}

// Gives back the value last stored and does not touch the bus. The pointer must not be null;
// GetAttribute passes a local variable and calls this with the passport lock held.
ViStatus GpibIntfcSesn::ReadSrqState(ViPUInt16 state) {
    *state = static_cast<ViUInt16>(attributes_.Value(VI_ATTR_GPIB_SRQ_STATE));
    return VI_SUCCESS;
}

ViStatus GpibIntfcSesn::GetAttribute(ViAttr id, void* value) {
    if (!value)
        return VI_ERROR_USER_BUF;
    if (id == VI_ATTR_RSRC_SPEC_VERSION) {
        std::memcpy(value, &kSpecVersion, sizeof kSpecVersion);
        return VI_SUCCESS;
    }
    // The SRQ state is read anew on each query, under the lock. It is stored first and then copied
    // out by the common path below, so its size matches the defined width. If the lock or the read
    // fails, the caller's buffer and the stored value stay as they were.
    if (id == VI_ATTR_GPIB_SRQ_STATE) {
        Passport* passport = Passport::Current();
        if (!passport)
            return VI_ERROR_SYSTEM_ERROR;
        PassportLock::Held held(passport->Lock());
        if (held.Failed())
            return VI_ERROR_SYSTEM_ERROR;
        ViUInt16 state = 0;
        if (const ViStatus status = ReadSrqState(&state); status < 0)
            return status;
        attributes_.Value(id, state);
    }
    return attributes_.CopyOut(id, value);
}

ViStatus GpibIntfcSesn::SetAttribute(ViAttr id, ViUInt32 value) {
    // The status of a common attribute is returned directly; there is no follow-up step as in the
    // device session.
    if (const auto common = SetCommonAttribute(attributes_, id, value))
        return *common;
    switch (id) {
        // The trigger id is read-only here, while a device session may accept the software
        // trigger.
        case VI_ATTR_TRIG_ID:
        case VI_ATTR_GPIB_ATN_STATE:
        case VI_ATTR_GPIB_NDAC_STATE:
        case VI_ATTR_GPIB_SRQ_STATE:
        case VI_ATTR_GPIB_CIC_STATE:
        case VI_ATTR_GPIB_SYS_CNTRL_STATE:
        case VI_ATTR_GPIB_ADDR_STATE:
            return VI_ERROR_ATTR_READONLY;
        // Unlike in a device session, the addresses can be written: 30 is stored, 31 is refused.
        // Only the attribute changes here.
        case VI_ATTR_GPIB_PRIMARY_ADDR:
        case VI_ATTR_GPIB_SECONDARY_ADDR:
            if (static_cast<ViUInt16>(value) > 30)
                return VI_ERROR_NSUP_ATTR_STATE;
            attributes_.Value(id, static_cast<ViUInt16>(value));
            return VI_SUCCESS;
        // Normal protocol is the single value accepted.
        case VI_ATTR_IO_PROT:
            if (value != VI_PROT_NORMAL)
                return VI_ERROR_NSUP_ATTR_STATE;
            attributes_.Value(id, value);
            return VI_SUCCESS;
        // Nothing is stored. The warning is a positive status, so the caller sees a completed call
        // whose value was not supported.
        case VI_ATTR_DMA_ALLOW_EN:
            return VI_WARN_NSUP_ATTR_STATE;
        default:
            return VI_ERROR_NSUP_ATTR;
    }
}

ViStatus GpibIntfcSesn::Open(ViChar* name, ViAccessMode, ViUInt32) {
    Passport* passport = Passport::Current();
    PpSessionRecord* record = Record();
    if (!passport || !record)
        return VI_ERROR_SYSTEM_ERROR;
    ViInt32 fields[kMaxFields] = {};
    int count = 0;
    // As for devices, interface type and number go directly into the record, before the class word
    // has been checked.
    const ViStatus parsed = ParseIntfcName(passport->Cfg(), name, &record->intfType,
                                           &record->intfNum, kMaxFields, fields, &count);
    if (parsed < 0)
        return parsed;
    if (std::strlen(name) > kMaxSessionName)
        return VI_ERROR_INV_RSRC_NAME;

    // Stays held until Open returns, so PrepareOpen and the binding run under it.
    PassportLock::Held held(passport->Lock());
    if (held.Failed())
        return VI_ERROR_SYSTEM_ERROR;
    // The count is tested first, so an empty result is refused without relying on the zeroed
    // fields. Further fields are not examined.
    if (count < 1 || fields[0] != kClassIntfc)
        return VI_ERROR_INV_RSRC_NAME;
    // InterfaceNumber reads the number stored here, so this comes before PrepareOpen.
    SetIdentity(attributes_, record->intfNum, name, "INTFC");

    if (const ViStatus prepared = PrepareOpen(); prepared < 0)
        return prepared;
    // Done last, so a refused open leaves no pointer to a destroyed session in the record. No
    // device is probed, hence plain success.
    record->object = this;
    PpBindSession(record, passport->IntfcTable(), 0, 0, 0);
    return VI_SUCCESS;
}

}  // namespace passport
