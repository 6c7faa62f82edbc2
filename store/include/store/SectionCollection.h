// An ordered collection of sections, each filed under a key (its name) that is unique
// without regard to case; an empty key files a section that is never found by name.
// Lookups by key are hashed; filing before the end or removing builds the index anew. Errors
// as the runtime's collection: 457 a second member under one key, 5 a missing key, 9 an index
// out of range.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "win/Text.h"

namespace store {

class Section;
using SectionPtr = std::shared_ptr<Section>;

class SectionCollection {
  public:
    void Add(SectionPtr section, const std::string& key = "");
    // A section to file under its name, with the name's NameHash, made while the name is at
    // hand.
    struct Named {
        SectionPtr section;
        std::string name;
        std::uint64_t hash = 0;
    };
    static std::uint64_t NameHash(std::string_view name);
    // Appends the sections, each under its name, as Add would one after the other, taking
    // them out of the list; at the first whose name is filed already the rest are left out
    // and the answer is false.
    bool AddNamed(std::vector<Named>& sections);
    // Files the section before the 1-based position (Count() + 1 appends).
    void Insert(std::int32_t position, SectionPtr section, const std::string& key = "");
    std::int32_t Count() const { return static_cast<std::int32_t>(members_.size()); }
    bool Exists(const std::string& key) const { return Find(key) != nullptr; }
    // The section filed under the key, or null.
    SectionPtr Find(std::string_view key) const;
    // Starts loading the index slot the key is looked for at, for a Find soon after.
    void Prefetch(std::string_view key) const;
    // 1-based index of the section filed under the key; 0 when there is none.
    std::int32_t IndexOf(const std::string& key) const;
    const SectionPtr& Item(std::int32_t index) const;
    const SectionPtr& Item(const std::string& key) const;
    const std::string& KeyAt(std::int32_t index) const;
    void Remove(std::int32_t index);
    void Remove(const std::string& key);
    void Clear();
    // Room for that many sections, so that filing them does not grow the collection anew.
    void Reserve(std::size_t count);

    using const_iterator = std::vector<SectionPtr>::const_iterator;
    const_iterator begin() const { return sections_.begin(); }
    const_iterator end() const { return sections_.end(); }

  private:
    std::size_t CheckedIndex(std::int32_t index) const;
    std::size_t KeyIndex(const std::string& key) const;
    // Position of the section filed under the key, or npos.
    std::size_t Position(std::string_view key) const;
    void Place(std::size_t position);
    // Builds the index anew with room for that many keys.
    void Rebuild(std::size_t room);

    std::vector<SectionPtr> sections_;
    std::vector<std::string> members_;  // the key of each section, parallel to sections_
    // Key -> position, keys compared without regard to case: open addressing, each slot 0
    // (free) or the key's hash in the high half and 1 + its position in the low half.
    std::vector<std::uint64_t> slots_;
    std::size_t keyed_ = 0;  // sections filed under a key
};

}  // namespace store
