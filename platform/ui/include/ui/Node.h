// A node of a tree view: key, text, tag, image key, expanded and selected state, and its
// place among parent, children and siblings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "com/Variant.h"

namespace ui {

class TreeView;

class Node : public com::IUnknown, public std::enable_shared_from_this<Node> {
  public:
    // Provided, so that a new node's memory is not cleared before its members are set.
    Node() {}

    std::uint64_t Id() const { return id_; }
    // The tree the node is in; null once it was removed.
    TreeView* Tree() const { return tree_; }

    const std::string& Key() const { return key_; }
    // 35602 when another node of the tree has that key.
    void Key(const std::string& value);
    const std::string& Text() const { return text_; }
    void Text(const std::string& value);
    const com::Variant& Tag() const { return tag_; }
    void Tag(com::Variant value) { tag_ = std::move(value); }
    // A key of the tree's image list; 35613 without an image list, 35601 for a key the
    // list lacks.
    const std::string& Image() const { return image_; }
    void Image(const std::string& value);
    const std::string& SelectedImage() const;
    void SelectedImage(const std::string& value);
    bool Bold() const { return bold_; }
    void Bold(bool value);

    bool Expanded() const { return expanded_; }
    // A change raises the tree's Expand or Collapse, also when made in code.
    void Expanded(bool value);
    bool Selected() const;
    // Selecting in code raises no NodeClick.
    void Selected(bool value);

    Node* Parent() const { return parent_; }
    Node* Child() const { return children_.empty() ? nullptr : children_.front(); }
    const std::vector<Node*>& ChildNodes() const { return children_; }
    int Children() const { return static_cast<int>(children_.size()); }
    Node* Next() const;
    Node* Previous() const;
    Node* FirstSibling() const;
    Node* LastSibling() const;
    Node* Root() const;
    // 1-based position in the tree's Nodes (creation order).
    int Index() const { return index_; }
    // The texts from the root down to this node, joined by the tree's path separator.
    std::string FullPath() const;
    // Shown: every ancestor expanded.
    bool IsShown() const;
    // Expands every ancestor (raising Expand for each one that opens); answers whether
    // the node was shown already.
    bool EnsureVisible();

  private:
    friend class TreeView;
    friend class Nodes;
    void Detach();
    const std::vector<Node*>& Siblings() const;

    std::uint64_t id_ = 0;
    TreeView* tree_ = nullptr;
    std::string key_;
    std::string text_;
    com::Variant tag_;
    std::string image_;
    std::unique_ptr<std::string> selectedImage_;  // kept apart: most nodes have none
    bool bold_ = false;
    bool expanded_ = false;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    int index_ = 0;
};

}  // namespace ui
