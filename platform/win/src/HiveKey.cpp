/*
 * Stores one key's subkeys and values and finds them by name. The sorted map owns the subkeys;
 * once there are 16, a hash table of plain pointers to them speeds up Child, and MakeChild and
 * RemoveChild keep it in step with the map. Values sit in a vector, with a name-to-position map
 * that SetValue and RemoveValue must update together with it.
 */
#include "HiveKey.h"

namespace win {

HiveKey::~HiveKey() {
    // Free the tree iteratively: a deep tree must not exhaust the stack.
    std::vector<std::unique_ptr<HiveKey>> pending;
    // Each key's children move to the heap list before the key dies, so its own destructor finds
    // no subkeys and does not recurse.
    for (auto& [name, child] : subkeys_) {
        pending.push_back(std::move(child));
    }
    childIndex_.clear();
    subkeys_.clear();
    while (!pending.empty()) {
        std::unique_ptr<HiveKey> key = std::move(pending.back());
        pending.pop_back();
        for (auto& [name, child] : key->subkeys_) {
            pending.push_back(std::move(child));
        }
        key->childIndex_.clear();
        key->subkeys_.clear();
    }
}

std::uint64_t HiveKey::ChildHash(std::string_view name) {
    return TextHash{}(name);
}

void HiveKey::IndexChildren() {
    // The size stays a power of two because the probes wrap with size - 1 as a mask. 16 subkeys
    // get 32 slots, 17 get 64.
    std::size_t size = 2 * kIndexFrom;
    while (size < subkeys_.size() * 2) {
        size *= 2;
    }
    childIndex_.assign(size, ChildSlot{});
    for (const auto& [childName, child] : subkeys_) {
        IndexChild(child.get());
    }
}

void HiveKey::IndexChild(HiveKey* child) {
    const std::uint64_t hash = ChildHash(child->Name());
    const std::size_t mask = childIndex_.size() - 1;
    std::size_t i = hash & mask;
    // Ends because at least half the slots are empty.
    while (childIndex_[i].key) {
        i = (i + 1) & mask;
    }
    childIndex_[i] = {std::uint32_t(hash >> 32), child};
}

HiveKey* HiveKey::Child(std::string_view name) {
    if (!childIndex_.empty()) {
        const std::uint64_t hash = ChildHash(name);
        const auto tag = std::uint32_t(hash >> 32);
        const std::size_t mask = childIndex_.size() - 1;
        // An empty slot ends the search. The tag holds hash bits that did not pick the slot in a
        // small table, so most mismatches skip the text comparison.
        for (std::size_t i = hash & mask; childIndex_[i].key; i = (i + 1) & mask) {
            if (childIndex_[i].tag == tag && SameText(childIndex_[i].key->Name(), name)) {
                return childIndex_[i].key;
            }
        }
        return nullptr;
    }
    auto it = subkeys_.find(name);
    return it == subkeys_.end() ? nullptr : it->second.get();
}

const HiveKey* HiveKey::Child(std::string_view name) const {
    return const_cast<HiveKey*>(this)->Child(name);
}

HiveKey& HiveKey::MakeChild(std::string_view name, bool* created) {
    auto it = subkeys_.find(name);
    bool made = it == subkeys_.end();
    if (made) {
        std::string own(name);
        it = subkeys_.emplace(own, std::make_unique<HiveKey>(own)).first;
        // The new child is already counted: the 17th needs 34 slots, more than 32, so the table is
        // rebuilt at 64.
        if (!childIndex_.empty() && subkeys_.size() * 2 <= childIndex_.size()) {
            IndexChild(it->second.get());
        } else if (subkeys_.size() >= kIndexFrom) {
            IndexChildren();
        }
    }
    if (created) {
        *created = made;
    }
    return *it->second;
}

bool HiveKey::RemoveChild(std::string_view name) {
    auto it = subkeys_.find(name);
    if (it == subkeys_.end()) {
        return false;
    }
    subkeys_.erase(it);
    // The table still points to the freed child, and emptying just its slot would cut the probe
    // chain of names placed after it, so it is rebuilt.
    if (!childIndex_.empty()) {
        IndexChildren();
    }
    return true;
}

HiveKey* HiveKey::Find(const std::vector<std::string>& path) {
    HiveKey* key = this;
    // An empty path yields this key itself.
    for (const std::string& name : path) {
        key = key->Child(name);
        if (!key) {
            return nullptr;
        }
    }
    return key;
}

const HiveKey* HiveKey::Find(const std::vector<std::string>& path) const {
    return const_cast<HiveKey*>(this)->Find(path);
}

const RegValue* HiveKey::Value(std::string_view name) const {
    auto it = valueIndex_.find(name);
    return it == valueIndex_.end() ? nullptr : &values_[it->second];
}

void HiveKey::SetValue(std::string_view name, DWORD type, std::vector<BYTE> data) {
    if (auto it = valueIndex_.find(name); it != valueIndex_.end()) {
        RegValue& value = values_[it->second];
        value.type = type;
        value.data = std::move(data);
        return;
    }
    // Appending may reallocate the vector, so pointers obtained earlier from Value can dangle.
    values_.push_back(RegValue{std::string(name), type, std::move(data)});
    valueIndex_.emplace(std::string(name), values_.size() - 1);
}

bool HiveKey::RemoveValue(std::string_view name) {
    auto it = valueIndex_.find(name);
    if (it == valueIndex_.end()) {
        return false;
    }
    std::size_t position = it->second;
    valueIndex_.erase(it);
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(position));
    // Later values moved down one: after removing position 1 of 0, 1, 2, the index 2 becomes 1.
    for (auto& [valueName, index] : valueIndex_) {
        if (index > position) {
            --index;
        }
    }
    return true;
}

void HiveKey::Clear() {
    childIndex_.clear();
    subkeys_.clear();
    values_.clear();
    valueIndex_.clear();
}

}  // namespace win
