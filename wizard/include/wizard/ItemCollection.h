// What the four item collections share: filled once from a view tree (one item per
// top-level node), lookup by name without regard to case, iteration in order, Update
// routed by the setting "OriginalName" and Save, which lets every item write its
// operation node into the tree.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/Collection.h"
#include "store/CConfigTree.h"
#include "wizard/CSettings.h"

namespace wizard {

template <typename T>
class ItemCollection {
  public:
    using ItemPtr = std::shared_ptr<T>;

    // Makes an item of every child of the root, filed under its "Name"; only then holds
    // the tree. Raises 3 for no root, 5 when a tree is held, -1 for any failure while
    // filling (the items added so far stay).
    void Initialize(const store::CConfigTree::Ptr& configurator);
    bool IsInitialized() const { return tree_ != nullptr; }
    // The view tree the collection was filled from; null before Initialize.
    const store::CConfigTree::Ptr& Tree() const { return tree_; }
    // Routes the bag to the item its "OriginalName" (type word, "->", old name) names,
    // or to a new item appended when none is filed under the old name. A bag without it,
    // or naming another type word, changes nothing.
    void Update(const CSettingsPtr& settings);
    // Every item writes its operation node; answers the tree.
    store::CConfigTree::Ptr Save();
    // The item filed under the name, or null.
    ItemPtr Item(const std::string& name) const;
    std::vector<ItemPtr> NewEnum() const;

  protected:
    // newItemsOnTree: a new item is initialised on the collection's own tree (else on
    // none); strict: Item and NewEnum raise 5 before Initialize.
    ItemCollection(std::string className, std::string typeWord, bool newItemsOnTree, bool strict);
    ~ItemCollection() = default;

    // Files the item under the key, by default its "Name"; a key filed already raises 457.
    void Add(const ItemPtr& item, const std::optional<std::string>& key = std::nullopt);
    const std::string& ClassName() const { return className_; }
    void RequireTree() const;

  private:
    std::string className_;
    std::string typeWord_;
    bool newItemsOnTree_;
    bool strict_;
    store::CConfigTree::Ptr tree_;
    com::Collection<ItemPtr> items_;
};

}  // namespace wizard
