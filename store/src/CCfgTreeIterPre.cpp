/*
 * Yields a subtree's nodes in pre-order from a stack whose top frame is the current item and whose
 * lower frames are its ancestors. FirstItem pushes the root, so it must run before the other steps
 * give anything. NextItem then goes down or pops back up, while SkipTo goes down by child names
 * and leaves NextItem to continue from there.
 */
#include "CCfgTreeIterPre.h"

#include "com/Text.h"

namespace store {

namespace {

// Splits at every occurrence of delimiter, found without regard to case; an empty text
// has no parts and an empty delimiter leaves the text whole.
std::vector<std::string> SplitPath(const std::string& text, const std::string& delimiter) {
    std::vector<std::string> parts;
    if (text.empty())
        return parts;
    if (delimiter.empty()) {
        parts.push_back(text);
        return parts;
    }
    // Positions found in the folded copy are used on text, so folding must keep the length.
    const std::string folded = com::LowerAscii(text);
    const std::string foldedDelimiter = com::LowerAscii(delimiter);
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = folded.find(foldedDelimiter, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + delimiter.size();
    }
}

}  // namespace

void CCfgTreeIterPre::Initialize(const CConfigTree::Ptr& tree, std::int32_t) {
    root_ = tree;
}

void CCfgTreeIterPre::PushFrame(const CConfigTree::Ptr& node) {
    frames_.push_back({node, 0, node->ChildCount()});
}

void CCfgTreeIterPre::PopFrame() {
    if (!frames_.empty())
        frames_.pop_back();
    done_ = frames_.empty();
}

void CCfgTreeIterPre::ClearStack() {
    frames_.clear();
    done_ = true;
}

CConfigTree::Ptr CCfgTreeIterPre::FirstItem() {
    if (!root_) {
        done_ = true;
        return nullptr;
    }
    ClearStack();
    PushFrame(root_);
    // Must follow ClearStack, which sets done_.
    done_ = false;
    return root_;
}

CConfigTree::Ptr CCfgTreeIterPre::currentItem() const {
    if (done_)
        return nullptr;
    return frames_.back().node;
}

CConfigTree::Ptr CCfgTreeIterPre::NextItem() {
    // Each pass leaves one finished frame behind; the walk itself does not recurse.
    while (!done_) {
        Frame& top = frames_.back();
        // For a root with children A (holding A1) and B, the calls give A, then A1, then pop both
        // frames and give B.
        if (top.childIndex < top.childCount) {
            ++top.childIndex;
            const CConfigTree::Ptr child = top.node->ChildAt(top.childIndex);
            PushFrame(child);
            return child;
        }
        PopFrame();
    }
    return nullptr;
}

CConfigTree::Ptr CCfgTreeIterPre::FindChild(const std::string& name) {
    Frame& top = frames_.back();
    // Scans from the first child even if some were entered already. After a miss among three
    // children childIndex is 4, so NextItem finds none left to enter and pops the frame.
    for (top.childIndex = 1; top.childIndex <= top.childCount; ++top.childIndex) {
        const CConfigTree::Ptr& child = top.node->ChildAt(top.childIndex);
        if (child->Name() == name)
            return child;
    }
    return nullptr;
}

CConfigTree::Ptr CCfgTreeIterPre::SkipTo(const std::string& name, const std::string& delimiter) {
    if (done_)
        return nullptr;
    const std::size_t start = frames_.size();
    CConfigTree::Ptr found;
    // Each part is sought among the children of the node found before it; an empty name has no
    // parts, so the answer is null and nothing moves.
    for (const std::string& part : SplitPath(name, delimiter)) {
        found = FindChild(TrimBlanks(part));
        if (!found) {
            // Back to where the skip began; the positions scanned there stay scanned.
            frames_.resize(start);
            return nullptr;
        }
        PushFrame(found);
    }
    return found;
}

}  // namespace store
