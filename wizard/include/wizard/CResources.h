// The wizard's VISA resources, from a snapshot of the VISA view.
#pragma once

#include "wizard/CResource.h"
#include "wizard/ItemCollection.h"

namespace wizard {

class CResources : public ItemCollection<CResource> {
  public:
    CResources();
    // The first resource named like the settings' "ResourceDesc", or like the name its
    // address settings build; null otherwise. Never raises.
    ItemPtr Match(const CSettingsPtr& settings) const;
};

}  // namespace wizard
