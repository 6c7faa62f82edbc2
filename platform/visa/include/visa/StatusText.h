// Names and descriptions of the VISA completion codes.
#pragma once

#include <string>

#include "visa/VisaTypes.h"

namespace visa {

// "VI_ERROR_TMO" and the like; an unknown code as "0x" and eight hexadecimal digits.
std::string StatusName(ViStatus status);
// The description viStatusDesc gives; null for an unknown code.
const char* StatusDescription(ViStatus status);

}  // namespace visa
