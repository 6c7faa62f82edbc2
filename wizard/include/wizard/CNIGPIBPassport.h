// The describer of National Instruments' GPIB passport: it reads the entry's flag and
// claims no board, since the wizard knows nothing of that passport's configuration.
#pragma once

#include "wizard/CPassportDescriber.h"

namespace wizard {

class CNIGPIBPassport : public CPassportDescriber {
  public:
    CNIGPIBPassport();
};

}  // namespace wizard
