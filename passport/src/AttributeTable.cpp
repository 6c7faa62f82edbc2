/*
 * Describes the attributes of the two session classes in constant tables and finds a row by
 * attribute name. LookupAttributeIn is the status-returning form: it takes one of the tables,
 * searches it through FindAttributeRow and copies the row's read-only flag, type code and id to
 * the caller. The tables only describe attributes; the values themselves live elsewhere.
 */
#include "passport/AttributeTable.h"

#include "win/Text.h"

namespace passport {

namespace {

// The row's text is made from the same token as its id, so the name and the id cannot drift apart.
#define ROW(name, type, ro) \
    { #name, name, type, ro }

// The rows both classes share, up to VI_ATTR_DMA_ALLOW_EN.
#define COMMON_ROWS                                                                               \
    ROW(VI_ATTR_RSRC_NAME, kTypeText, 1), ROW(VI_ATTR_RSRC_MANF_NAME, kTypeText, 1),              \
        ROW(VI_ATTR_RSRC_MANF_ID, kType16, 1), ROW(VI_ATTR_RSRC_IMPL_VERSION, kType32, 1),        \
        ROW(VI_ATTR_RSRC_SPEC_VERSION, kType32, 1), ROW(VI_ATTR_RSRC_CLASS, kTypeText, 1),        \
        ROW(VI_ATTR_INTF_TYPE, kType16, 1), ROW(VI_ATTR_INTF_NUM, kType16, 1),                    \
        ROW(VI_ATTR_INTF_INST_NAME, kTypeText, 1), ROW(VI_ATTR_SEND_END_EN, kTypeBool8, 0),       \
        ROW(VI_ATTR_TMO_VALUE, kType32, 0), ROW(VI_ATTR_TERMCHAR, kTypeBool8, 0),                 \
        ROW(VI_ATTR_TERMCHAR_EN, kTypeBool8, 0), ROW(VI_ATTR_IO_PROT, kType16, 0),                \
        ROW(VI_ATTR_GPIB_PRIMARY_ADDR, kType16, 1), ROW(VI_ATTR_GPIB_SECONDARY_ADDR, kType16, 1), \
        ROW(VI_ATTR_TRIG_ID, kType16, 0), ROW(VI_ATTR_GPIB_REN_STATE, kTypeBool8, 1),             \
        ROW(VI_ATTR_DMA_ALLOW_EN, kTypeBool8, 0)

// Device sessions add three END and addressing switches, which are writable (last column 0).
constexpr AttributeRow kInstr[] = {
    COMMON_ROWS,
    ROW(VI_ATTR_SUPPRESS_END_EN, kTypeBool8, 0),
    ROW(VI_ATTR_GPIB_READDR_EN, kTypeBool8, 0),
    ROW(VI_ATTR_GPIB_UNADDR_EN, kTypeBool8, 0),
};

// Interface sessions add bus and controller states instead, and these are read-only (last column
// 1).
constexpr AttributeRow kIntfc[] = {
    COMMON_ROWS,
    ROW(VI_ATTR_GPIB_ATN_STATE, kType16, 1),
    ROW(VI_ATTR_GPIB_NDAC_STATE, kType16, 1),
    ROW(VI_ATTR_GPIB_SRQ_STATE, kType16, 1),
    ROW(VI_ATTR_GPIB_CIC_STATE, kTypeBool8, 1),
    ROW(VI_ATTR_GPIB_SYS_CNTRL_STATE, kTypeBool8, 1),
    ROW(VI_ATTR_GPIB_ADDR_STATE, kType16, 1),
};

#undef COMMON_ROWS
#undef ROW

}  // namespace

// The span views an array of static storage, so it and pointers to its rows stay valid after the
// call.
std::span<const AttributeRow> InstrAttributeTable() {
    return kInstr;
}
std::span<const AttributeRow> IntfcAttributeTable() {
    return kIntfc;
}

// Scans in table order and returns the first match, or null when no row has the name.
const AttributeRow* FindAttributeRow(std::span<const AttributeRow> table, std::string_view name) {
    for (const AttributeRow& row : table) {
        if (win::SameText(row.name, name))
            return &row;
    }
    return nullptr;
}

// A null or unknown name answers VI_ERROR_NSUP_ATTR and leaves the outputs untouched. Each output
// pointer may be null when the caller does not need that part.
ViStatus LookupAttributeIn(std::span<const AttributeRow> table, ViConstString name,
                           ViPUInt16 readOnly, ViPUInt16 typeCode, ViAttr* id) {
    const AttributeRow* row = name ? FindAttributeRow(table, name) : nullptr;
    if (!row)
        return VI_ERROR_NSUP_ATTR;
    if (readOnly)
        *readOnly = row->readOnly;
    if (typeCode)
        *typeCode = row->typeCode;
    if (id)
        *id = row->id;
    return VI_SUCCESS;
}

}  // namespace passport
