/*
 * Forwards the walking calls to a traversal object chosen by InitializeIterator, so one iterator
 * type serves both child-only and preorder walks. InitializeIterator has to come first; before it,
 * the walking calls raise run-time error 91.
 */
#include "store/CConfigTreeIterator.h"

#include "CCfgTreeIterChild.h"
#include "CCfgTreeIterPre.h"
#include "com/ComError.h"

namespace store {

CConfigTreeIterator::CConfigTreeIterator() = default;
CConfigTreeIterator::~CConfigTreeIterator() = default;

CfgTreeTraversal& CConfigTreeIterator::Delegate() const {
    if (!delegate_)
        throw com::ComError::Runtime(91, "CConfigTreeIterator");
    return *delegate_;
}

CConfigTree::Ptr CConfigTreeIterator::currentItem() const {
    return Delegate().currentItem();
}

CConfigTree::Ptr CConfigTreeIterator::FirstItem() {
    return Delegate().FirstItem();
}

bool CConfigTreeIterator::IsDone() const {
    return Delegate().IsDone();
}

CConfigTree::Ptr CConfigTreeIterator::NextItem() {
    return Delegate().NextItem();
}

CConfigTree::Ptr CConfigTreeIterator::SkipTo(const std::string& name,
                                             const std::string& delimiter) {
    return Delegate().SkipTo(name, delimiter);
}

void CConfigTreeIterator::InitializeIterator(const CConfigTree::Ptr& tree, std::int32_t traversal) {
    // The old walk goes first, so a failed call cannot leave the iterator on the previous tree.
    delegate_.reset();
    if (traversal == ITERATOR_TRAVERSAL_CHILDREN) {
        delegate_ = std::make_unique<CCfgTreeIterChild>();
    } else if (traversal == ITERATOR_TRAVERSAL_PREORDER) {
        delegate_ = std::make_unique<CCfgTreeIterPre>();
    }
    // A traversal code that matched neither branch leaves delegate_ empty, so Delegate() raises
    // error 91 here.
    Delegate().Initialize(tree, traversal);
}

}  // namespace store
