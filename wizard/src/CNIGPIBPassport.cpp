/*
 * Supplies the library name and manufacturer string id that CPassportDescriber works from.
 */
#include "wizard/CNIGPIBPassport.h"

namespace wizard {

CNIGPIBPassport::CNIGPIBPassport()
    : CPassportDescriber("CNIGPIBPassport", "NiVi488.dll", 5001, "") {}

}  // namespace wizard
