// The describer of the INES boards' passport (TnViInes).
#pragma once

#include "wizard/CPassportDescriber.h"

namespace wizard {

class CTolvanerINESPassport : public CPassportDescriber {
  public:
    CTolvanerINESPassport();
};

}  // namespace wizard
