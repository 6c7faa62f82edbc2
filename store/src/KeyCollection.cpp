#include "store/KeyCollection.h"

#include <algorithm>

#include "com/ComError.h"
#include "com/Text.h"

namespace store {

KeyCollection::~KeyCollection() {
    Clear();
}

void KeyCollection::Add(KeyPtr key) {
    if (!key)
        throw com::ComError::Runtime(91);
    if (orderOf_.contains(key.get()))
        throw com::ComError::Runtime(457);
    const std::uint64_t order = nextOrder_++;
    keys_.push_back(key);
    orders_.push_back(order);
    orderOf_.emplace(key.get(), order);
    key->owners_.push_back(this);
    Index(key.get(), order);
}

const KeyPtr& KeyCollection::Item(std::int32_t index) const {
    if (index < 1 || index > Count())
        throw com::ComError::Runtime(9);
    return keys_[static_cast<std::size_t>(index - 1)];
}

KeyPtr KeyCollection::Find(const std::string& name) const {
    const auto index = IndexOf(name);
    return index ? keys_[static_cast<std::size_t>(index - 1)] : nullptr;
}

std::int32_t KeyCollection::IndexOf(const std::string& name) const {
    if (name.empty())
        return 0;
    const auto it = byName_.find(com::LowerAscii(name));
    if (it == byName_.end() || it->second.empty())
        return 0;
    return static_cast<std::int32_t>(Position(it->second.begin()->first)) + 1;
}

std::int32_t KeyCollection::IndexOf(const Key* key) const {
    const auto it = orderOf_.find(key);
    if (it == orderOf_.end())
        return 0;
    return static_cast<std::int32_t>(Position(it->second)) + 1;
}

void KeyCollection::Remove(std::int32_t index) {
    if (index < 1 || index > Count())
        throw com::ComError::Runtime(9);
    const auto at = static_cast<std::size_t>(index - 1);
    const KeyPtr key = keys_[at];
    Unindex(key->Name(), orders_[at]);
    orderOf_.erase(key.get());
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(at));
    orders_.erase(orders_.begin() + static_cast<std::ptrdiff_t>(at));
    Detach(key);
}

void KeyCollection::Clear() {
    // Taken out first to last, as removing one by one does.
    const std::vector<KeyPtr> keys = std::move(keys_);
    keys_.clear();
    orders_.clear();
    orderOf_.clear();
    byName_.clear();
    for (const KeyPtr& key : keys)
        Detach(key);
}

void KeyCollection::Renamed(const Key* key, const std::string& oldName) {
    const auto it = orderOf_.find(key);
    if (it == orderOf_.end())
        return;
    if (com::SameText(oldName, key->Name()))
        return;
    Unindex(oldName, it->second);
    Index(key, it->second);
}

void KeyCollection::Index(const Key* key, std::uint64_t order) {
    if (key->Name().empty())
        return;
    byName_[com::LowerAscii(key->Name())].emplace(order, key);
}

void KeyCollection::Unindex(const std::string& name, std::uint64_t order) {
    if (name.empty())
        return;
    const auto it = byName_.find(com::LowerAscii(name));
    if (it == byName_.end())
        return;
    it->second.erase(order);
    if (it->second.empty())
        byName_.erase(it);
}

// Order numbers grow with every Add, so orders_ is sorted.
std::size_t KeyCollection::Position(std::uint64_t order) const {
    return static_cast<std::size_t>(std::lower_bound(orders_.begin(), orders_.end(), order) -
                                    orders_.begin());
}

void KeyCollection::Detach(const KeyPtr& key) {
    auto& owners = key->owners_;
    owners.erase(std::remove(owners.begin(), owners.end(), this), owners.end());
    if (owner_ && key->Parent() == owner_)
        key->Parent(nullptr);
}

}  // namespace store
