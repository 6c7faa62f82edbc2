// The optional view of the IVI store: the panel's drawing half, which knows the tree's
// selected node. Tree nodes cross into the store only as item names (tags).
#pragma once

#include <string>

namespace store {

class IConfigView {
  public:
    virtual ~IConfigView() = default;
    // Full path of the selected node's parent; empty without a selection or a parent.
    virtual std::string SelectedParentPath() = 0;
    // Item name of the selected node's parent; raises without a selection or a parent.
    virtual std::string SelectedParentTag() = 0;
    // Lists the attributes of that item again.
    virtual void DisplayNode(const std::string& itemName) = 0;
};

}  // namespace store
