// The describer of the LMX boards' passport (TnViLmx).
#pragma once

#include "wizard/CPassportDescriber.h"

namespace wizard {

class CTolvanerLMXPassport : public CPassportDescriber {
  public:
    CTolvanerLMXPassport();
};

}  // namespace wizard
