// The attribute tables of the two session classes: what LookupAttribute answers for a name.
#pragma once

#include <span>
#include <string_view>

#include "visa/VisaTypes.h"

namespace passport {

// Type codes reported to the host.
inline constexpr ViUInt16 kTypeBool8 = 2;  // Boolean and 8-bit values
inline constexpr ViUInt16 kType16 = 4;
inline constexpr ViUInt16 kType32 = 6;
inline constexpr ViUInt16 kTypeText = 11;

struct AttributeRow {
    const char* name;
    ViAttr id;
    ViUInt16 typeCode;
    ViUInt16 readOnly;
};

std::span<const AttributeRow> InstrAttributeTable();
std::span<const AttributeRow> IntfcAttributeTable();

// The row whose name equals the given one without regard to case, or null.
const AttributeRow* FindAttributeRow(std::span<const AttributeRow> table, std::string_view name);

// LookupAttribute over a table: on a match writes the flag, type code and id and answers
// VI_SUCCESS; otherwise VI_ERROR_NSUP_ATTR and writes nothing.
ViStatus LookupAttributeIn(std::span<const AttributeRow> table, ViConstString name,
                           ViPUInt16 readOnly, ViPUInt16 typeCode, ViAttr* id);

}  // namespace passport
