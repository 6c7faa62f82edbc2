// A view-tree node: a name, a value, a weak link to its parent and uniquely named
// children. The configurator hands out views as trees of these and reads requested edits
// back from them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "com/Guid.h"
#include "com/Text.h"
#include "com/Variant.h"
#include "store/ConfiguratorEnums.h"

namespace store {

class CConfigTreeIterator;
class LeafBlock;

// {07818C24-A5E2-11D4-8C0F-00A0C9050948}, default interface _CConfigTree
// {07818C23-A5E2-11D4-8C0F-00A0C9050948}.
inline constexpr com::CLSID CLSID_CConfigTree{
    0x07818C24, 0xA5E2, 0x11D4, {0x8C, 0x0F, 0x00, 0xA0, 0xC9, 0x05, 0x09, 0x48}};
inline constexpr com::IID IID__CConfigTree{
    0x07818C23, 0xA5E2, 0x11D4, {0x8C, 0x0F, 0x00, 0xA0, 0xC9, 0x05, 0x09, 0x48}};
inline constexpr const char* kCConfigTreeProgId = "TolvanerConfigLib.CConfigTree";

class CConfigTree : public virtual com::IUnknown, public std::enable_shared_from_this<CConfigTree> {
    struct Private {};

  public:
    using Ptr = std::shared_ptr<CConfigTree>;

    // A lone root: name "\", value Null, depth 1. Nodes live only behind shared pointers,
    // since children link back to them weakly.
    static Ptr Create();
    explicit CConfigTree(Private);
    // The last reference gone: a tree held as the value is dismantled (also when others
    // hold it), then this node's subtree; nodes that clients still hold survive alone.
    ~CConfigTree() override;
    CConfigTree(const CConfigTree&) = delete;
    CConfigTree& operator=(const CConfigTree&) = delete;

    // Appends a child named exactly name. Missing gives the value Null; an object is held
    // by reference (a null one too), anything else is copied. A sibling of that name
    // without regard to case refuses the child: the result is null and nothing changes.
    // Never raises.
    Ptr Add(const std::string& name, const com::Variant& value = com::Variant::Missing());
    // Nodes in the subtree, this one included; value trees do not count.
    std::int32_t Count() const;
    // ITERATOR_TRAVERSAL_PREORDER or ITERATOR_TRAVERSAL_CHILDREN; any other order raises 91.
    std::shared_ptr<CConfigTreeIterator> CreateIterator(
        std::int32_t traversal = ITERATOR_TRAVERSAL_PREORDER);
    std::int32_t Depth() const { return depth_; }
    const std::string& Name() const { return name_; }
    // Null for a root, and once the parent is gone.
    Ptr Parent() const { return parent_.lock(); }
    // Dismantles the subtree and takes this node out of its parent; depth and value stay.
    // Never raises.
    void Remove();
    // An object value is the same reference; anything else a copy.
    com::Variant Value() const;
    // Replaces contents with the subtree written as property-bag contents; on failure (a
    // value the bag cannot hold) raises the bag's error and leaves contents as it was.
    void GetProperties(com::ByteArray& contents) const;

    // Children in insertion order, 1-based; ChildAt raises 9 past the end.
    std::int32_t ChildCount() const { return static_cast<std::int32_t>(children_.size()); }
    const Ptr& ChildAt(std::int32_t index) const;
    // A number no other live node has, never 0.
    std::uint32_t Identity() const;

    // A child whose value is the attribute tree of leaf list `list` of the block: made
    // from those texts when the value is first asked for, so that a view's attribute trees
    // cost nothing until a client looks at one. As Add otherwise.
    Ptr AddWithLeaves(const std::string& name, const LeafBlock& block, std::uint32_t list);
    // Makes room for that many more children.
    void ReserveChildren(std::size_t more);

  private:
    // Empties this node's subtree without recursion: every descendant loses its parent
    // link and its children.
    void DropChildren();
    // The child named name without regard to case, or null.
    const CConfigTree* ChildNamed(std::string_view name) const;
    Ptr Append(const std::string& name);
    // Turns pending leaves into the value tree.
    void MakeValue() const;

    // The children by name without regard to case, for the sibling check of Add; made
    // once a node has enough children for a walk to cost more.
    class NameIndex;

    std::weak_ptr<CConfigTree> parent_;
    std::vector<Ptr> children_;
    std::unique_ptr<NameIndex> byName_;
    std::string name_ = "\\";
    mutable com::Variant value_ = com::Variant::Null();
    // Leaves not yet made into the value tree.
    mutable const LeafBlock* leaves_ = nullptr;  // with a share held
    std::uint32_t leafList_ = 0;
    std::int32_t depth_ = 1;
    // Drawn when first asked for; 0 until then.
    mutable std::uint32_t identity_ = 0;
};

}  // namespace store
