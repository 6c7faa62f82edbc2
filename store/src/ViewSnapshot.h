// The whole configuration as one view build sees it (every IVI section in store order,
// then the VISA resources' view sections), indexed for the questions the build asks of
// every item and every key. The stores do not change while a view is built, so the
// answers are those of Referer over IviConfig::GetSections(0) and of the VISA store,
// found without walking the configuration each time. The reference answers leave out what
// the build would prune at once below a node: items of a type word on the node's path
// and the lines before a file's first header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/Key.h"
#include "store/SectionCollection.h"

namespace store {

class IviConfig;
class VisaConfig;

class ViewSnapshot {
  public:
    using Sections = std::vector<SectionPtr>;
    // Type words, compared exactly.
    using TypeWords = std::vector<std::string>;

    explicit ViewSnapshot(const IviConfig& ivi);

    // As Referer::WhoReferToMe with no key name: appends each section once for every key
    // whose value equals name without regard to case, in store and key order.
    void WhoReferToMe(const std::string& name, const TypeWords& pruned, Sections& out) const;
    // As Referer::WhoIRefer: appends every section whose name equals name without regard
    // to case, in store order.
    void WhoIRefer(const std::string& name, const TypeWords& pruned, Sections& out) const;
    // The key lines of the logical-name table whose value is exactly item, in order.
    const std::vector<KeyPtr>& LinesNaming(const SectionPtr& table, const std::string& item) const;
    // A section filled by the VISA store's GetVisaResource and named "Visa->" and the
    // resource; one per resource name, shared by every node that shows it.
    SectionPtr VisaResource(const VisaConfig& visa, const std::string& resource) const;

    static bool Pruned(const TypeWords& pruned, std::string_view typeWord);

  private:
    // The positions in sections_ of one type word's sections, once per occurrence.
    struct Group {
        std::string_view typeWord;
        std::vector<std::uint32_t> positions;
    };
    // Keys are views of texts the held sections own, compared without regard to case.
    struct FoldedHash {
        std::size_t operator()(std::string_view text) const;
    };
    struct FoldedEqual {
        bool operator()(std::string_view a, std::string_view b) const;
    };
    using Index = std::unordered_map<std::string_view, std::vector<Group>, FoldedHash, FoldedEqual>;
    static void File(Index& index, std::string_view text, std::string_view typeWord,
                     std::uint32_t position);
    void Append(const Index& index, std::string_view text, const TypeWords& pruned,
                Sections& out) const;

    Sections sections_;
    Index byName_;
    Index byValue_;
    // Per logical-name table: value -> its key lines; made when first asked.
    mutable std::unordered_map<const Section*, std::unordered_map<std::string, std::vector<KeyPtr>>>
        lines_;
    mutable std::unordered_map<std::string, SectionPtr> visaResources_;
};

}  // namespace store
