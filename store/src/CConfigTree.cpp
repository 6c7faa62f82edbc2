#include "store/CConfigTree.h"

#include <algorithm>
#include <bit>
#include <memory_resource>
#include <mutex>
#include <unordered_set>
#include <utility>

#include "LeafBlock.h"
#include "com/PropertyBag.h"
#include "store/CConfigTreeIterator.h"
#include "win/Text.h"

namespace store {

namespace {

// Up to this many children a walk finds a sibling's name faster than a hash would.
constexpr std::size_t kIndexFrom = 16;

// Node identities: drawn from a counter, and handed out again once their node is gone,
// so that two live nodes never share one and the 32 bits never run out.
class Identities {
  public:
    std::uint32_t Take() {
        std::lock_guard lock(mutex_);
        if (!free_.empty()) {
            const std::uint32_t id = free_.back();
            free_.pop_back();
            return id;
        }
        return next_++;
    }
    void Give(std::uint32_t id) {
        std::lock_guard lock(mutex_);
        free_.push_back(id);
    }

  private:
    std::mutex mutex_;
    std::uint32_t next_ = 1;
    std::vector<std::uint32_t> free_;
};

Identities& NodeIdentities() {
    // Never destroyed: nodes held by other static objects may end after it would.
    static Identities* identities = new Identities;
    return *identities;
}

CConfigTree::Ptr ValueTreeOf(const com::Variant& value) {
    return value.IsObject() ? value.ToObjectAs<CConfigTree>() : nullptr;
}

// Writes tree under the suffix "." & id: "Count", then per node in pre-order, numbered
// from Count down to 1, "Node", "Parent", "Name" and "ValueTree" or "Value". A value tree
// follows its holder's entries at once, under its own identity. The walk keeps its own
// stack, and each value tree is written once, so deep trees and trees that hold
// themselves as values end.
void SaveToBag(com::PropertyBag& bag, const CConfigTree::Ptr& tree, std::int32_t id) {
    struct Frame {
        const CConfigTree* node;
        std::int32_t next;  // children of node entered so far
    };
    struct Walk {
        CConfigTree::Ptr root;
        std::string suffix;
        std::int32_t k;
        std::vector<Frame> frames;
    };
    std::vector<Walk> walks;
    std::unordered_set<const CConfigTree*> written;

    auto begin = [&](const CConfigTree::Ptr& root, std::int32_t i) {
        Walk walk{root, "." + std::to_string(i), root->Count(), {}};
        bag.WriteProperty("Count" + walk.suffix, walk.k);
        walks.push_back(std::move(walk));
    };
    // Writes node m; answers the value tree to write next, if any.
    auto write = [&](Walk& walk, const CConfigTree& m,
                     const CConfigTree* parent) -> CConfigTree::Ptr {
        const std::string k = std::to_string(walk.k--);
        const std::string& s = walk.suffix;
        bag.WriteProperty("Node" + k + s, static_cast<std::int32_t>(m.Identity()));
        // The walk's root counts as a root, whatever holds it.
        bag.WriteProperty("Parent" + k + s,
                          parent ? com::Variant(static_cast<std::int32_t>(parent->Identity()))
                                 : com::Variant(std::int16_t{0}));
        bag.WriteProperty("Name" + k + s, m.Name(), com::Variant());
        const com::Variant value = m.Value();
        if (CConfigTree::Ptr valueTree = ValueTreeOf(value)) {
            bag.WriteProperty("ValueTree" + k + s,
                              static_cast<std::int32_t>(valueTree->Identity()));
            if (written.insert(valueTree.get()).second)
                return valueTree;
            return nullptr;
        }
        bag.WriteProperty("Value" + k + s, value, com::Variant::Null());
        return nullptr;
    };

    begin(tree, id);
    CConfigTree::Ptr pending = write(walks.back(), *tree, nullptr);
    walks.back().frames.push_back({tree.get(), 0});
    while (!walks.empty()) {
        if (pending) {
            const CConfigTree::Ptr valueTree = std::move(pending);
            begin(valueTree, static_cast<std::int32_t>(valueTree->Identity()));
            pending = write(walks.back(), *valueTree, nullptr);
            walks.back().frames.push_back({valueTree.get(), 0});
            continue;
        }
        Walk& walk = walks.back();
        if (walk.frames.empty()) {
            walks.pop_back();
            continue;
        }
        Frame& top = walk.frames.back();
        if (top.next >= top.node->ChildCount()) {
            walk.frames.pop_back();
            continue;
        }
        const CConfigTree* parent = top.node;
        const CConfigTree::Ptr& child = parent->ChildAt(++top.next);
        pending = write(walk, *child, parent);
        walk.frames.push_back({child.get(), 0});
    }
}

}  // namespace

// Open addressing over one array of (hash, child), at most half full; no allocation per
// child.
class CConfigTree::NameIndex {
  public:
    const CConfigTree* Find(std::string_view name) const {
        if (slots_.empty())
            return nullptr;
        const std::uint64_t hash = win::TextHash{}(name);
        for (std::size_t i = hash & Mask();; i = (i + 1) & Mask()) {
            const Slot& slot = slots_[i];
            if (!slot.node)
                return nullptr;
            if (slot.hash == hash && com::SameText(slot.node->name_, name))
                return slot.node;
        }
    }
    // node's name is not filed yet.
    void Insert(const CConfigTree* node) {
        if ((count_ + 1) * 2 > slots_.size())
            Grow((count_ + 1) * 2);
        Place({win::TextHash{}(node->name_), node});
        ++count_;
    }
    void Erase(const CConfigTree* node) {
        if (slots_.empty())
            return;
        std::size_t i = win::TextHash{}(node->name_) & Mask();
        for (;; i = (i + 1) & Mask()) {
            if (!slots_[i].node)
                return;
            if (slots_[i].node == node)
                break;
        }
        // Moves later entries of the run back into the hole, so that no probe stops short.
        for (std::size_t j = (i + 1) & Mask(); slots_[j].node; j = (j + 1) & Mask()) {
            const std::size_t home = slots_[j].hash & Mask();
            const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (between)
                continue;
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i] = {};
        --count_;
    }

  private:
    struct Slot {
        std::uint64_t hash = 0;
        const CConfigTree* node = nullptr;
    };
    std::size_t Mask() const { return slots_.size() - 1; }
    void Place(Slot entry) {
        std::size_t i = entry.hash & Mask();
        while (slots_[i].node)
            i = (i + 1) & Mask();
        slots_[i] = entry;
    }
    void Grow(std::size_t atLeast) {
        std::vector<Slot> old = std::exchange(
            slots_, std::vector<Slot>(std::bit_ceil(std::max<std::size_t>(32, atLeast))));
        for (const Slot& slot : old) {
            if (slot.node)
                Place(slot);
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

namespace {

// Nodes come and go by the ten thousand with each view: they are kept in pools of blocks
// of their size, which a release hands back without returning them to the system. One
// lock guards the pools; it costs less than the standard synchronized pools' own.
class NodePools : public std::pmr::memory_resource {
  private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        std::lock_guard lock(mutex_);
        return pools_.allocate(bytes, alignment);
    }
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override {
        std::lock_guard lock(mutex_);
        pools_.deallocate(p, bytes, alignment);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    std::mutex mutex_;
    std::pmr::unsynchronized_pool_resource pools_;
};

// Under the address sanitizer each node has memory of its own, so that a stale node is
// caught.
std::pmr::memory_resource* NodeMemory() {
#if defined(__SANITIZE_ADDRESS__)
    return std::pmr::new_delete_resource();
#else
    // Never destroyed: nodes held by other static objects may end after it would.
    static auto* pools = new NodePools;
    return pools;
#endif
}

}  // namespace

CConfigTree::Ptr CConfigTree::Create() {
    return std::allocate_shared<CConfigTree>(
        std::pmr::polymorphic_allocator<CConfigTree>(NodeMemory()), Private{});
}

CConfigTree::CConfigTree(Private) {}

CConfigTree::~CConfigTree() {
    if (leaves_)
        leaves_->Release();
    if (Ptr valueTree = ValueTreeOf(value_))
        valueTree->Remove();
    Remove();
    if (identity_)
        NodeIdentities().Give(identity_);
}

std::uint32_t CConfigTree::Identity() const {
    if (!identity_)
        identity_ = NodeIdentities().Take();
    return identity_;
}

com::Variant CConfigTree::Value() const {
    MakeValue();
    return value_;
}

void CConfigTree::MakeValue() const {
    if (!leaves_)
        return;
    const LeafHold block(std::exchange(leaves_, nullptr));
    Ptr tree = Create();
    const std::size_t count = block->LeafCount(leafList_);
    tree->children_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        tree->Add(std::string(block->Name(leafList_, i)),
                  com::Variant(std::string(block->Value(leafList_, i))));
    }
    value_ = com::Variant(std::move(tree));
}

const CConfigTree* CConfigTree::ChildNamed(std::string_view name) const {
    if (byName_)
        return byName_->Find(name);
    for (const Ptr& child : children_) {
        if (com::SameText(child->name_, name))
            return child.get();
    }
    return nullptr;
}

CConfigTree::Ptr CConfigTree::Append(const std::string& name) {
    if (ChildNamed(name))
        return nullptr;
    try {
        Ptr child = Create();
        child->name_ = name;
        child->depth_ = depth_ + 1;
        children_.push_back(child);
        try {
            if (byName_) {
                byName_->Insert(child.get());
            } else if (children_.size() > kIndexFrom) {
                auto index = std::make_unique<NameIndex>();
                for (const Ptr& held : children_)
                    index->Insert(held.get());
                byName_ = std::move(index);
            }
        } catch (const std::exception&) {
            children_.pop_back();
            throw;
        }
        child->parent_ = weak_from_this();
        return child;
    } catch (const std::exception&) {
        // Add raises nothing: a child that cannot be filed is simply not added.
        return nullptr;
    }
}

CConfigTree::Ptr CConfigTree::Add(const std::string& name, const com::Variant& value) {
    Ptr child = Append(name);
    if (child) {
        const com::Variant& v = value.Deref();
        if (!v.IsMissing())
            child->value_ = v;
    }
    return child;
}

CConfigTree::Ptr CConfigTree::AddWithLeaves(const std::string& name, const LeafBlock& block,
                                            std::uint32_t list) {
    Ptr child = Append(name);
    if (child) {
        block.Hold();
        child->leaves_ = &block;
        child->leafList_ = list;
    }
    return child;
}

void CConfigTree::ReserveChildren(std::size_t more) {
    children_.reserve(children_.size() + more);
}

std::int32_t CConfigTree::Count() const {
    std::int32_t count = 0;
    std::vector<const CConfigTree*> pending{this};
    while (!pending.empty()) {
        const CConfigTree* node = pending.back();
        pending.pop_back();
        ++count;
        for (const Ptr& child : node->children_)
            pending.push_back(child.get());
    }
    return count;
}

std::shared_ptr<CConfigTreeIterator> CConfigTree::CreateIterator(std::int32_t traversal) {
    auto iterator = std::make_shared<CConfigTreeIterator>();
    iterator->InitializeIterator(shared_from_this(), traversal);
    return iterator;
}

void CConfigTree::Remove() {
    DropChildren();
    if (Ptr parent = parent_.lock()) {
        if (parent->ChildNamed(name_) != this) {
            // No entry of this node under its name: the link stays as it is.
            return;
        }
        if (parent->byName_)
            parent->byName_->Erase(this);
        auto position = std::find_if(parent->children_.begin(), parent->children_.end(),
                                     [this](const Ptr& child) { return child.get() == this; });
        if (position != parent->children_.end()) {
            // The parent may hold the last reference to this node.
            const Ptr self = *position;
            parent->children_.erase(position);
            parent_.reset();
            return;
        }
    }
    parent_.reset();
}

void CConfigTree::GetProperties(com::ByteArray& contents) const {
    com::PropertyBag bag;
    SaveToBag(bag, std::const_pointer_cast<CConfigTree>(shared_from_this()), 0);
    contents = bag.Contents();
}

const CConfigTree::Ptr& CConfigTree::ChildAt(std::int32_t index) const {
    if (index < 1 || index > ChildCount())
        throw com::ComError::Runtime(9);
    return children_[static_cast<std::size_t>(index - 1)];
}

void CConfigTree::DropChildren() {
    if (children_.empty())
        return;
    std::vector<Ptr> pending = std::move(children_);
    children_.clear();
    byName_.reset();
    // Breadth by breadth, so that no node is released while it still has children: the
    // release of a deep tree never recurses.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        CConfigTree& node = *pending[i];
        node.parent_.reset();
        for (Ptr& child : node.children_)
            pending.push_back(std::move(child));
        node.children_.clear();
        node.byName_.reset();
        // Its children are held here now: the node goes at once, while it is at hand.
        pending[i].reset();
    }
}

}  // namespace store
