/*
 * Supplies the library name, manufacturer string id and INI path that CPassportDescriber works
 * from.
 */
#include "wizard/CTolvanerINESPassport.h"

namespace wizard {

CTolvanerINESPassport::CTolvanerINESPassport()
    : CPassportDescriber("CTolvanerINESPassport", "TnViInes.dll", 5003,
                         "\\TnViInes\\TnViInes.ini") {}

}  // namespace wizard
