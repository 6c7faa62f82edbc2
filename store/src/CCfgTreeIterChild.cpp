/*
 * Steps through a node's direct children by 1-based index, up to the count taken in Initialize,
 * which already leaves the walk on the first child.
 */
#include "CCfgTreeIterChild.h"

namespace store {

void CCfgTreeIterChild::Initialize(const CConfigTree::Ptr& tree, std::int32_t) {
    tree_ = tree;
    count_ = tree_ ? tree_->ChildCount() : 0;
    index_ = 1;
    done_ = count_ < 1;
}

CConfigTree::Ptr CCfgTreeIterChild::currentItem() const {
    if (done_)
        return nullptr;
    return tree_->ChildAt(index_);
}

CConfigTree::Ptr CCfgTreeIterChild::FirstItem() {
    if (!tree_) {
        done_ = true;
        return nullptr;
    }
    index_ = 1;
    done_ = count_ < 1;
    return currentItem();
}

CConfigTree::Ptr CCfgTreeIterChild::NextItem() {
    if (done_)
        return nullptr;
    ++index_;
    // With two children index_ goes 1, 2, 3, and only 3 ends the walk.
    done_ = count_ < index_;
    return currentItem();
}

// Looks from the current child onward but leaves index_ alone, so currentItem and NextItem carry
// on from the old position.
CConfigTree::Ptr CCfgTreeIterChild::SkipTo(const std::string& name, const std::string&) {
    if (done_)
        return nullptr;
    const std::string wanted = TrimBlanks(name);
    for (std::int32_t i = index_; i <= count_; ++i) {
        const CConfigTree::Ptr& child = tree_->ChildAt(i);
        if (child->Name() == wanted)
            return child;
    }
    return nullptr;
}

}  // namespace store
