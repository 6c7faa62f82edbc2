/*
 * Supplies library name, manufacturer string id and INI path to CPassportDescriber.
 */
#include "wizard/CTolvanerLMXPassport.h"

namespace wizard {

CTolvanerLMXPassport::CTolvanerLMXPassport()
    : CPassportDescriber("CTolvanerLMXPassport", "TnViLmx.dll", 5002, "\\TnViLmx\\TnViLmx.ini") {}

}  // namespace wizard
