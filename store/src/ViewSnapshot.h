// The whole configuration as one view build sees it (every IVI section in store order,
// then the VISA resources' view sections, as IviConfig::GetSections(0) lists them),
// indexed for the questions the build asks of every item and every key. The stores do not
// change while a view is built, so the answers are those of Referer over GetSections(0)
// and of the VISA store, found without walking the configuration each time. The reference
// answers leave out what the build would prune at once below a node: items of a type word
// on the node's path and the lines before a file's first header.
//
// Sections are numbered by their place in the snapshot's table; items the build shows
// that GetSections(0) does not list (a VISA resource's filled section, a top-level item
// under a name the IVI store holds too) are added to the table as they come.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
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
    using Place = std::uint32_t;
    using Places = std::vector<Place>;
    // Type words by number, compared exactly; the build's path holds these numbers.
    using Word = std::uint32_t;
    using Words = std::vector<Word>;

    ViewSnapshot(const IviConfig& ivi, const std::shared_ptr<VisaConfig>& visa);
    ~ViewSnapshot();

    // The items of GetSections(kind), in order.
    Places TopLevel(std::int32_t kind);

    const Section& At(Place place) const { return *table_[place].section; }
    std::int32_t Kind(Place place) const { return table_[place].kind; }
    Word TypeWord(Place place) const { return table_[place].word; }
    // The number of a type word; one that no section has matches none.
    Word WordOf(std::string_view typeWord) const;

    // As Referer::WhoReferToMe with no key name: appends each section once for every key
    // whose value equals name without regard to case, in store and key order.
    void WhoReferToMe(std::string_view name, const Words& pruned, Places& out);
    // As Referer::WhoIRefer: appends every section whose name equals name without regard
    // to case, in store order.
    void WhoIRefer(std::string_view name, const Words& pruned, Places& out);
    // The key lines of the logical-name table whose value is exactly item, in order.
    const std::vector<const Key*>& LinesNaming(Place table, const std::string& item);
    // A section filled by the VISA store's GetVisaResource and named "Visa->" and the
    // resource; one per resource name, shared by every node that shows it.
    Place VisaResource(const VisaConfig& visa, const std::string& resource);

    // A number the build may keep for each place (its leaf list); kNone at first.
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    std::uint32_t& Memo(Place place) { return table_[place].memo; }

  private:
    struct Held {
        SectionPtr section;
        std::int32_t kind;
        Word word;
        std::uint32_t memo = kNone;
    };
    // Texts filed with the places of their sections, found again without regard to case,
    // grouped by the sections' type words; each group in filing (store) order. Open
    // addressing over flat arrays: no allocation per text.
    class Index {
      public:
        void Size(std::size_t texts);
        void File(std::string_view text, Word word, Place place) {
            File(text, Hash(text), word, place);
        }
        void File(std::string_view text, std::uint64_t hash, Word word, Place place);
        // Whether a text of that length was filed: most texts are ruled out without
        // hashing.
        bool MayHold(std::size_t size) const { return size >= kLengths || lengths_[size]; }
        bool Has(std::string_view text, std::uint64_t hash) const {
            return MayHold(text.size()) && Find(text, hash) != kNone;
        }
        void Append(std::string_view text, const Words& pruned, Places& out) const;
        static std::uint64_t Hash(std::string_view text);

      private:
        struct Group {
            std::string_view text;
            std::uint64_t hash;
            Word word;
            std::uint32_t first;
            std::uint32_t last;
            std::uint32_t next;  // the text's next group
        };
        struct Entry {
            Place place;
            std::uint32_t next;
        };
        static constexpr std::size_t kLengths = 256;
        // The text's first group, or kNone; slot receives where it is or would go.
        std::uint32_t Find(std::string_view text, std::uint64_t hash,
                           std::size_t* slot = nullptr) const;

        // A text's first group + 1 in the low half, 0 when free; the high half holds the
        // upper bits of its hash, so that most probes never touch the groups.
        std::vector<std::uint64_t> slots_;
        std::vector<Group> groups_;
        std::vector<Entry> entries_;
        std::vector<bool> lengths_ = std::vector<bool>(kLengths);
    };

    Place Keep(SectionPtr section);
    void IndexTable();

    const IviConfig& ivi_;
    std::shared_ptr<VisaConfig> visa_;
    std::vector<Held> table_;
    std::size_t listed_ = 0;  // the places GetSections(0) lists
    std::unordered_map<std::string_view, Word> words_;
    bool indexed_ = false;
    Index byName_;
    Index byValue_;
    // Names of VISA resources' sections that the build may show beside the table's.
    Index resourceNames_;
    std::deque<std::string> texts_;
    // Per logical-name table: value -> its key lines; made when first asked.
    std::unordered_map<Place, std::unordered_map<std::string, std::vector<const Key*>>> lines_;
    std::unordered_map<std::string, Place> visaResources_;
};

}  // namespace store
