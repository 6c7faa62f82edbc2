#include "ViewSnapshot.h"

#include <algorithm>
#include <bit>

#include "com/ComError.h"
#include "com/Text.h"
#include "store/IviConfig.h"
#include "store/Section.h"
#include "store/VisaConfig.h"
#include "store/moduleInstCnfg.h"
#include "win/Text.h"

namespace store {

std::uint64_t ViewSnapshot::Index::Hash(std::string_view text) {
    // Texts equal without regard to case hash alike, and the low bits that pick a slot
    // depend on every byte.
    return win::TextHash{}(text);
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
    texts_ = 0;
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

void ViewSnapshot::Index::File(std::string_view text, std::uint64_t hash, Word word, Place place,
                               std::uint32_t ordinal) {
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
    entries_.push_back({place, ordinal, kNone});
    const auto newGroup = static_cast<std::uint32_t>(groups_.size());
    if (first == kNone) {
        const std::string_view copy(copies_.Keep(text), text.size());
        groups_.push_back({copy, hash, word, entry, entry, kNone});
        slots_[slot] = Tag(hash) | (newGroup + 1);
        ++texts_;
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
    groups_.push_back({groups_[first].text, hash, word, entry, entry, kNone});
}

void ViewSnapshot::Index::Append(std::uint32_t first, const Words& pruned, Places& out) const {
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
    const auto count = static_cast<std::size_t>(sections.Count());
    table_.reserve(count);
    const auto first = sections.begin();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kReadAhead < count)
            FetchAhead(first[static_cast<std::ptrdiff_t>(i + kReadAhead)].get());
        Keep(first[static_cast<std::ptrdiff_t>(i)].get());
    }
    if (visa_) {
        try {
            // A VISA resource under a name the IVI store holds is left out, as
            // GetSections(0) leaves it.
            for (const SectionPtr& section : visa_->VisaSections()) {
                if (!sections.Exists(section->Name()))
                    Keep(section.get());
            }
        } catch (const com::ComError&) {
            // VISA resources that cannot be listed leave the IVI sections.
        }
    }
    listed_ = table_.size();
}

ViewSnapshot::~ViewSnapshot() = default;

ViewSnapshot::Place ViewSnapshot::Keep(const Section* section) {
    const std::string& typeWord = section->SectionType();
    Word word = WordOf(typeWord);
    if (word == kNone) {
        // The kind follows from the type word alone.
        word = static_cast<Word>(words_.size());
        words_.push_back({typeWord, GetSectionTypeCode(typeWord)});
        if (word >= kListedWords)
            moreWords_.emplace(typeWord, word);
    }
    const KeyCollection& keys = section->Keys();
    table_.push_back({section, std::to_address(keys.begin()), std::to_address(keys.end()),
                      words_[word].kind, word, !section->IsNotASection()});
    return static_cast<Place>(table_.size() - 1);
}

ViewSnapshot::Place ViewSnapshot::Keep(SectionPtr section) {
    owned_.push_back(std::move(section));
    return Keep(owned_.back().get());
}

ViewSnapshot::Word ViewSnapshot::WordOf(std::string_view typeWord) const {
    // A configuration has a few type words: most are found by a walk.
    const std::size_t listed = std::min(words_.size(), kListedWords);
    for (std::size_t w = 0; w < listed; ++w) {
        if (words_[w].text == typeWord)
            return static_cast<Word>(w);
    }
    const auto found = moreWords_.find(typeWord);
    return found == moreWords_.end() ? kNone : found->second;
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
            listed.emplace(table_[p].section, p);
        for (const SectionPtr& section : visa_->VisaSections()) {
            const auto found = listed.find(section.get());
            places.push_back(found != listed.end() ? found->second : Keep(section.get()));
        }
    } catch (const com::ComError&) {
        // No VISA resources to list.
    }
    return places;
}

void ViewSnapshot::IndexTable() {
    indexed_ = true;
    // The names, and the resources that hardware items name.
    struct Resource {
        std::string_view desc;
        Place place;
    };
    std::vector<Resource> resources;
    bool unnamed = false;
    std::size_t keys = 0;
    byName_.Size(listed_);
    for (Place p = 0; p < listed_; ++p) {
        Held& held = table_[p];
        // Never shown below the top level, so never asked for.
        if (!held.named) {
            unnamed = true;
            continue;
        }
        const Section& section = *held.section;
        byName_.File(section.Name(), NameHash(p), held.word, p);
        keys += static_cast<std::size_t>(section.Keys().Count());
        if (held.kind != Kind_Hardware)
            continue;
        for (const KeyPtr& key : section.Keys()) {
            if (key->NameView() == "ResourceDesc" && !key->ValueView().empty())
                resources.push_back({key->ValueView(), p});
        }
    }
    // A hardware item's node shows its VISA resource's section, named anew.
    std::string name;
    for (const Resource& resource : resources) {
        name.assign("Visa->").append(resource.desc);
        const std::uint64_t hash = Index::Hash(name);
        if (byName_.Has(name, hash) || resourceNames_.Has(name, hash))
            continue;
        texts_.push_back(name);
        resourceNames_.File(texts_.back(), hash, 0, resource.place);
    }
    // Only a value that some shown item's name equals is ever asked for, so the values
    // filed have at most as many texts as the names. Each value's answer among the names
    // is kept for the build's questions about its key.
    byValue_.Size(byName_.Texts() + texts_.size());
    keyHeads_.reserve(keys);
    struct Value {
        std::string_view text;
        std::uint64_t hash;
        bool asked;  // a value of a length that some name or resource has
    };
    // A section's values are gathered, hashed and their slots asked for one named section
    // ahead of their lookup, so that fetching keys and slots from memory overlaps.
    std::vector<Value> values;
    std::vector<Value> coming;
    const auto gather = [&](Place q) {
        coming.clear();
        for (const KeyPtr& key : table_[q].section->Keys()) {
            const std::string_view value = key->ValueView();
            coming.push_back(
                {value, 0, byName_.MayHold(value.size()) || resourceNames_.MayHold(value.size())});
        }
        for (Value& value : coming) {
            if (value.asked) {
                value.hash = Index::Hash(value.text);
                byName_.Prefetch(value.hash);
                byValue_.Prefetch(value.hash);
            }
        }
    };
    const auto nextNamed = [&](Place q) {
        while (q < listed_ && !table_[q].named)
            ++q;
        return q;
    };
    Place p = nextNamed(0);
    if (p < listed_)
        gather(p);
    for (; p < listed_;) {
        values.swap(coming);
        const Place following = nextNamed(p + 1);
        // The sections ahead are fetched from memory while this one is looked up.
        for (int stage = 0; stage < kStages; ++stage)
            Warm(following + static_cast<Place>((kStages - stage) * kStride), stage);
        if (following < listed_)
            gather(following);
        Held& held = table_[p];
        held.firstKey = static_cast<std::uint32_t>(keyHeads_.size());
        // Every line counts, as it does for Referer: comment and blank lines hold the
        // empty value.
        std::uint32_t ordinal = 0;
        for (const Value& value : values) {
            std::uint32_t head = kNone;
            if (value.text.empty()) {
                if (value.asked)
                    head = byName_.Head(value.text, value.hash);
                if (unnamed)
                    byValue_.File(value.text, held.word, p, ordinal);
            } else if (value.asked) {
                head = byName_.Head(value.text, value.hash);
                if (head != kNone || resourceNames_.Has(value.text, value.hash))
                    byValue_.File(value.text, value.hash, held.word, p, ordinal);
            }
            keyHeads_.push_back(head);
            ++ordinal;
        }
        p = following;
    }
}

const std::uint32_t* ViewSnapshot::KeyAnswers(Place place) {
    if (!indexed_)
        IndexTable();
    Held& held = table_[place];
    if (held.firstKey == kNone) {
        // A section the table's index left out: its values are looked up now, once.
        held.firstKey = static_cast<std::uint32_t>(keyHeads_.size());
        for (const KeyPtr& key : held.section->Keys())
            keyHeads_.push_back(byName_.Head(key->ValueView()));
    }
    return keyHeads_.data() + held.firstKey;
}

void ViewSnapshot::Warm(Place place, int stage) const {
    if (place >= table_.size())
        return;
    const Held& held = table_[place];
    if (stage == 0) {
        // The section and its list of keys, a cache line at a time.
        FetchAhead(held.section);
        const char* from = reinterpret_cast<const char*>(held.keys);
        const char* to = reinterpret_cast<const char*>(held.keysEnd);
        for (const char* at = from; at < to; at += 64)
            FetchAhead(at);
        return;
    }
    if (stage == 2 && indexed_ && held.hashed && held.referers == kUnknown)
        byValue_.Prefetch(held.nameHash);
    for (const KeyPtr* key = held.keys; key != held.keysEnd; ++key) {
        if (stage == 1) {
            const char* at = reinterpret_cast<const char*>(key->get());
            for (std::size_t line = 0; line < sizeof(Key); line += 64)
                FetchAhead(at + line);
        } else {
            // The key's line holds its name and value.
            FetchAhead((*key)->RawView().data());
        }
    }
}

void ViewSnapshot::WarmAhead(const Places& items, std::size_t next) const {
    for (int stage = 0; stage < kStages; ++stage) {
        const std::size_t i = next + static_cast<std::size_t>((kStages - 1 - stage) * kStride);
        if (i < items.size())
            Warm(items[i], stage);
    }
}

std::uint64_t ViewSnapshot::NameHash(Place place) {
    Held& held = table_[place];
    if (!held.hashed) {
        held.nameHash = Index::Hash(held.section->Name());
        held.hashed = true;
    }
    return held.nameHash;
}

std::uint32_t ViewSnapshot::Referers(Place place) {
    if (!indexed_)
        IndexTable();
    Held& held = table_[place];
    if (held.referers == kUnknown) {
        const std::string& name = held.section->Name();
        held.referers = byValue_.Head(name, NameHash(place));
    }
    return held.referers;
}

void ViewSnapshot::WhoReferToMe(Place place, const Words& pruned, Places& out) {
    byValue_.Append(Referers(place), pruned, out);
}

std::span<const ViewSnapshot::Line> ViewSnapshot::LinesNaming(Place table, Place item) {
    // Such a line's value equals a name the index holds, so the index filed it among the
    // table's references to the item.
    lines_.clear();
    const std::string& name = table_[item].section->Name();
    const KeyCollection& keys = table_[table].section->Keys();
    byValue_.ForEach(Referers(item), table_[table].word, [&](Place p, std::uint32_t ordinal) {
        if (p != table)
            return;
        const Key& key = *keys.Item(static_cast<std::int32_t>(ordinal) + 1);
        if (key.ValueType() != ValueType_NoKey && key.ValueView() == name)
            lines_.push_back({ordinal, &key});
    });
    return lines_;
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
