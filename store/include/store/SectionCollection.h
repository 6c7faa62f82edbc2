// An ordered collection of sections, each filed under a key (its name) that is unique
// without regard to case; an empty key files a section that is never found by name.
// Lookups by key are hashed. Errors as the runtime's collection: 457 a second member under
// one key, 5 a missing key, 9 an index out of range.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "win/Text.h"

namespace store {

class Section;
using SectionPtr = std::shared_ptr<Section>;

class SectionCollection {
  public:
    void Add(SectionPtr section, const std::string& key = "");
    // Files the section before the 1-based position (Count() + 1 appends).
    void Insert(std::int32_t position, SectionPtr section, const std::string& key = "");
    std::int32_t Count() const { return static_cast<std::int32_t>(members_.size()); }
    bool Exists(const std::string& key) const { return Find(key) != nullptr; }
    // The section filed under the key, or null.
    SectionPtr Find(const std::string& key) const;
    // 1-based index of the section filed under the key; 0 when there is none. Positions
    // are not indexed: this one walks the collection.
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

    std::vector<SectionPtr> sections_;
    // The key of each section, parallel to sections_: the map's own copy of it, or an empty
    // text (a map's keys stay where they are while the map grows).
    std::vector<const std::string*> members_;
    // key -> section, keys compared without regard to case
    std::unordered_map<std::string, SectionPtr, win::TextHash, win::TextEqual> byKey_;
};

}  // namespace store
