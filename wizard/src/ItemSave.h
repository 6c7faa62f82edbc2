// The save procedure of the four item classes: writes an item's change as an entry of
// the operation node under the item's node.
#pragma once

#include <functional>
#include <string>

#include "store/CConfigTree.h"
#include "wizard/CSettings.h"

namespace wizard {

// Deleted: a new operation node holding only the marker typeWord + "->". Otherwise runs
// prepare, then writes the bag's changed settings as the entry typeWord + "->" + the
// bag's "Name" (nothing when none changed; an entry of that name already written stands).
// Errors reach the caller; a missing node raises 91 once there is something to write.
void SaveItemConfiguration(const store::CConfigTree::Ptr& node, const std::string& typeWord,
                           CSettings& settings, bool deleted, const std::function<void()>& prepare);

}  // namespace wizard
