// The whole configuration as one view build sees it (every IVI section in store order,
// then the VISA resources' view sections), indexed for the two cross-reference questions
// the build asks of every item and every key. The stores do not change while a view is
// built, so the answers are those of Referer over IviConfig::GetSections(0), found without
// walking the configuration each time.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/SectionCollection.h"

namespace store {

class IviConfig;

class ViewSnapshot {
  public:
    explicit ViewSnapshot(const IviConfig& ivi);

    // As Referer::WhoReferToMe with no key name: appends each section once for every key
    // whose value equals name without regard to case, in store and key order.
    void WhoReferToMe(const std::string& name, std::vector<SectionPtr>& out) const;
    // As Referer::WhoIRefer: appends every section whose name equals name without regard
    // to case, in store order.
    void WhoIRefer(const std::string& name, std::vector<SectionPtr>& out) const;

  private:
    using Positions = std::vector<std::uint32_t>;
    void Append(const std::unordered_map<std::string, Positions>& index, const std::string& text,
                std::vector<SectionPtr>& out) const;

    std::vector<SectionPtr> sections_;
    // Folded text -> positions in sections_, in order, once per occurrence.
    std::unordered_map<std::string, Positions> byName_;
    std::unordered_map<std::string, Positions> byValue_;
};

}  // namespace store
