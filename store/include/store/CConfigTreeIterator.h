// Walks a view tree: forwards to the traversal that CreateIterator chose (the direct
// children of one node, or pre-order over a whole subtree).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "com/Guid.h"
#include "com/Variant.h"
#include "store/CConfigTree.h"

namespace store {

class CfgTreeTraversal;

// {07818C27-A5E2-11D4-8C0F-00A0C9050948}, default interface _CConfigTreeIterator
// {07818C26-A5E2-11D4-8C0F-00A0C9050948}.
inline constexpr com::CLSID CLSID_CConfigTreeIterator{
    0x07818C27, 0xA5E2, 0x11D4, {0x8C, 0x0F, 0x00, 0xA0, 0xC9, 0x05, 0x09, 0x48}};
inline constexpr com::IID IID__CConfigTreeIterator{
    0x07818C26, 0xA5E2, 0x11D4, {0x8C, 0x0F, 0x00, 0xA0, 0xC9, 0x05, 0x09, 0x48}};
inline constexpr const char* kCConfigTreeIteratorProgId = "TolvanerConfigLib.CConfigTreeIterator";

class CConfigTreeIterator : public virtual com::IUnknown {
  public:
    // Made directly, an iterator walks nothing: every member raises 91.
    CConfigTreeIterator();
    ~CConfigTreeIterator() override;
    CConfigTreeIterator(const CConfigTreeIterator&) = delete;
    CConfigTreeIterator& operator=(const CConfigTreeIterator&) = delete;

    // The node the walk stands on; null once done.
    CConfigTree::Ptr currentItem() const;
    // Starts over; null when there is nothing to walk.
    CConfigTree::Ptr FirstItem();
    bool IsDone() const;
    // Moves on; null once done. A node whose children were taken away since they were
    // counted raises 9 when the walk reaches the missing position.
    CConfigTree::Ptr NextItem();
    // Children: the first child from the current one on named name (blanks around it
    // trimmed, letter case counting); the walk does not move. Pre-order: a path of such
    // names below the current item, parts split at delimiter (ignoring case); the walk
    // moves there, or stays put when a part is not found. Null when not found.
    CConfigTree::Ptr SkipTo(const std::string& name, const std::string& delimiter = "\\");

    // Chooses the traversal: ITERATOR_TRAVERSAL_CHILDREN or ITERATOR_TRAVERSAL_PREORDER;
    // any other order leaves the iterator without one and raises 91.
    void InitializeIterator(const CConfigTree::Ptr& tree, std::int32_t traversal);

  private:
    CfgTreeTraversal& Delegate() const;

    std::unique_ptr<CfgTreeTraversal> delegate_;
};

}  // namespace store
