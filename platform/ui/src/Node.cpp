/*
 * Implements the state of one tree node and its way round the tree. A setter returns early on an
 * equal value, stores the new one and reports to the tree with NodeChanged. A null tree_ means the
 * node stands outside a tree: setters then just store, and sibling lookups give null. Key changes
 * also go through the tree's key index, which must stay in step with key_.
 */
#include "ui/Node.h"

#include <algorithm>

#include "ui/Errors.h"
#include "ui/TreeView.h"

namespace ui {

void Node::Key(const std::string& value) {
    if (value == key_)
        return;
    if (tree_) {
        NodeKeys& keys = tree_->Nodes().keys_;
        if (!value.empty()) {
            // Finding this node itself is allowed, so a key may be changed to one that
            // win::SameText counts as equal to the old one.
            const Node* other = keys.Find(value);
            if (other && other != this)
                throw Error(ErrorNumber::KeyNotUnique, tree_->TypeName());
            keys.Reserve();
        }
        // The index finds the node by its current key, so it is erased before key_ changes and
        // filed again after.
        if (!key_.empty())
            keys.Erase(*this);
        key_ = value;
        if (!value.empty())
            keys.File(*this);
        tree_->NodeChanged();
        return;
    }
    key_ = value;
}

void Node::Text(const std::string& value) {
    if (value == text_)
        return;
    text_ = value;
    if (tree_)
        tree_->NodeChanged();
}

void Node::Image(const std::string& value) {
    if (value == image_)
        return;
    // CheckImage throws for a name it rejects. Calling it before the assignment leaves the old
    // image in place.
    if (tree_)
        tree_->CheckImage(value);
    image_ = value;
    if (tree_)
        tree_->NodeChanged();
}

const std::string& Node::SelectedImage() const {
    // The getter returns a reference, so the empty result needs storage that outlives the call. A
    // null selectedImage_ stands for the empty name.
    static const std::string none;
    return selectedImage_ ? *selectedImage_ : none;
}

void Node::SelectedImage(const std::string& value) {
    if (value == SelectedImage())
        return;
    if (tree_)
        tree_->CheckImage(value);
    if (value.empty()) {
        selectedImage_.reset();
    } else if (selectedImage_) {
        *selectedImage_ = value;
    } else {
        selectedImage_ = std::make_unique<std::string>(value);
    }
    if (tree_)
        tree_->NodeChanged();
}

void Node::Bold(bool value) {
    if (value == bold_)
        return;
    bold_ = value;
    if (tree_)
        tree_->NodeChanged();
}

void Node::Expanded(bool value) {
    if (value == expanded_)
        return;
    expanded_ = value;
    if (!tree_)
        return;
    // A handler may remove this node. The shared pointer keeps it alive through the event, and the
    // local tree pointer survives Detach clearing tree_.
    auto keep = shared_from_this();
    TreeView* tree = tree_;
    tree->NodeChanged();
    if (value) {
        tree->OnExpand.Raise(*this);
    } else {
        tree->OnCollapse.Raise(*this);
    }
}

bool Node::Selected() const {
    return tree_ && tree_->SelectedItem() == this;
}

void Node::Selected(bool value) {
    if (!tree_)
        return;
    if (value) {
        tree_->SelectedItem(this);
    } else if (Selected()) {
        tree_->SelectedItem(nullptr);
    }
}

// Without a parent this reads tree_, so callers check tree_ for null first. The list includes this
// node.
const std::vector<Node*>& Node::Siblings() const {
    return parent_ ? parent_->children_ : tree_->Nodes().roots_;
}

Node* Node::Next() const {
    if (!tree_)
        return nullptr;
    const auto& s = Siblings();
    auto it = std::find(s.begin(), s.end(), this);
    return (it == s.end() || it + 1 == s.end()) ? nullptr : *(it + 1);
}

Node* Node::Previous() const {
    if (!tree_)
        return nullptr;
    const auto& s = Siblings();
    auto it = std::find(s.begin(), s.end(), this);
    return (it == s.end() || it == s.begin()) ? nullptr : *(it - 1);
}

Node* Node::FirstSibling() const {
    if (!tree_)
        return nullptr;
    return Siblings().front();
}

Node* Node::LastSibling() const {
    if (!tree_)
        return nullptr;
    return Siblings().back();
}

Node* Node::Root() const {
    const Node* n = this;
    while (n->parent_)
        n = n->parent_;
    return const_cast<Node*>(n);
}

// Builds from the leaf upward: C under B under A with separator "/" goes "C", "B/C", "A/B/C".
std::string Node::FullPath() const {
    const std::string separator = tree_ ? tree_->PathSeparator() : "\\";
    std::string path = text_;
    for (const Node* n = parent_; n; n = n->parent_)
        path = n->text_ + separator + path;
    return path;
}

bool Node::IsShown() const {
    for (const Node* n = parent_; n; n = n->parent_) {
        if (!n->expanded_)
            return false;
    }
    return tree_ != nullptr;
}

// Opens ancestors from the root down, and those already open raise no event. The result tells
// whether the node was shown before the call.
bool Node::EnsureVisible() {
    const bool shown = IsShown();
    std::vector<Node*> ancestors;
    for (Node* n = parent_; n; n = n->parent_)
        ancestors.insert(ancestors.begin(), n);
    for (Node* n : ancestors)
        n->Expanded(true);
    return shown;
}

// Children keep their parent_ pointers, so a whole subtree has to be detached together. key_
// stays, because NodeKeys::EraseDetached needs it to find the slot.
void Node::Detach() {
    tree_ = nullptr;
    parent_ = nullptr;
    children_.clear();
}

}  // namespace ui
