/*
 * Implements the tree control, the owner of its nodes and their key index. NodeKeys splits keys
 * between rising_, a sorted list that grows at its end, and slots_, an open-addressing hash table.
 * Nodes::Add checks its arguments, takes memory from the Room, links the node, files its key and
 * calls NodeChanged. all_ owns the nodes through shared pointers, while roots_, children and the
 * index hold raw ones, so removal must clear those before a node is let go. TreeView adds the
 * selection, image checks and the mapping between points and rows.
 */
#include "ui/TreeView.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <new>

#include <sanitizer/asan_interface.h>

#include "ui/Application.h"
#include "ui/Errors.h"
#include "ui/ImageList.h"
#include "win/Text.h"

namespace ui {

// Keys that win::SameText counts as equal must hash alike, since Probe compares hashes before
// text.
std::uint64_t NodeKeys::Hash(std::string_view key) {
    return win::TextHash{}(key);
}

// Gives the position of the first key in rising_ not less than key, or the size when all are less.
// The binary search needs rising_ in win::CompareText order.
std::size_t NodeKeys::Place(std::string_view key) const {
    const auto at = std::lower_bound(
        rising_.begin(), rising_.end(), key,
        [](const Node* n, std::string_view k) { return win::CompareText(n->Key(), k) < 0; });
    return static_cast<std::size_t>(at - rising_.begin());
}

// True when key sorts after the last entry of rising_. It then can't be in that list, so Find can
// go straight to the slots and File can append without breaking the order.
bool NodeKeys::Rises(std::string_view key) const {
    return rising_.empty() || win::CompareText(rising_.back()->Key(), key) < 0;
}

Node* NodeKeys::Find(std::string_view key, bool rises) const {
    if (!rises) {
        const std::size_t at = Place(key);
        if (win::SameText(rising_[at]->Key(), key))
            return rising_[at];
    }
    // With no hashed key, slots_ may be empty, and Probe would have no slot to look at.
    if (count_ == 0)
        return nullptr;
    return slots_[Probe(key, Hash(key))].node;
}

// rises must be the result of Rises for this node's key, with nothing filed since. Duplicates are
// not looked for here; callers use Find first.
void NodeKeys::File(Node& node, bool rises) {
    if (rises) {
        rising_.push_back(&node);
    } else {
        FileHashed(node);
    }
}

// Must run while the node still has the key it was filed under. With a, b, c, d in rising_,
// erasing b leaves a there and puts c and d in the slots.
void NodeKeys::Erase(const Node& node) {
    const std::size_t at = rising_.empty() ? 0 : Place(node.Key());
    if (at == rising_.size() || rising_[at] != &node) {
        EraseHashed(node);
        return;
    }
    // The keys after it move to the slots: a later erase or rename costs no shift.
    for (std::size_t i = at + 1; i < rising_.size(); ++i)
        FileHashed(*rising_[i]);
    rising_.resize(at);
}

void NodeKeys::EraseDetached() {
    std::erase_if(rising_, [](const Node* n) { return !n->Tree(); });
    if (count_ == 0)
        return;
    // Gathered first because EraseHashed moves entries between slots, which would upset a scan
    // under way.
    std::vector<const Node*> gone;
    for (const Slot& slot : slots_) {
        if (slot.node && !slot.node->Tree())
            gone.push_back(slot.node);
    }
    for (const Node* n : gone)
        EraseHashed(*n);
}

void NodeKeys::Clear() {
    rising_.clear();
    // The room stays for the tree drawn next.
    std::fill(slots_.begin(), slots_.end(), Slot{});
    count_ = 0;
}

// shift_ keeps as many top bits as the table size needs: 16 slots give a shift of 60 and homes 0
// to 15.
std::size_t NodeKeys::Home(std::uint64_t hash) const {
    // The hash's bits mixed into the top ones, which pick the slot.
    return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> shift_);
}

// Returns the slot holding key, or the free slot where it would go. The loop ends because
// ReserveHashed leaves at least half the slots free. The size is a power of two, so the mask wraps
// the index.
std::size_t NodeKeys::Probe(std::string_view key, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Home(hash);; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (!slot.node || (slot.hash == hash && win::SameText(slot.node->Key(), key)))
            return i;
    }
}

// Makes room for one more key in both stores, as the caller may not yet know which one takes it.
// In Nodes::Add this puts the index's allocation before the node is linked.
void NodeKeys::Reserve() {
    if (rising_.size() == rising_.capacity())
        rising_.reserve(std::max<std::size_t>(16, 2 * rising_.size()));
    ReserveHashed();
}

void NodeKeys::ReserveHashed() {
    // The table stays at most half full: 16 slots take 8 keys, and the ninth needs 18 > 16 and
    // doubles them to 32.
    if (2 * (count_ + 1) <= slots_.size())
        return;
    std::vector<Slot> old(std::max<std::size_t>(16, 2 * slots_.size()));
    old.swap(slots_);
    shift_ = 64 - std::countr_zero(slots_.size());
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (!slot.node)
            continue;
        // The stored hash saves hashing the text again. The keys are known to differ, so the first
        // free slot will do.
        std::size_t i = Home(slot.hash);
        while (slots_[i].node)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

// The key must not be in the table yet: Probe would return its slot, and count_ would rise without
// a new entry.
void NodeKeys::FileHashed(Node& node) {
    ReserveHashed();
    const std::uint64_t hash = Hash(node.Key());
    Slot& slot = slots_[Probe(node.Key(), hash)];
    slot.hash = hash;
    slot.node = &node;
    ++count_;
}

void NodeKeys::EraseHashed(const Node& node) {
    if (count_ == 0)
        return;
    std::size_t gap = Probe(node.Key(), Hash(node.Key()));
    // The slot found may be free or hold another node, and then there is nothing to erase.
    if (slots_[gap].node != &node)
        return;
    // Later keys of the run move back into the gap when it lies on their way from home.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = (gap + 1) & mask; slots_[i].node; i = (i + 1) & mask) {
        const std::size_t home = Home(slots_[i].hash);
        // A key may move back unless its home lies after the gap and up to i. With gap 3 and i 5,
        // home 2 moves but home 4 stays, as a search from 4 would miss slot 3. The second case is
        // the wrapped one: with gap 15 and i 1, home 14 moves and home 0 stays.
        const bool past = gap <= i ? home <= gap || home > i : home <= gap && home > i;
        if (past) {
            slots_[gap] = slots_[i];
            gap = i;
        }
    }
    slots_[gap] = Slot{};
    --count_;
}

// Memory for a tree's nodes with their shared counts: slots of one size cut from chunks one
// after the other, a slot given back taken again first. The room lives while its tree or
// any of its nodes does. Nodes are made and let go on one thread, the user interface's.
class Nodes::Room {
  public:
    void* Allocate(std::size_t size) {
        // The first request fixes the slot size, rounded up to the strictest fundamental
        // alignment: with 16, 200 bytes become 208. Larger requests later are refused.
        if (slot_ == 0) {
            constexpr std::size_t kAlign = alignof(std::max_align_t);
            slot_ = (size + kAlign - 1) / kAlign * kAlign;
        }
        if (size > slot_)
            throw std::bad_alloc();
        ++live_;
        if (free_) {
            Free* slot = free_;
            // The link to the next free slot lies in the slot itself, so the slot must be readable
            // before free_ is advanced.
            ASAN_UNPOISON_MEMORY_REGION(slot, slot_);
            free_ = slot->next;
            return slot;
        }
        // used_ starts at kChunk, so the first request comes here too. Chunks kept from an earlier
        // filling are used again before a new one is made.
        if (used_ + slot_ > kChunk) {
            if (next_ == chunks_.size()) {
                chunks_.reserve(chunks_.size() + 1);
                // operator new[] aligns for every fundamental type.
                chunks_.push_back(std::make_unique_for_overwrite<std::byte[]>(kChunk));
            }
            cut_ = chunks_[next_++].get();
            used_ = 0;
        }
        void* slot = cut_ + used_;
        used_ += slot_;
        ASAN_UNPOISON_MEMORY_REGION(slot, slot_);
        return slot;
    }
    void Deallocate(void* slot) {
        // The node in this slot is already destroyed, so its memory can carry the free list's
        // link.
        free_ = new (slot) Free{free_};
        // Under the address sanitizer a slot given back is out of bounds until taken again.
        ASAN_POISON_MEMORY_REGION(slot, slot_);
        if (--live_ > 0)
            return;
        // The tree has let go and this was the last slot. No member may be touched after the
        // delete.
        if (!held_) {
            delete this;
            return;
        }
        // Empty again: the next nodes are cut in order from the first chunk.
        free_ = nullptr;
        next_ = 0;
        // Marks the current chunk as used up, so the next Allocate begins with chunk 0.
        used_ = kChunk;
    }
    // Poisoned slots must be opened again before their chunks go back to the heap, which may hand
    // that memory to others.
    ~Room() {
        for (const auto& chunk : chunks_)
            ASAN_UNPOISON_MEMORY_REGION(chunk.get(), kChunk);
    }
    // The tree lets go; the room goes with its last node.
    void Release() {
        held_ = false;
        if (live_ == 0)
            delete this;
    }

  private:
    static constexpr std::size_t kChunk = 64 * 1024;
    struct Free {
        Free* next;
    };
    std::vector<std::unique_ptr<std::byte[]>> chunks_;
    std::size_t next_ = 0;  // the chunk cut from when this one is used up
    std::byte* cut_ = nullptr;
    std::size_t used_ = kChunk;
    std::size_t slot_ = 0;
    std::size_t live_ = 0;
    Free* free_ = nullptr;
    bool held_ = true;
};

// Lets std::allocate_shared take a node and its reference counts as one block from the Room. The
// library rebinds the allocator to its own block type, hence the converting constructor and a slot
// size learned from the first request.
template <typename T>
struct Nodes::RoomAllocator {
    using value_type = T;
    explicit RoomAllocator(Room* room) : room(room) {}
    template <typename U>
    RoomAllocator(const RoomAllocator<U>& other) : room(other.room) {}
    T* allocate(std::size_t n) { return static_cast<T*>(room->Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) { room->Deallocate(p); }
    template <typename U>
    bool operator==(const RoomAllocator<U>& other) const {
        return room == other.room;
    }

    Room* room;
};

Nodes::Nodes(TreeView& tree) : tree_(tree), room_(new Room) {}

Nodes::~Nodes() {
    // A node held elsewhere lives on outside the tree, as after Clear.
    for (auto& n : all_) {
        n->Detach();
        n.reset();
    }
    // Comes after the tree's own references are dropped. If nodes are still held elsewhere, the
    // Room stays until the last slot returns.
    room_->Release();
}

Node& Nodes::Add(std::string_view key, std::string_view text, std::string_view image,
                 std::string_view selectedImage) {
    return Add(nullptr, Relationship::Last, key, text, image, selectedImage);
}

Node& Nodes::Add(const std::string& relative, int relationship, std::string_view key,
                 std::string_view text, std::string_view image, std::string_view selectedImage) {
    Node* rel = nullptr;
    // An empty name means no relative, and the node becomes a root; a name that isn't found is an
    // error.
    if (!relative.empty()) {
        rel = Find(relative);
        if (!rel)
            throw Error(ErrorNumber::ElementNotFound, tree_.TypeName());
    }
    return Add(rel, relationship, key, text, image, selectedImage);
}

// The checks that throw come before the node is made, so a refused call leaves the tree as it was.
// A null relative appends to the roots whatever the relationship says.
Node& Nodes::Add(Node* relative, int relationship, std::string_view key, std::string_view text,
                 std::string_view image, std::string_view selectedImage) {
    if (relative && relative->tree_ != &tree_) {
        throw Error(ErrorNumber::ElementNotFound, tree_.TypeName());
    }
    // Worked out once and handed to both Find and File; this holds because no key is filed in
    // between. Keys added in rising order thus skip the binary search.
    const bool rises = !key.empty() && keys_.Rises(key);
    if (!key.empty() && keys_.Find(key, rises))
        throw Error(ErrorNumber::KeyNotUnique, tree_.TypeName());
    if (relationship < Relationship::First || relationship > Relationship::Child) {
        throw Error(ErrorNumber::InvalidCall, tree_.TypeName());
    }
    tree_.CheckImage(image);
    tree_.CheckImage(selectedImage);
    if (!key.empty())
        keys_.Reserve();
    auto node = std::allocate_shared<Node>(RoomAllocator<Node>(room_));
    node->key_ = key;
    node->text_ = text;
    node->image_ = image;
    if (!selectedImage.empty())
        node->selectedImage_ = std::make_unique<std::string>(selectedImage);
    node->id_ = tree_.NextNodeId();
    node->tree_ = &tree_;
    Node* n = node.get();
    if (!relative) {
        roots_.push_back(n);
    } else if (relationship == Relationship::Child) {
        n->parent_ = relative;
        // Room for a few children at once: most nodes that have any have several.
        if (relative->children_.empty())
            relative->children_.reserve(4);
        relative->children_.push_back(n);
    } else {
        n->parent_ = relative->parent_;
        auto& siblings = relative->parent_ ? relative->parent_->children_ : roots_;
        // Taken before the insertion, which could make it invalid. For X relative to B in A, B, C:
        // First gives X A B C, Last A B C X, Next A B X C and the default A X B C.
        auto at = std::find(siblings.begin(), siblings.end(), relative);
        switch (relationship) {
            case Relationship::First:
                siblings.insert(siblings.begin(), n);
                break;
            case Relationship::Last:
                siblings.push_back(n);
                break;
            case Relationship::Next:
                siblings.insert(at + 1, n);
                break;
            default:
                siblings.insert(at, n);
                break;
        }
    }
    all_.push_back(std::move(node));
    // The index is 1-based and follows the order of adding, not the place among siblings.
    n->index_ = static_cast<int>(all_.size());
    if (!n->key_.empty())
        keys_.File(*n, rises);
    tree_.NodeChanged();
    return *n;
}

Node& Nodes::Item(int index) const {
    if (index < 1 || index > Count())
        throw Error(ErrorNumber::IndexOutOfBounds, tree_.TypeName());
    return *all_[static_cast<std::size_t>(index - 1)];
}

Node& Nodes::Item(const std::string& key) const {
    if (Node* n = Find(key))
        return *n;
    throw Error(ErrorNumber::ElementNotFound, tree_.TypeName());
}

Node* Nodes::Find(const std::string& key) const {
    return keys_.Find(key);
}

// The binary search relies on all_ being in rising id order. Add appends with a fresh id and
// removal keeps the order.
Node* Nodes::FindId(std::uint64_t id) const {
    const auto it = std::lower_bound(all_.begin(), all_.end(), id,
                                     [](const auto& n, std::uint64_t v) { return n->id_ < v; });
    return it != all_.end() && (*it)->id_ == id ? it->get() : nullptr;
}

void Nodes::Remove(int index) {
    Remove(Item(index));
}
void Nodes::Remove(const std::string& key) {
    Remove(Item(key));
}

// Lists the node and then its descendants, parents before children.
void Nodes::Collect(Node& node, std::vector<Node*>& out) const {
    out.push_back(&node);
    for (Node* child : node.children_)
        Collect(*child, out);
}

void Nodes::Remove(Node& node) {
    if (node.tree_ != &tree_)
        return;
    std::vector<Node*> gone;
    // The subtree is listed first, since Detach empties the child lists it is read from.
    Collect(node, gone);
    auto& siblings = node.parent_ ? node.parent_->children_ : roots_;
    std::erase(siblings, &node);
    for (Node* n : gone) {
        tree_.Forget(n);
        n->Detach();
    }
    // The index must drop its raw pointers, found through the nodes' keys, before all_ lets the
    // nodes go. After the next step node itself may no longer exist.
    keys_.EraseDetached();
    std::erase_if(all_, [](const auto& p) { return !p->tree_; });
    Renumber();
    tree_.NodeChanged();
}

void Nodes::Clear() {
    if (!all_.empty())
        tree_.Forget(tree_.SelectedItem());
    // One pass: each node is let go as it is detached (a node held elsewhere lives on,
    // outside the tree).
    for (auto& n : all_) {
        n->Detach();
        n.reset();
    }
    all_.clear();
    roots_.clear();
    // Emptying the index reads no node, so it can follow their release.
    keys_.Clear();
    tree_.NodeChanged();
}

std::vector<Node*> Nodes::All() const {
    std::vector<Node*> all;
    all.reserve(all_.size());
    for (const auto& n : all_)
        all.push_back(n.get());
    return all;
}

// Closes the gaps a removal leaves, so that Item(n.index_) finds n again.
void Nodes::Renumber() {
    int i = 0;
    for (auto& n : all_)
        n->index_ = ++i;
}

TreeView::TreeView() : nodes_(*this) {
    BackColor(SystemColor::WindowBackground);
}

void TreeView::ImageList(const std::shared_ptr<ui::ImageList>& value) {
    imageList_ = value;
    // Names checked against the old list say nothing about the new one.
    checkedImages_.clear();
    Touch();
}

void TreeView::HotTracking(bool value) {
    hotTracking_ = value;
    Touch();
}

void TreeView::HideSelection(bool value) {
    hideSelection_ = value;
    Touch();
}

void TreeView::Indentation(float value) {
    indentation_ = value;
    Touch();
}

void TreeView::SelectedItem(Node* node) {
    // Null is accepted and clears the selection; a node from another tree or a detached one is
    // refused.
    if (node && node->Tree() != this)
        throw Error(ErrorNumber::InvalidCall, TypeName());
    if (node == selected_)
        return;
    selected_ = node;
    Touch();
}

void TreeView::CheckImage(std::string_view image) const {
    if (image.empty())
        return;
    if (!imageList_)
        throw Error(ErrorNumber::NoImageList, TypeName());
    const auto& images = imageList_->ListImages();
    // Names that passed are remembered so that repeated ones skip Exists. A changed revision means
    // the image list was altered, which empties the memory. At most 16 names are kept; further
    // ones are looked up each time.
    if (images.Revision() != checkedRevision_) {
        checkedRevision_ = images.Revision();
        checkedImages_.clear();
    } else if (std::find(checkedImages_.begin(), checkedImages_.end(), image) !=
               checkedImages_.end()) {
        return;
    }
    if (!images.Exists(std::string(image)))
        throw Error(ErrorNumber::ElementNotFound, TypeName());
    constexpr std::size_t kKept = 16;
    if (checkedImages_.size() < kKept)
        checkedImages_.emplace_back(image);
}

// Drops the selection if it is this node, without a Touch; callers report the change themselves.
void TreeView::Forget(Node* node) {
    if (selected_ == node)
        selected_ = nullptr;
}

float TreeView::RowHeight() const {
    return 16 * App().Screen().TwipsPerPixelY();
}

std::vector<Node*> TreeView::ShownNodes() const {
    std::vector<Node*> shown;
    // Pushed in reverse so that the first root is popped first. Roots A and B with A open over A1
    // and A2 come out as A, A1, A2, B.
    std::vector<Node*> stack(nodes_.roots_.rbegin(), nodes_.roots_.rend());
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        shown.push_back(n);
        if (n->Expanded()) {
            const auto& c = n->ChildNodes();
            stack.insert(stack.end(), c.rbegin(), c.rend());
        }
    }
    return shown;
}

Node* TreeView::HitTest(float x, float y) const {
    // A hit tester that has been set replaces the row arithmetic, including its bounds checks.
    if (hitTester_)
        return hitTester_(x, y);
    if (x < 0 || y < 0 || x >= Width())
        return nullptr;
    const auto shown = ShownNodes();
    // Rows have equal height: with 240 twips each, y = 500 falls in row 2, counted from 0. A row
    // past the last node gives null.
    const auto row = static_cast<std::size_t>(std::floor(y / RowHeight()));
    return row < shown.size() ? shown[row] : nullptr;
}

std::pair<float, float> TreeView::PointOf(const Node& node) const {
    const auto shown = ShownNodes();
    auto it = std::find(shown.begin(), shown.end(), &node);
    const float row = static_cast<float>(it - shown.begin());
    int depth = 0;
    for (const Node* n = node.Parent(); n; n = n->Parent())
        ++depth;
    // One indentation per level, counting the root's own, but never beyond half the width. At 300
    // per level a root's child gets 600 in a wide enough tree.
    const float x = std::min(indentation_ * static_cast<float>(depth + 1), Width() / 2);
    // The vertical middle of the row: row 2 at 240 twips gives 600, which HitTest's division turns
    // back into row 2.
    return {x, row * RowHeight() + RowHeight() / 2};
}

}  // namespace ui
