#include "store/SectionCollection.h"

#include "com/ComError.h"
#include "com/Text.h"

namespace store {

void SectionCollection::Add(SectionPtr section, const std::string& key) {
    Insert(Count() + 1, std::move(section), key);
}

void SectionCollection::Insert(std::int32_t position, SectionPtr section, const std::string& key) {
    if (position < 1 || position > Count() + 1)
        throw com::ComError::Runtime(9);
    if (!section)
        throw com::ComError::Runtime(91);
    static const std::string kNoKey;
    const std::string* member = &kNoKey;
    if (!key.empty()) {
        const auto [filed, made] = byKey_.try_emplace(key, section);
        if (!made)
            throw com::ComError::Runtime(457);
        member = &filed->first;
    }
    const auto at = static_cast<std::ptrdiff_t>(position - 1);
    sections_.insert(sections_.begin() + at, std::move(section));
    members_.insert(members_.begin() + at, member);
}

SectionPtr SectionCollection::Find(const std::string& key) const {
    if (key.empty())
        return nullptr;
    const auto it = byKey_.find(key);
    return it == byKey_.end() ? nullptr : it->second;
}

std::int32_t SectionCollection::IndexOf(const std::string& key) const {
    if (key.empty())
        return 0;
    const auto it = byKey_.find(key);
    if (it == byKey_.end())
        return 0;
    // Positions shift as sections come and go, so the index keeps only the section.
    for (std::size_t i = sections_.size(); i-- > 0;) {
        if (sections_[i] == it->second)
            return static_cast<std::int32_t>(i) + 1;
    }
    return 0;
}

const SectionPtr& SectionCollection::Item(std::int32_t index) const {
    return sections_[CheckedIndex(index)];
}

const SectionPtr& SectionCollection::Item(const std::string& key) const {
    const auto it = key.empty() ? byKey_.end() : byKey_.find(key);
    if (it == byKey_.end())
        throw com::ComError::Runtime(5);
    return it->second;
}

const std::string& SectionCollection::KeyAt(std::int32_t index) const {
    return *members_[CheckedIndex(index)];
}

void SectionCollection::Remove(std::int32_t index) {
    const std::size_t at = CheckedIndex(index);
    if (!members_[at]->empty())
        byKey_.erase(byKey_.find(*members_[at]));
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(at));
    members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(at));
}

void SectionCollection::Remove(const std::string& key) {
    Remove(static_cast<std::int32_t>(KeyIndex(key)) + 1);
}

void SectionCollection::Clear() {
    sections_.clear();
    members_.clear();
    byKey_.clear();
}

void SectionCollection::Reserve(std::size_t count) {
    sections_.reserve(count);
    members_.reserve(count);
    byKey_.reserve(count);
}

std::size_t SectionCollection::CheckedIndex(std::int32_t index) const {
    if (index < 1 || index > Count())
        throw com::ComError::Runtime(9);
    return static_cast<std::size_t>(index - 1);
}

std::size_t SectionCollection::KeyIndex(const std::string& key) const {
    const auto index = IndexOf(key);
    if (!index)
        throw com::ComError::Runtime(5);
    return static_cast<std::size_t>(index - 1);
}

}  // namespace store
