// The runtime's keyed collection: ordered, 1-based, keys without regard to case. A second
// member under one key raises 457, a missing key 5, an index out of range 9.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "com/ComError.h"
#include "com/Text.h"

namespace com {

// Members sit in one vector in insertion order, and a key is found by scanning it, so keyed access
// takes time linear in the count. Public indexes start at 1 and are turned into vector positions
// only by IndexOf. References and iterators follow vector rules: Add, Remove or Clear can
// invalidate them.
template <typename T>
class Collection {
  public:
    explicit Collection(std::string source = "") : source_(std::move(source)) {}

    // An empty key adds an unkeyed member.
    void Add(T item, const std::string& key = "") {
        // The check runs before the insertion, so a raised 457 leaves the collection unchanged.
        // Empty keys skip it, which lets many unkeyed members coexist.
        if (!key.empty() && Find(key) != npos) {
            throw ComError::Runtime(457, source_);
        }
        members_.push_back({key, std::move(item)});
    }

    std::int32_t Count() const { return static_cast<std::int32_t>(members_.size()); }
    bool Exists(const std::string& key) const { return Find(key) != npos; }

    T& Item(std::int32_t index) { return members_[IndexOf(index)].second; }
    const T& Item(std::int32_t index) const { return members_[IndexOf(index)].second; }
    T& Item(const std::string& key) { return members_[KeyIndex(key)].second; }
    const T& Item(const std::string& key) const { return members_[KeyIndex(key)].second; }
    // The member under the key, or nullopt; raises nothing.
    std::optional<T> Lookup(const std::string& key) const {
        // The result is a copy: changing it does not change the member, unlike the reference Item
        // returns.
        auto i = Find(key);
        if (i == npos)
            return std::nullopt;
        return members_[i].second;
    }
    const std::string& KeyAt(std::int32_t index) const { return members_[IndexOf(index)].first; }

    // Later members move down by one: after Remove(1) on three members, the former second is at
    // index 1. A loop that removes by rising index would skip members.
    void Remove(std::int32_t index) {
        members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(IndexOf(index)));
    }
    void Remove(const std::string& key) {
        members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(KeyIndex(key)));
    }
    void Clear() { members_.clear(); }

    // Iteration in order over the members (not the keys).
    class Iterator {
      public:
        using Inner = typename std::vector<std::pair<std::string, T>>::const_iterator;
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;
        Iterator() = default;
        explicit Iterator(Inner it) : it_(it) {}
        const T& operator*() const { return it_->second; }
        Iterator& operator++() {
            ++it_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++it_;
            return old;
        }
        bool operator==(const Iterator& o) const { return it_ == o.it_; }

      private:
        Inner it_;
    };
    Iterator begin() const { return Iterator(members_.begin()); }
    Iterator end() const { return Iterator(members_.end()); }

  private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    std::size_t Find(const std::string& key) const {
        for (std::size_t i = 0; i < members_.size(); ++i) {
            // Unkeyed members are passed over, so an empty key matches nothing: Exists("") is
            // false and Item("") raises 5.
            if (!members_[i].first.empty() && SameText(members_[i].first, key))
                return i;
        }
        return npos;
    }
    std::size_t KeyIndex(const std::string& key) const {
        auto i = Find(key);
        if (i == npos)
            throw ComError::Runtime(5, source_);
        return i;
    }
    std::size_t IndexOf(std::int32_t index) const {
        // The range is tested while the index is still signed, because 0 - 1 would wrap to a huge
        // position. With three members, 1 maps to 0 and 3 to 2, while 0 and 4 raise 9.
        if (index < 1 || index > Count())
            throw ComError::Runtime(9, source_);
        return static_cast<std::size_t>(index - 1);
    }

    std::string source_;
    std::vector<std::pair<std::string, T>> members_;
};

}  // namespace com
