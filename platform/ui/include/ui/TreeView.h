// A tree view with its Nodes.
//
// Events: a user's click on a node selects it and raises NodeClick; selecting in code
// raises none. Expand and Collapse follow every change of a node's expanded state (the
// user's toggle, code, EnsureVisible). A right-click changes no selection: the window's
// MouseUp handler selects what HitTest finds there if it wants to.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Constants.h"
#include "ui/Control.h"
#include "ui/Node.h"

namespace ui {

class ImageList;
class TreeView;

// Nodes by their keys, without regard to case. Keys filed in rising order (as generated
// keys come) go to a sorted list: a key past its last one is new without a look-up. Other
// keys go to open addressing over one array of slots, each with its key's hash, so that
// filing a key touches one slot and no node. A filed node's key must not change until it is
// taken out.
class NodeKeys {
  public:
    Node* Find(std::string_view key) const;
    // Makes room for one more key, so that File cannot fail.
    void Reserve();
    // Files the node under its key, which no other node has (Find first), after Reserve.
    void File(Node& node);
    void Erase(const Node& node);
    // Takes out every filed node that left the tree (its Tree() null).
    void EraseDetached();
    void Clear();

  private:
    struct Slot {
        std::uint64_t hash = 0;
        Node* node = nullptr;
    };
    static std::uint64_t Hash(std::string_view key);
    // The position in rising_ where the key is or would go.
    std::size_t Place(std::string_view key) const;
    // The slot holding the key, or the free slot where it would go.
    std::size_t Probe(std::string_view key, std::uint64_t hash) const;
    std::size_t Home(std::uint64_t hash) const;
    void ReserveHashed();
    void FileHashed(Node& node);
    void EraseHashed(const Node& node);

    std::vector<Node*> rising_;  // keys in rising order without regard to case
    std::vector<Slot> slots_;    // a power of two, at most half full
    std::size_t count_ = 0;      // hashed keys
    int shift_ = 64;
};

// The nodes of a tree, 1-based in creation order, found by key without regard to case.
class Nodes {
  public:
    explicit Nodes(TreeView& tree);
    ~Nodes();
    Nodes(const Nodes&) = delete;
    Nodes& operator=(const Nodes&) = delete;

    // A root node at the end. The texts are taken over (pass temporaries to spare copies).
    Node& Add(std::string key, std::string text, std::string image = "",
              std::string selectedImage = "");
    // Relative to the node of key `relative` (an empty key: a root node at the end):
    // Relationship::First, Last, Next, Previous or Child. 35601 when the relative or the
    // image does not exist, 35602 for a key in use, 35613 for an image without an image list.
    Node& Add(const std::string& relative, int relationship, std::string key, std::string text,
              std::string image = "", std::string selectedImage = "");
    Node& Add(Node* relative, int relationship, std::string key, std::string text,
              std::string image = "", std::string selectedImage = "");

    int Count() const { return static_cast<int>(all_.size()); }
    // 35601 for a key that does not exist, 35600 for an index out of range.
    Node& Item(int index) const;
    Node& Item(const std::string& key) const;
    Node* Find(const std::string& key) const;
    // The node of that Node::Id, or null (ids grow in creation order: a binary search).
    Node* FindId(std::uint64_t id) const;
    // Removes the node with everything below it.
    void Remove(int index);
    void Remove(const std::string& key);
    void Remove(Node& node);
    void Clear();

    const std::vector<Node*>& Roots() const { return roots_; }
    // Every node in creation order.
    std::vector<Node*> All() const;

  private:
    friend class Node;
    friend class TreeView;
    void Renumber();
    void Collect(Node& node, std::vector<Node*>& out) const;

    TreeView& tree_;
    // Where the nodes are made; it lives on while a node does.
    class Room;
    template <typename T>
    struct RoomAllocator;
    Room* room_ = nullptr;
    std::vector<std::shared_ptr<Node>> all_;
    std::vector<Node*> roots_;
    NodeKeys keys_;
};

class TreeView : public Control {
  public:
    TreeView();
    std::string TypeName() const override { return "TreeView"; }

    ui::Nodes& Nodes() { return nodes_; }
    const ui::Nodes& Nodes() const { return nodes_; }

    std::shared_ptr<ui::ImageList> ImageList() const { return imageList_; }
    void ImageList(const std::shared_ptr<ui::ImageList>& value);
    const std::string& PathSeparator() const { return pathSeparator_; }
    void PathSeparator(const std::string& value) { pathSeparator_ = value; }
    bool HotTracking() const { return hotTracking_; }
    void HotTracking(bool value);
    int LabelEdit() const { return labelEdit_; }
    void LabelEdit(int value) { labelEdit_ = value; }
    bool HideSelection() const { return hideSelection_; }
    void HideSelection(bool value);
    // Indentation of one level, in twips.
    float Indentation() const { return indentation_; }
    void Indentation(float value);

    Node* SelectedItem() const { return selected_; }
    // Selecting in code raises no NodeClick; null leaves no node selected.
    void SelectedItem(Node* node);

    // The shown node at a point of the tree (twips), or null. Rows follow the shown
    // nodes from the top; a presenter with a real window answers for its own rows.
    Node* HitTest(float x, float y) const;
    void HitTester(std::function<Node*(float x, float y)> tester) {
        hitTester_ = std::move(tester);
    }
    // A point inside the node's row, for a simulated user (the node must be shown).
    std::pair<float, float> PointOf(const Node& node) const;
    float RowHeight() const;
    // The shown nodes, top to bottom.
    std::vector<Node*> ShownNodes() const;

    Event<Node&> OnNodeClick;
    Event<Node&> OnExpand;
    Event<Node&> OnCollapse;

    // Used by Nodes and Node.
    void NodeChanged() { Touch(); }
    void CheckImage(const std::string& image) const;
    std::uint64_t NextNodeId() { return ++lastNodeId_; }
    void Forget(Node* node);

  private:
    ui::Nodes nodes_;
    std::shared_ptr<ui::ImageList> imageList_;
    std::string pathSeparator_ = "\\";
    bool hotTracking_ = false;
    int labelEdit_ = LabelEditStyle::Automatic;
    bool hideSelection_ = true;
    float indentation_ = 285;
    Node* selected_ = nullptr;
    std::function<Node*(float, float)> hitTester_;
    std::uint64_t lastNodeId_ = 0;
    // The image keys CheckImage found in the image list at that revision of its keys: a
    // tree draws few images many times.
    mutable std::uint64_t checkedRevision_ = 0;
    mutable std::vector<std::string> checkedImages_;
};

}  // namespace ui
