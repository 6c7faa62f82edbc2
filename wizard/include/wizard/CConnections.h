// The wizard's hardware assets, from a snapshot of the hardware view.
#pragma once

#include "wizard/CConnection.h"
#include "wizard/ItemCollection.h"

namespace wizard {

class CConnections : public ItemCollection<CConnection> {
  public:
    CConnections();
    // The asset that the settings' "Hardware" names; else the first whose
    // "ResourceDesc" is the wanted VISA resource (the settings' "ResourceDesc", else the
    // model's resource matched to the settings); else null. Errors reach the caller.
    ItemPtr Match(const CSettingsPtr& settings) const;
};

}  // namespace wizard
