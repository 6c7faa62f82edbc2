// The members of ItemCollection; included by each collection's source, which
// instantiates the template for its item class.
#pragma once

#include <functional>

#include "WizardErrors.h"
#include "com/Text.h"
#include "store/CConfigTreeIterator.h"
#include "wizard/ItemCollection.h"

namespace wizard {

template <typename T>
ItemCollection<T>::ItemCollection(std::string className, std::string typeWord, bool newItemsOnTree,
                                  bool strict)
    : className_(std::move(className)),
      typeWord_(std::move(typeWord)),
      newItemsOnTree_(newItemsOnTree),
      strict_(strict),
      items_(className_) {}

template <typename T>
void ItemCollection<T>::RequireTree() const {
    if (!tree_)
        throw NotInitialized(className_);
}

template <typename T>
void ItemCollection<T>::Initialize(const store::CConfigTree::Ptr& configurator) {
    if (!configurator)
        throw com::ComError(3, className_, "Initialize's Configurator argument cannot be Nothing.");
    if (tree_)
        throw AlreadyInitialized(className_);
    try {
        const auto children = configurator->CreateIterator(store::ITERATOR_TRAVERSAL_CHILDREN);
        for (auto child = children->FirstItem(); !children->IsDone();
             child = children->NextItem()) {
            auto item = std::make_shared<T>();
            item->Initialize(child);
            Add(item);
        }
    } catch (const com::ComError&) {
        throw Unexpected(className_, "Initialize encountered an unexpected error.");
    }
    tree_ = configurator;
}

template <typename T>
void ItemCollection<T>::Update(const CSettingsPtr& settings) {
    RequireTree();
    if (!settings)
        throw EmptySettings(className_);
    // A step failing with 5 counts as done and the next one runs: so an old name that is
    // not filed leads on to a new item.
    const auto step = [](const std::function<void()>& run) {
        try {
            run();
        } catch (const com::ComError& e) {
            if (e.Number() != 5)
                throw;
        }
    };
    try {
        const CSettingPtr original = settings->Item("OriginalName");
        if (!original)
            return;
        const auto parts = SplitText(original->Value(), "->", 2);
        if (parts.size() != 2 || !com::SameText(parts[0], typeWord_))
            return;
        step([&] { settings->Remove("OriginalName"); });
        if (const ItemPtr item = parts[1].empty() ? nullptr : Item(parts[1])) {
            step([&] { item->Update(settings); });
            return;
        }
        auto item = std::make_shared<T>();
        step([&] { item->Initialize(newItemsOnTree_ ? tree_ : nullptr); });
        step([&] { item->Update(settings); });
        step([&] { Add(item); });
    } catch (const com::ComError&) {
        throw Unexpected(className_, "An unexpected error occurred during Update operation.");
    }
}

template <typename T>
store::CConfigTree::Ptr ItemCollection<T>::Save() {
    RequireTree();
    try {
        for (const ItemPtr& item : items_)
            item->Save();
    } catch (const com::ComError&) {
        throw Unexpected(className_, "An unexpected error occurred during Save operation.");
    }
    return tree_;
}

template <typename T>
typename ItemCollection<T>::ItemPtr ItemCollection<T>::Item(const std::string& name) const {
    if (strict_)
        RequireTree();
    return items_.Lookup(name).value_or(nullptr);
}

template <typename T>
std::vector<typename ItemCollection<T>::ItemPtr> ItemCollection<T>::NewEnum() const {
    if (strict_)
        RequireTree();
    return {items_.begin(), items_.end()};
}

template <typename T>
void ItemCollection<T>::Add(const ItemPtr& item, const std::optional<std::string>& key) {
    if (!item)
        throw NoObject(className_);
    items_.Add(item, key.value_or(item->SettingValue("Name")));
}

}  // namespace wizard
