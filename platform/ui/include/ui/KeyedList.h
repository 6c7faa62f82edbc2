// The keyed, 1-based collections of the common controls (tabs, columns, list items,
// buttons, panels, images): keys are optional, unique without regard to case; a missing
// key raises 35601, an index out of range 35600, a second key of one name 35602.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/Variant.h"
#include "ui/Errors.h"
#include "win/Text.h"

namespace ui {

// What every member of a keyed list carries.
class KeyedItem : public com::IUnknown, public std::enable_shared_from_this<KeyedItem> {
  public:
    const std::string& Key() const { return key_; }
    // 1-based position in its list.
    int Index() const { return index_; }

  private:
    template <typename T>
    friend class KeyedList;
    std::string key_;
    int index_ = 0;
};

template <typename T>
class KeyedList {
  public:
    // source: the owner's type name, for raised errors.
    explicit KeyedList(std::string source) : source_(std::move(source)) {}

    // Inserts at index (1 to Count + 1), or appends.
    T& Insert(std::optional<int> index, const std::string& key, std::shared_ptr<T> item) {
        const int at = index.value_or(Count() + 1);
        if (at < 1 || at > Count() + 1)
            throw Error(ErrorNumber::IndexOutOfBounds, source_);
        if (!key.empty() && keys_.count(key))
            throw Error(ErrorNumber::KeyNotUnique, source_);
        item->key_ = key;
        ++revision_;
        items_.insert(items_.begin() + (at - 1), item);
        if (!key.empty())
            keys_[key] = item.get();
        Renumber();
        return *item;
    }
    int Count() const { return static_cast<int>(items_.size()); }
    T& Item(int index) const {
        if (index < 1 || index > Count())
            throw Error(ErrorNumber::IndexOutOfBounds, source_);
        return *items_[static_cast<std::size_t>(index - 1)];
    }
    T& Item(const std::string& key) const {
        if (T* found = Find(key))
            return *found;
        throw Error(ErrorNumber::ElementNotFound, source_);
    }
    T* Find(const std::string& key) const {
        auto it = keys_.find(key);
        return it == keys_.end() ? nullptr : it->second;
    }
    bool Exists(const std::string& key) const { return Find(key) != nullptr; }
    void Remove(int index) { Erase(&Item(index)); }
    void Remove(const std::string& key) { Erase(&Item(key)); }
    void Clear() {
        ++revision_;
        items_.clear();
        keys_.clear();
    }
    // Changes with every change of the keys filed.
    std::uint64_t Revision() const { return revision_; }
    // Gives an item a new key (35602 when another has it).
    void Rekey(T& item, const std::string& key) {
        if (key == item.key_)
            return;
        if (!key.empty()) {
            T* other = Find(key);
            if (other && other != &item)
                throw Error(ErrorNumber::KeyNotUnique, source_);
        }
        ++revision_;
        if (!item.key_.empty())
            keys_.erase(item.key_);
        item.key_ = key;
        if (!key.empty())
            keys_[key] = &item;
    }
    const std::vector<std::shared_ptr<T>>& Items() const { return items_; }
    typename std::vector<std::shared_ptr<T>>::const_iterator begin() const {
        return items_.begin();
    }
    typename std::vector<std::shared_ptr<T>>::const_iterator end() const { return items_.end(); }
    const std::string& Source() const { return source_; }

  private:
    void Erase(T* item) {
        ++revision_;
        if (!item->key_.empty())
            keys_.erase(item->key_);
        std::erase_if(items_, [item](const auto& p) { return p.get() == item; });
        Renumber();
    }
    void Renumber() {
        int i = 0;
        for (auto& p : items_)
            p->index_ = ++i;
    }

    std::string source_;
    std::vector<std::shared_ptr<T>> items_;
    std::map<std::string, T*, win::TextLess> keys_;
    std::uint64_t revision_ = 0;
};

}  // namespace ui
