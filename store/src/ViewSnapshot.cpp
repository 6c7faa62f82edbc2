#include "ViewSnapshot.h"

#include <algorithm>

#include "com/Text.h"
#include "store/IviConfig.h"
#include "store/Section.h"
#include "store/VisaConfig.h"
#include "store/moduleInstCnfg.h"

namespace store {

std::size_t ViewSnapshot::FoldedHash::operator()(std::string_view text) const {
    // FNV-1a over the folded text, so texts equal without regard to case hash alike.
    std::size_t hash = 1469598103934665603ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(win::ToLowerAscii(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool ViewSnapshot::FoldedEqual::operator()(std::string_view a, std::string_view b) const {
    return com::SameText(a, b);
}

bool ViewSnapshot::Pruned(const TypeWords& pruned, std::string_view typeWord) {
    return std::find(pruned.begin(), pruned.end(), typeWord) != pruned.end();
}

ViewSnapshot::ViewSnapshot(const IviConfig& ivi) {
    const SectionCollection all = ivi.GetSections(Kind_None);
    sections_.assign(all.begin(), all.end());
    for (std::uint32_t i = 0; i < sections_.size(); ++i) {
        const Section& section = *sections_[i];
        // Never shown below the top level, so never asked for.
        if (section.IsNotASection())
            continue;
        File(byName_, section.Name(), section.SectionType(), i);
        // Every line counts, as it does for Referer: comment and blank lines hold the
        // empty value.
        for (const KeyPtr& key : section.Keys())
            File(byValue_, key->Value(), section.SectionType(), i);
    }
}

void ViewSnapshot::File(Index& index, std::string_view text, std::string_view typeWord,
                        std::uint32_t position) {
    std::vector<Group>& groups = index[text];
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [&](const Group& g) { return g.typeWord == typeWord; });
    if (group == groups.end()) {
        groups.push_back({typeWord, {position}});
    } else {
        group->positions.push_back(position);
    }
}

void ViewSnapshot::Append(const Index& index, std::string_view text, const TypeWords& pruned,
                          Sections& out) const {
    const auto found = index.find(text);
    if (found == index.end())
        return;
    const Group* only = nullptr;
    std::vector<std::uint32_t> positions;
    for (const Group& group : found->second) {
        if (Pruned(pruned, group.typeWord))
            continue;
        if (!only && positions.empty()) {
            only = &group;
            continue;
        }
        if (only) {
            positions = only->positions;
            only = nullptr;
        }
        positions.insert(positions.end(), group.positions.begin(), group.positions.end());
    }
    if (only) {
        for (const std::uint32_t i : only->positions)
            out.push_back(sections_[i]);
        return;
    }
    // Groups hold different sections; store order is position order.
    std::sort(positions.begin(), positions.end());
    for (const std::uint32_t i : positions)
        out.push_back(sections_[i]);
}

void ViewSnapshot::WhoReferToMe(const std::string& name, const TypeWords& pruned,
                                Sections& out) const {
    Append(byValue_, name, pruned, out);
}

void ViewSnapshot::WhoIRefer(const std::string& name, const TypeWords& pruned,
                             Sections& out) const {
    Append(byName_, name, pruned, out);
}

const std::vector<KeyPtr>& ViewSnapshot::LinesNaming(const SectionPtr& table,
                                                     const std::string& item) const {
    auto [lines, made] = lines_.try_emplace(table.get());
    if (made) {
        for (const KeyPtr& key : table->Keys()) {
            if (key->ValueType() != ValueType_NoKey)
                lines->second[key->Value()].push_back(key);
        }
    }
    static const std::vector<KeyPtr> none;
    const auto found = lines->second.find(item);
    return found == lines->second.end() ? none : found->second;
}

SectionPtr ViewSnapshot::VisaResource(const VisaConfig& visa, const std::string& resource) const {
    SectionPtr& section = visaResources_[resource];
    if (!section) {
        // Also for a resource the VISA store lacks: its node has no attributes then.
        auto filled = std::make_shared<Section>();
        visa.GetVisaResource(resource, *filled);
        filled->SetName("Visa->" + resource);
        section = std::move(filled);
    }
    return section;
}

}  // namespace store
