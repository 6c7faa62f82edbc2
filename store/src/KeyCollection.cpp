#include "store/KeyCollection.h"

#include <algorithm>
#include <limits>

#include "com/ComError.h"
#include "com/Text.h"

namespace store {

namespace {

// Up to this many keys a walk finds a name faster than a hash would.
constexpr std::size_t kIndexFrom = 24;
// Room the first key makes: most sections hold a few keys, so the vector does not grow
// one by one.
constexpr std::size_t kFirstRoom = 4;

}  // namespace

KeyCollection::~KeyCollection() {
    Clear();
}

void KeyCollection::Add(KeyPtr key) {
    if (!key)
        throw com::ComError::Runtime(91);
    if (key->owner_)
        throw com::ComError::Runtime(457);
    key->owner_ = this;
    if (nextOrder_ == std::numeric_limits<std::uint32_t>::max()) {
        // The order numbers ran out: the held keys are numbered again from 0, in order.
        nextOrder_ = 0;
        for (const KeyPtr& held : keys_)
            held->order_ = nextOrder_++;
    }
    key->order_ = nextOrder_++;
    if (keys_.capacity() == 0)
        keys_.reserve(kFirstRoom);
    keys_.push_back(std::move(key));
    if (byName_) {
        Index(keys_.back().get());
    } else if (keys_.size() > kIndexFrom) {
        byName_ = std::make_unique<ByName>();
        for (const KeyPtr& held : keys_)
            Index(held.get());
    }
}

void KeyCollection::Reserve(std::size_t count) {
    keys_.reserve(count);
}

const KeyPtr& KeyCollection::Item(std::int32_t index) const {
    if (index < 1 || index > Count())
        throw com::ComError::Runtime(9);
    return keys_[static_cast<std::size_t>(index - 1)];
}

KeyPtr KeyCollection::Find(std::string_view name) const {
    const auto index = IndexOf(name);
    return index ? keys_[static_cast<std::size_t>(index - 1)] : nullptr;
}

std::int32_t KeyCollection::IndexOf(std::string_view name) const {
    if (name.empty())
        return 0;
    if (!byName_) {
        // Lengths and first letters tell most names apart before a whole comparison.
        const char first = win::ToLowerAscii(name.front());
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            const std::string_view held = keys_[i]->NameView();
            if (held.size() == name.size() && win::ToLowerAscii(held.front()) == first &&
                com::SameText(held, name)) {
                return static_cast<std::int32_t>(i) + 1;
            }
        }
        return 0;
    }
    const auto [first, last] = byName_->equal_range(name);
    const Key* earliest = nullptr;
    for (auto it = first; it != last; ++it) {
        if (!earliest || it->second->order_ < earliest->order_)
            earliest = it->second;
    }
    return earliest ? static_cast<std::int32_t>(Position(earliest)) + 1 : 0;
}

std::int32_t KeyCollection::IndexOf(const Key* key) const {
    if (!key || key->owner_ != this)
        return 0;
    return static_cast<std::int32_t>(Position(key)) + 1;
}

void KeyCollection::Remove(std::int32_t index) {
    if (index < 1 || index > Count())
        throw com::ComError::Runtime(9);
    const auto at = keys_.begin() + (index - 1);
    const KeyPtr key = *at;
    Unindex(key.get(), key->NameView());
    keys_.erase(at);
    Detach(key);
}

void KeyCollection::Clear() {
    // Taken out first to last, as removing one by one does.
    const std::pmr::vector<KeyPtr> keys = std::move(keys_);
    keys_.clear();
    byName_.reset();
    for (const KeyPtr& key : keys)
        Detach(key);
}

void KeyCollection::Renamed(const Key* key, std::string_view oldName) {
    if (!byName_ || com::SameText(oldName, key->NameView()))
        return;
    Unindex(key, oldName);
    Index(key);
}

void KeyCollection::Index(const Key* key) {
    if (const std::string_view name = key->NameView(); !name.empty())
        byName_->emplace(std::string(name), key);
}

void KeyCollection::Unindex(const Key* key, std::string_view name) {
    if (!byName_ || name.empty())
        return;
    const auto [first, last] = byName_->equal_range(name);
    for (auto it = first; it != last; ++it) {
        if (it->second == key) {
            byName_->erase(it);
            return;
        }
    }
}

// Order numbers grow along keys_, so a held key is found by halving.
std::size_t KeyCollection::Position(const Key* key) const {
    const auto it = std::lower_bound(
        keys_.begin(), keys_.end(), key->order_,
        [](const KeyPtr& held, std::uint32_t order) { return held->order_ < order; });
    return static_cast<std::size_t>(it - keys_.begin());
}

void KeyCollection::Detach(const KeyPtr& key) {
    key->owner_ = nullptr;
    if (owner_ && key->Parent() == owner_)
        key->Parent(nullptr);
}

}  // namespace store
