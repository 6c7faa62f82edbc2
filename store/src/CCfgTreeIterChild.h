// Walks the direct children of one node, as many as it had when the walk was set up.
#pragma once

#include "CfgTreeTraversal.h"

namespace store {

class CCfgTreeIterChild : public CfgTreeTraversal {
  public:
    void Initialize(const CConfigTree::Ptr& tree, std::int32_t traversal) override;
    CConfigTree::Ptr currentItem() const override;
    CConfigTree::Ptr FirstItem() override;
    bool IsDone() const override { return done_; }
    CConfigTree::Ptr NextItem() override;
    // The delimiter is not used: children have no path below this node.
    CConfigTree::Ptr SkipTo(const std::string& name, const std::string& delimiter) override;

  private:
    CConfigTree::Ptr tree_;
    std::int32_t index_ = 0;  // 1-based position among the tree's children
    std::int32_t count_ = 0;  // the tree's children when the walk was set up
    bool done_ = true;
};

}  // namespace store
