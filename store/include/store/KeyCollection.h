// The lines of a section in file order. A key is found by its current name without regard
// to case (the first of several keys of one name); a line without a name is never found.
// A key whose name changes is found under its new name at once. A key belongs to one
// collection at a time. Lookups in a long section are hashed.
#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/Key.h"
#include "win/Text.h"

namespace store {

class KeyCollection {
  public:
    // owner: the section whose keys these are; a removed key stops naming it as Parent.
    // room: where the list of keys is kept.
    explicit KeyCollection(Section* owner = nullptr,
                           std::pmr::memory_resource* room = std::pmr::get_default_resource())
        : owner_(owner), keys_(room) {}
    ~KeyCollection();
    KeyCollection(const KeyCollection&) = delete;
    KeyCollection& operator=(const KeyCollection&) = delete;

    // Appends the key; a key that a collection holds already raises 457.
    void Add(KeyPtr key);
    // Room for that many keys, so that filing them does not grow the collection anew.
    void Reserve(std::size_t count);
    std::int32_t Count() const { return static_cast<std::int32_t>(keys_.size()); }
    // 1-based; out of range raises 9.
    const KeyPtr& Item(std::int32_t index) const;
    // The first key of that name, or null (always null for an empty name).
    KeyPtr Find(std::string_view name) const;
    // 1-based index of the first key of that name; 0 when there is none.
    std::int32_t IndexOf(std::string_view name) const;
    // 1-based index of the key itself; 0 when it is not held.
    std::int32_t IndexOf(const Key* key) const;
    // Out of range raises 9.
    void Remove(std::int32_t index);
    void Clear();

    using const_iterator = std::pmr::vector<KeyPtr>::const_iterator;
    const_iterator begin() const { return keys_.begin(); }
    const_iterator end() const { return keys_.end(); }

    // The keys in order, for callers that change the collection while they walk it.
    std::vector<KeyPtr> Snapshot() const { return {keys_.begin(), keys_.end()}; }

  private:
    friend class Key;

    // Called by a held key whose name changed from oldName.
    void Renamed(const Key* key, std::string_view oldName);
    void Index(const Key* key);
    void Unindex(const Key* key, std::string_view name);
    std::size_t Position(const Key* key) const;
    void Detach(const KeyPtr& key);

    Section* owner_;
    // In order of addition: the keys' order numbers grow along the vector.
    std::pmr::vector<KeyPtr> keys_;
    std::uint32_t nextOrder_ = 0;
    // Name -> the keys of that name, without regard to case; made once the section is long
    // enough for a walk to cost more than the index.
    using ByName = std::unordered_multimap<std::string, const Key*, win::TextHash, win::TextEqual>;
    std::unique_ptr<ByName> byName_;
};

}  // namespace store
