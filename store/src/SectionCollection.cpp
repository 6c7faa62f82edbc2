/*
 * Keeps sections in order, found by 1-based position or by case-blind name. sections_ and members_
 * run in parallel, an empty string marking a section without a name, and slots_ is an
 * open-addressed hash index over the names. A slot holds the upper half of the hash as a tag and,
 * below it, the position plus one, so that zero means free. Changes that shift positions rebuild
 * the index, while an append usually places just one entry.
 */
#include "store/SectionCollection.h"

#include <algorithm>
#include <bit>

#include "com/ComError.h"
#include "com/Text.h"

namespace store {

namespace {

constexpr std::uint64_t kLowHalf = 0xFFFFFFFFull;

// The case-blind hash; its low bits pick slots well.
std::uint64_t Hash(std::string_view key) {
    return win::TextHash{}(key);
}

}  // namespace

void SectionCollection::Add(SectionPtr section, const std::string& key) {
    Insert(Count() + 1, std::move(section), key);
}

void SectionCollection::Insert(std::int32_t position, SectionPtr section, const std::string& key) {
    if (position < 1 || position > Count() + 1)
        throw com::ComError::Runtime(9);
    if (!section)
        throw com::ComError::Runtime(91);
    // The checks come before the first change, so a refused insert leaves the collection as it
    // was.
    if (!key.empty() && Position(key) != std::string::npos)
        throw com::ComError::Runtime(457);
    const auto at = static_cast<std::size_t>(position - 1);
    const bool last = at == sections_.size();
    sections_.insert(sections_.begin() + static_cast<std::ptrdiff_t>(at), std::move(section));
    members_.insert(members_.begin() + static_cast<std::ptrdiff_t>(at), key);
    if (key.empty()) {
        if (!last)
            Rebuild(keyed_);
        return;
    }
    ++keyed_;
    // Eight slots take four names; the fifth makes 5 * 2 = 10 > 8, and the rebuild goes to 16.
    if (!last || keyed_ * 2 > slots_.size()) {
        // Positions after it moved on, or the index is full.
        Rebuild(keyed_);
    } else {
        Place(at);
    }
}

std::uint64_t SectionCollection::NameHash(std::string_view name) {
    return Hash(name);
}

// Appends a batch in one pass, moving sections and names out of the caller's vector. The hash in
// each entry must equal NameHash of its name, or later lookups miss it. Each name is checked
// against those filed before it, including earlier ones of the same batch.
bool SectionCollection::AddNamed(std::vector<Named>& sections) {
    const std::size_t count = sections.size();
    if (std::any_of(sections.begin(), sections.end(), [](const Named& s) { return !s.section; }))
        throw com::ComError::Runtime(91);
    sections_.reserve(sections_.size() + count);
    members_.reserve(members_.size() + count);
    if ((keyed_ + count) * 2 > slots_.size())
        Rebuild(keyed_ + count);
    // The names were hashed while they were at hand; the slots are fetched ahead of use.
    constexpr std::size_t kAhead = 8;
    // Holds for the whole loop because the index got its room above; a rebuild inside would change
    // the mask.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            __builtin_prefetch(&slots_[sections[i + kAhead].hash & mask]);
        Named& named = sections[i];
        if (!named.name.empty()) {
            const std::uint64_t tag = named.hash & ~kLowHalf;
            std::size_t slot = named.hash & mask;
            for (; slots_[slot]; slot = (slot + 1) & mask) {
                if ((slots_[slot] & ~kLowHalf) == tag &&
                    com::SameText(members_[(slots_[slot] & kLowHalf) - 1], named.name)) {
                    return false;  // the sections before it stay filed
                }
            }
            // The section is not pushed yet, so the present size plus one is its position plus
            // one.
            slots_[slot] = tag | (sections_.size() + 1);
            ++keyed_;
        }
        sections_.push_back(std::move(named.section));
        members_.push_back(std::move(named.name));
    }
    return true;
}

SectionPtr SectionCollection::Find(std::string_view key) const {
    const std::size_t at = Position(key);
    return at == std::string::npos ? nullptr : sections_[at];
}

void SectionCollection::Prefetch(std::string_view key) const {
    if (!slots_.empty())
        __builtin_prefetch(&slots_[Hash(key) & (slots_.size() - 1)]);
}

std::int32_t SectionCollection::IndexOf(const std::string& key) const {
    const std::size_t at = Position(key);
    return at == std::string::npos ? 0 : static_cast<std::int32_t>(at) + 1;
}

const SectionPtr& SectionCollection::Item(std::int32_t index) const {
    return sections_[CheckedIndex(index)];
}

const SectionPtr& SectionCollection::Item(const std::string& key) const {
    const std::size_t at = Position(key);
    if (at == std::string::npos)
        throw com::ComError::Runtime(5);
    return sections_[at];
}

const std::string& SectionCollection::KeyAt(std::int32_t index) const {
    return members_[CheckedIndex(index)];
}

void SectionCollection::Remove(std::int32_t index) {
    const std::size_t at = CheckedIndex(index);
    // Asked before the erase, while the name is still there to tell whether it was counted.
    if (!members_[at].empty())
        --keyed_;
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(at));
    members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(at));
    // Later positions have dropped by one, and merely freeing a slot within a probe run would hide
    // the names behind it.
    Rebuild(keyed_);
}

void SectionCollection::Remove(const std::string& key) {
    Remove(static_cast<std::int32_t>(KeyIndex(key)) + 1);
}

void SectionCollection::Clear() {
    // In file order: the sections go one after the other as they lie in memory.
    sections_.clear();
    members_.clear();
    // Lookups must test for an empty index first, since its size minus one wraps round and is no
    // mask.
    slots_.clear();
    keyed_ = 0;
}

// The count is the total to hold, not an addition: 100 on a fresh collection gives bit_ceil(200) =
// 256 slots.
void SectionCollection::Reserve(std::size_t count) {
    sections_.reserve(count);
    members_.reserve(count);
    if (count * 2 > slots_.size())
        Rebuild(count);
}

std::size_t SectionCollection::Position(std::string_view key) const {
    if (key.empty() || slots_.empty())
        return std::string::npos;
    const std::uint64_t hash = Hash(key);
    const std::uint64_t tag = hash & ~kLowHalf;
    const std::size_t mask = slots_.size() - 1;
    // A free slot ends the search, and there is one to meet because at least half of them stay
    // free.
    for (std::size_t i = hash & mask; slots_[i]; i = (i + 1) & mask) {
        const std::uint64_t slot = slots_[i];
        if ((slot & ~kLowHalf) != tag)
            continue;
        const std::size_t at = (slot & kLowHalf) - 1;
        // Different names can share a tag, so the text decides.
        if (com::SameText(members_[at], key))
            return at;
    }
    return std::string::npos;
}

void SectionCollection::Place(std::size_t position) {
    const std::uint64_t hash = Hash(members_[position]);
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i])
        i = (i + 1) & mask;
    slots_[i] = (hash & ~kLowHalf) | (position + 1);
}

// The room must cover the names in members_, or Place could run out of free slots and never end.
void SectionCollection::Rebuild(std::size_t room) {
    // At most half the slots in use keeps probes short.
    slots_.assign(std::bit_ceil(std::max<std::size_t>(room * 2, 8)), 0);
    for (std::size_t at = 0; at < members_.size(); ++at) {
        if (!members_[at].empty())
            Place(at);
    }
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
