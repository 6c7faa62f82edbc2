// Walks a subtree in pre-order with an explicit stack of frames: a node before its
// children, each child's subtree before the next child.
#pragma once

#include <vector>

#include "CfgTreeTraversal.h"

namespace store {

class CCfgTreeIterPre : public CfgTreeTraversal {
  public:
    void Initialize(const CConfigTree::Ptr& tree, std::int32_t traversal) override;
    CConfigTree::Ptr currentItem() const override;
    CConfigTree::Ptr FirstItem() override;
    bool IsDone() const override { return done_; }
    CConfigTree::Ptr NextItem() override;
    CConfigTree::Ptr SkipTo(const std::string& name, const std::string& delimiter) override;

  private:
    struct Frame {
        CConfigTree::Ptr node;
        std::int32_t childIndex = 0;  // 0 before the first child is entered, else k
        std::int32_t childCount = 0;  // the node's children when the frame was pushed
    };

    void ClearStack();
    void PushFrame(const CConfigTree::Ptr& node);
    void PopFrame();
    // Scans the top frame's children for name (exact); the frame's childIndex stays at
    // the child found, or ends past the last child.
    CConfigTree::Ptr FindChild(const std::string& name);

    CConfigTree::Ptr root_;
    std::vector<Frame> frames_;
    bool done_ = true;
};

}  // namespace store
