#include "ViewSnapshot.h"

#include <algorithm>
#include <bit>

#include "com/ComError.h"
#include "com/Text.h"
#include "store/IviConfig.h"
#include "store/Section.h"
#include "store/VisaConfig.h"
#include "store/moduleInstCnfg.h"

namespace store {

std::uint64_t ViewSnapshot::Index::Hash(std::string_view text) {
    // Texts equal without regard to case hash alike; the hash is mixed down, so that the
    // low bits that pick a slot depend on every byte.
    std::uint64_t hash = win::TextHash()(text);
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9ull;
    hash ^= hash >> 32;
    return hash;
}

namespace {

constexpr std::uint64_t kGroupBits = 0xFFFFFFFFull;

std::uint64_t Tag(std::uint64_t hash) {
    return hash & ~kGroupBits;
}

}  // namespace

void ViewSnapshot::Index::Size(std::size_t texts) {
    slots_.assign(std::bit_ceil(std::max<std::size_t>(16, texts * 2)), 0);
    groups_.clear();
    groups_.reserve(texts);
    entries_.clear();
    entries_.reserve(texts);
}

std::uint32_t ViewSnapshot::Index::Find(std::string_view text, std::uint64_t hash,
                                        std::size_t* slot) const {
    if (slots_.empty())
        return kNone;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t held = slots_[i];
        if (held == 0) {
            if (slot)
                *slot = i;
            return kNone;
        }
        if (Tag(held) != Tag(hash))
            continue;
        const auto g = static_cast<std::uint32_t>((held & kGroupBits) - 1);
        const Group& group = groups_[g];
        if (group.hash == hash && win::SameText(group.text, text))
            return g;
    }
}

void ViewSnapshot::Index::File(std::string_view text, std::uint64_t hash, Word word, Place place) {
    if (text.size() < kLengths)
        lengths_[text.size()] = true;
    if (slots_.empty() || groups_.size() * 2 >= slots_.size()) {
        // Kept at most half full: rehash the texts' first groups into twice the slots.
        std::vector<std::uint64_t> heads;
        for (const std::uint64_t held : slots_) {
            if (held)
                heads.push_back(held);
        }
        slots_.assign(std::max<std::size_t>(16, slots_.size() * 2), 0);
        const std::size_t mask = slots_.size() - 1;
        for (const std::uint64_t held : heads) {
            std::size_t i = groups_[(held & kGroupBits) - 1].hash & mask;
            while (slots_[i])
                i = (i + 1) & mask;
            slots_[i] = held;
        }
    }
    std::size_t slot = 0;
    const std::uint32_t first = Find(text, hash, &slot);
    const auto entry = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({place, kNone});
    const auto newGroup = static_cast<std::uint32_t>(groups_.size());
    if (first == kNone) {
        groups_.push_back({text, hash, word, entry, entry, kNone});
        slots_[slot] = Tag(hash) | (newGroup + 1);
        return;
    }
    std::uint32_t g = first;
    for (;;) {
        Group& group = groups_[g];
        if (group.word == word) {
            entries_[group.last].next = entry;
            group.last = entry;
            return;
        }
        if (group.next == kNone)
            break;
        g = group.next;
    }
    groups_[g].next = newGroup;
    groups_.push_back({text, hash, word, entry, entry, kNone});
}

void ViewSnapshot::Index::Append(std::string_view text, const Words& pruned, Places& out) const {
    if (!MayHold(text.size()))
        return;
    const std::uint32_t first = Find(text, Hash(text));
    const auto kept = [&](const Group& group) {
        return std::find(pruned.begin(), pruned.end(), group.word) == pruned.end();
    };
    const std::size_t from = out.size();
    std::size_t groups = 0;
    for (std::uint32_t g = first; g != kNone; g = groups_[g].next) {
        if (!kept(groups_[g]))
            continue;
        ++groups;
        for (std::uint32_t e = groups_[g].first; e != kNone; e = entries_[e].next)
            out.push_back(entries_[e].place);
    }
    // Groups hold different sections; store order is place order.
    if (groups > 1)
        std::sort(out.begin() + static_cast<std::ptrdiff_t>(from), out.end());
}

ViewSnapshot::ViewSnapshot(const IviConfig& ivi, const std::shared_ptr<VisaConfig>& visa)
    : ivi_(ivi), visa_(visa) {
    const SectionCollection& sections = ivi.Sections();
    table_.reserve(static_cast<std::size_t>(sections.Count()));
    for (const SectionPtr& section : sections)
        Keep(section);
    if (visa_) {
        try {
            // A VISA resource under a name the IVI store holds is left out, as
            // GetSections(0) leaves it.
            for (const SectionPtr& section : visa_->VisaSections()) {
                if (!sections.Exists(section->Name()))
                    Keep(section);
            }
        } catch (const com::ComError&) {
            // VISA resources that cannot be listed leave the IVI sections.
        }
    }
    listed_ = table_.size();
}

ViewSnapshot::~ViewSnapshot() = default;

ViewSnapshot::Place ViewSnapshot::Keep(SectionPtr section) {
    const std::int32_t kind = GetSectionTypeCode(section->Name());
    const auto word =
        words_.try_emplace(section->SectionType(), static_cast<Word>(words_.size())).first->second;
    table_.push_back({std::move(section), kind, word});
    return static_cast<Place>(table_.size() - 1);
}

ViewSnapshot::Word ViewSnapshot::WordOf(std::string_view typeWord) const {
    const auto found = words_.find(typeWord);
    return found == words_.end() ? kNone : found->second;
}

ViewSnapshot::Places ViewSnapshot::TopLevel(std::int32_t kind) {
    Places places;
    if (kind != Kind_Visa) {
        const std::size_t iviCount = static_cast<std::size_t>(ivi_.Sections().Count());
        for (Place p = 0; p < iviCount; ++p) {
            if (kind == Kind_None || table_[p].kind == kind)
                places.push_back(p);
        }
        if (kind == Kind_None) {
            for (Place p = static_cast<Place>(iviCount); p < listed_; ++p)
                places.push_back(p);
        }
        return places;
    }
    if (!visa_)
        return places;
    try {
        // Every VISA resource, also one under a name the IVI store holds.
        std::unordered_map<const Section*, Place> listed;
        for (Place p = 0; p < listed_; ++p)
            listed.emplace(table_[p].section.get(), p);
        for (const SectionPtr& section : visa_->VisaSections()) {
            const auto found = listed.find(section.get());
            places.push_back(found != listed.end() ? found->second : Keep(section));
        }
    } catch (const com::ComError&) {
        // No VISA resources to list.
    }
    return places;
}

void ViewSnapshot::IndexTable() {
    indexed_ = true;
    std::size_t named = 0;
    std::size_t keys = 0;
    bool unnamed = false;
    for (Place p = 0; p < listed_; ++p) {
        const Section& section = *table_[p].section;
        // Never shown below the top level, so never asked for.
        if (section.IsNotASection()) {
            unnamed = true;
            continue;
        }
        ++named;
        keys += static_cast<std::size_t>(section.Keys().Count());
    }
    byName_.Size(named);
    for (Place p = 0; p < listed_; ++p) {
        const Section& section = *table_[p].section;
        if (!section.IsNotASection())
            byName_.File(section.Name(), table_[p].word, p);
    }
    // A hardware item's node shows its VISA resource's section, named anew.
    for (Place p = 0; p < listed_; ++p) {
        if (table_[p].kind != Kind_Hardware)
            continue;
        for (const KeyPtr& key : table_[p].section->Keys()) {
            if (key->NameView() != "ResourceDesc" || key->ValueView().empty())
                continue;
            std::string name = "Visa->";
            name += key->ValueView();
            const std::uint64_t hash = Index::Hash(name);
            if (byName_.Has(name, hash) || resourceNames_.Has(name, hash))
                continue;
            texts_.push_back(std::move(name));
            resourceNames_.File(texts_.back(), 0, p);
        }
    }
    // Only a value that some shown item's name equals is ever asked for.
    byValue_.Size(keys / 4);
    for (Place p = 0; p < listed_; ++p) {
        const Section& section = *table_[p].section;
        if (section.IsNotASection())
            continue;
        // Every line counts, as it does for Referer: comment and blank lines hold the
        // empty value.
        for (const KeyPtr& key : section.Keys()) {
            const std::string_view value = key->ValueView();
            if (value.empty()) {
                if (unnamed)
                    byValue_.File(value, table_[p].word, p);
                continue;
            }
            if (!byName_.MayHold(value.size()) && !resourceNames_.MayHold(value.size()))
                continue;
            const std::uint64_t hash = Index::Hash(value);
            if (byName_.Has(value, hash) || resourceNames_.Has(value, hash))
                byValue_.File(value, hash, table_[p].word, p);
        }
    }
}

void ViewSnapshot::WhoReferToMe(std::string_view name, const Words& pruned, Places& out) {
    if (!indexed_)
        IndexTable();
    byValue_.Append(name, pruned, out);
}

void ViewSnapshot::WhoIRefer(std::string_view name, const Words& pruned, Places& out) {
    if (!indexed_)
        IndexTable();
    byName_.Append(name, pruned, out);
}

const std::vector<const Key*>& ViewSnapshot::LinesNaming(Place table, const std::string& item) {
    auto [lines, made] = lines_.try_emplace(table);
    if (made) {
        for (const KeyPtr& key : table_[table].section->Keys()) {
            if (key->ValueType() != ValueType_NoKey)
                lines->second[std::string(key->ValueView())].push_back(key.get());
        }
    }
    static const std::vector<const Key*> none;
    const auto found = lines->second.find(item);
    return found == lines->second.end() ? none : found->second;
}

ViewSnapshot::Place ViewSnapshot::VisaResource(const VisaConfig& visa,
                                               const std::string& resource) {
    const auto [found, made] = visaResources_.try_emplace(resource, kNone);
    if (made) {
        // Also for a resource the VISA store lacks: its node has no attributes then.
        auto filled = std::make_shared<Section>();
        visa.GetVisaResource(resource, *filled);
        filled->SetName("Visa->" + resource);
        found->second = Keep(std::move(filled));
    }
    return found->second;
}

}  // namespace store
