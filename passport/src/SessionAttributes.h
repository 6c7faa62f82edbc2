// Attribute state and set rules both session classes share.
#pragma once

#include <optional>
#include <string>

#include "passport/AttributeStore.h"

namespace passport {

inline constexpr ViVersion kSpecVersion = 0x00200200u;

// The initial state of the rows both classes list, with the class text.
void DefineCommonAttributes(AttributeStore& store, const std::string& resourceClass);

// The answer of SetAttribute for the ids both classes treat alike (the identity attributes,
// REN state, VI_ATTR_SEND_END_EN, VI_ATTR_TERMCHAR_EN, VI_ATTR_TERMCHAR, VI_ATTR_TMO_VALUE);
// nothing for the others.
std::optional<ViStatus> SetCommonAttribute(AttributeStore& store, ViAttr id, ViUInt32 value);

// Sets the identity a successful parse gives: interface type and number, instance name,
// resource name and class.
void SetIdentity(AttributeStore& store, ViUInt16 intfNum, const std::string& name,
                 const std::string& resourceClass);

}  // namespace passport
