#include "ViewSnapshot.h"

#include "com/Text.h"
#include "store/IviConfig.h"
#include "store/Section.h"
#include "store/moduleInstCnfg.h"

namespace store {

ViewSnapshot::ViewSnapshot(const IviConfig& ivi) {
    const SectionCollection all = ivi.GetSections(Kind_None);
    sections_.assign(all.begin(), all.end());
    for (std::uint32_t i = 0; i < sections_.size(); ++i) {
        const Section& section = *sections_[i];
        byName_[com::LowerAscii(section.Name())].push_back(i);
        // Every line counts, as it does for Referer: comment and blank lines hold the
        // empty value.
        for (const KeyPtr& key : section.Keys())
            byValue_[com::LowerAscii(key->Value())].push_back(i);
    }
}

void ViewSnapshot::Append(const std::unordered_map<std::string, Positions>& index,
                          const std::string& text, std::vector<SectionPtr>& out) const {
    const auto found = index.find(com::LowerAscii(text));
    if (found == index.end())
        return;
    for (const std::uint32_t i : found->second)
        out.push_back(sections_[i]);
}

void ViewSnapshot::WhoReferToMe(const std::string& name, std::vector<SectionPtr>& out) const {
    Append(byValue_, name, out);
}

void ViewSnapshot::WhoIRefer(const std::string& name, std::vector<SectionPtr>& out) const {
    Append(byName_, name, out);
}

}  // namespace store
