/*
 * Holds the attribute defaults and set rules that device and board sessions have in common. A
 * store is first filled with defaults, then a successful parse overwrites the identity rows, and
 * later set requests go through the common rules before the class's own.
 */
#include "SessionAttributes.h"

namespace passport {

void DefineCommonAttributes(AttributeStore& store, const std::string& resourceClass) {
    using W = AttributeWidth;
    store.DefineText(VI_ATTR_RSRC_NAME, "");
    store.DefineText(VI_ATTR_RSRC_MANF_NAME, "Tolvaner Instruments");
    store.Define(VI_ATTR_RSRC_MANF_ID, W::Bits16, 0xDEAD);
    store.Define(VI_ATTR_RSRC_IMPL_VERSION, W::Bits32, 0x00100100);
    store.DefineText(VI_ATTR_RSRC_CLASS, resourceClass);
    store.Define(VI_ATTR_INTF_TYPE, W::Bits16, VI_INTF_GPIB);
    store.Define(VI_ATTR_INTF_NUM, W::Bits16, 0);
    // Stands only until SetIdentity writes the name for the parsed interface number.
    store.DefineText(VI_ATTR_INTF_INST_NAME, "GPIB0");
    store.Define(VI_ATTR_SEND_END_EN, W::Bits16, 1);
    store.Define(VI_ATTR_TMO_VALUE, W::Bits32, 2000);
    store.Define(VI_ATTR_TERMCHAR, W::Bits8, 0x0A);
    store.Define(VI_ATTR_TERMCHAR_EN, W::Bits16, 0);
    store.Define(VI_ATTR_IO_PROT, W::Bits16, VI_PROT_NORMAL);
    store.Define(VI_ATTR_GPIB_PRIMARY_ADDR, W::Bits16, 0);
    store.Define(VI_ATTR_GPIB_SECONDARY_ADDR, W::Bits16, 0);
    // The cast keeps the low 16 bits of VI_TRIG_SW, so the attribute reads 0xFFFF.
    store.Define(VI_ATTR_TRIG_ID, W::Bits16, static_cast<ViUInt16>(VI_TRIG_SW));
    store.Define(VI_ATTR_GPIB_REN_STATE, W::Bits16, 0);
    store.Define(VI_ATTR_DMA_ALLOW_EN, W::Bits16, 0);
}

// An empty result means no decision was made and nothing was stored, which leaves the caller free
// to apply its own rule.
std::optional<ViStatus> SetCommonAttribute(AttributeStore& store, ViAttr id, ViUInt32 value) {
    switch (id) {
        case VI_ATTR_RSRC_NAME:
        case VI_ATTR_RSRC_MANF_NAME:
        case VI_ATTR_RSRC_MANF_ID:
        case VI_ATTR_RSRC_IMPL_VERSION:
        case VI_ATTR_RSRC_SPEC_VERSION:
        case VI_ATTR_RSRC_CLASS:
        case VI_ATTR_INTF_TYPE:
        case VI_ATTR_INTF_NUM:
        case VI_ATTR_INTF_INST_NAME:
        case VI_ATTR_GPIB_REN_STATE:
            return VI_ERROR_ATTR_READONLY;
        case VI_ATTR_SEND_END_EN:
        case VI_ATTR_TERMCHAR_EN:
            // Only exactly 1 switches the flag on; 2 is accepted but stored as 0.
            store.Value(id, value == 1 ? 1 : 0);
            return VI_SUCCESS;
        case VI_ATTR_TERMCHAR:
            // Refused before the store is touched: after 255, an attempt at 256 still leaves 255.
            if (value > 0xFF)
                return VI_ERROR_NSUP_ATTR_STATE;
            store.Value(id, value);
            return VI_SUCCESS;
        case VI_ATTR_TMO_VALUE:
            if (value == 0)
                return VI_ERROR_NSUP_ATTR_STATE;
            store.Value(id, value);
            return VI_SUCCESS;
        default:
            return std::nullopt;
    }
}

// Writes the store directly, so the read-only answers of SetCommonAttribute do not stand in the
// way.
void SetIdentity(AttributeStore& store, ViUInt16 intfNum, const std::string& name,
                 const std::string& resourceClass) {
    store.Value(VI_ATTR_INTF_NUM, intfNum);
    store.Value(VI_ATTR_INTF_TYPE, VI_INTF_GPIB);
    store.Text(VI_ATTR_INTF_INST_NAME, "GPIB" + std::to_string(intfNum));
    store.Text(VI_ATTR_RSRC_NAME, name);
    store.Text(VI_ATTR_RSRC_CLASS, resourceClass);
}

}  // namespace passport
