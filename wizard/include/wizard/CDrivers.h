// The wizard's instrument drivers, from a snapshot of the drivers view.
#pragma once

#include "wizard/CDriver.h"
#include "wizard/ItemCollection.h"

namespace wizard {

class CDrivers : public ItemCollection<CDriver> {
  public:
    CDrivers();
    // The driver that the settings' "Driver" names; else the first whose model list
    // holds the settings' "InstrumentModel" (without regard to case); else null.
    ItemPtr Match(const CSettingsPtr& settings) const;
};

}  // namespace wizard
