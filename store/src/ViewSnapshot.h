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
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "LeafBlock.h"
#include "store/Key.h"
#include "store/SectionCollection.h"

namespace store {

class IviConfig;
class VisaConfig;

// Asks for the cache line at p ahead of its use. Written out, since the compiler drops
// its builtin here.
inline void FetchAhead(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
#endif
}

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
    // Asks for the sections of items[next] and the few after it from memory, each a step
    // further along: the section and its list of keys, the keys, their texts.
    void WarmAhead(const Places& items, std::size_t next) const;
    // A hash of the section's name, alike for names equal without regard to case; worked
    // out once.
    std::uint64_t NameHash(Place place);
    // The number of a type word; one that no section has matches none.
    Word WordOf(std::string_view typeWord) const;

    // As Referer::WhoReferToMe with no key name and the name of the section at place:
    // appends each section once for every key whose value equals that name without regard
    // to case, in store and key order.
    void WhoReferToMe(Place place, const Words& pruned, Places& out);
    // One answer for each key of the section at place, by its place (from 0) among the
    // section's keys; each key's value is looked up once per build. Valid until the next
    // call.
    const std::uint32_t* KeyAnswers(Place place);
    // As Referer::WhoIRefer with the value of the key whose answer is given: appends every
    // section whose name equals it without regard to case, in store order.
    void WhoIRefer(std::uint32_t answer, const Words& pruned, Places& out) const {
        if (answer != kNone)
            byName_.Append(answer, pruned, out);
    }
    // A key line and its place (from 0) among its section's keys.
    struct Line {
        std::uint32_t ordinal;
        const Key* key;
    };
    // The key lines of the logical-name table whose value is exactly the name of the item
    // at place item, in order; item is one that the reference index holds by name.
    std::span<const Line> LinesNaming(Place table, Place item);
    // A section filled by the VISA store's GetVisaResource and named "Visa->" and the
    // resource; one per resource name, shared by every node that shows it.
    Place VisaResource(const VisaConfig& visa, const std::string& resource);

    // A number the build may keep for each place (its leaf list); kNone at first.
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    std::uint32_t& Memo(Place place) { return table_[place].memo; }

  private:
    static constexpr std::uint32_t kUnknown = kNone - 1;
    struct Held {
        const Section* section;
        // Its keys, for fetching them ahead without reading the section.
        const KeyPtr* keys;
        const KeyPtr* keysEnd;
        std::int32_t kind;
        Word word;
        bool named;
        std::uint32_t memo = kNone;
        // Where its keys' answers start in keyHeads_, once looked up.
        std::uint32_t firstKey = kNone;
        // Its name's first group in byValue_, once asked.
        std::uint32_t referers = kUnknown;
        // Its name's hash, once filed by name.
        bool hashed = false;
        std::uint64_t nameHash = 0;
    };
    // Texts filed with the places of their sections, found again without regard to case,
    // grouped by the sections' type words; each group in filing (store) order. Open
    // addressing over flat arrays: no allocation per text.
    class Index {
      public:
        void Size(std::size_t texts);
        void File(std::string_view text, Word word, Place place, std::uint32_t ordinal = 0) {
            File(text, Hash(text), word, place, ordinal);
        }
        void File(std::string_view text, std::uint64_t hash, Word word, Place place,
                  std::uint32_t ordinal = 0);
        // Whether a text of that length was filed: most texts are ruled out without
        // hashing.
        bool MayHold(std::size_t size) const { return size >= kLengths || lengths_[size]; }
        // The text's first group, or kNone.
        std::uint32_t Head(std::string_view text, std::uint64_t hash) const {
            return MayHold(text.size()) ? Find(text, hash) : kNone;
        }
        std::uint32_t Head(std::string_view text) const {
            return MayHold(text.size()) ? Find(text, Hash(text)) : kNone;
        }
        bool Has(std::string_view text, std::uint64_t hash) const {
            return Head(text, hash) != kNone;
        }
        // How many different texts are filed.
        std::size_t Texts() const { return texts_; }
        void Prefetch(std::uint64_t hash) const {
            if (!slots_.empty())
                FetchAhead(&slots_[hash & (slots_.size() - 1)]);
        }
        // Appends the places of the groups from first on whose words are not pruned.
        void Append(std::uint32_t first, const Words& pruned, Places& out) const;
        // Calls each(place, ordinal) for the entries of the group of that word from first
        // on, in filing order.
        template <typename Each>
        void ForEach(std::uint32_t first, Word word, Each each) const {
            for (std::uint32_t g = first; g != kNone; g = groups_[g].next) {
                if (groups_[g].word != word)
                    continue;
                for (std::uint32_t e = groups_[g].first; e != kNone; e = entries_[e].next)
                    each(entries_[e].place, entries_[e].ordinal);
                return;
            }
        }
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
            std::uint32_t ordinal;  // of the key, for values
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
        std::size_t texts_ = 0;
        // The groups' texts, close together: a probe that compares one stays in the index.
        TextChunks copies_;
        std::vector<bool> lengths_ = std::vector<bool>(kLengths);
    };

    static constexpr int kStages = 3;
    static constexpr int kStride = 2;             // sections between two steps
    static constexpr std::size_t kReadAhead = 8;  // sections the table fetches ahead
    // One step of WarmAhead for one section.
    void Warm(Place place, int stage) const;
    Place Keep(const Section* section);
    // Keeps a section the stores do not hold.
    Place Keep(SectionPtr section);
    void IndexTable();
    // The first group in byValue_ of the name of the section at place.
    std::uint32_t Referers(Place place);

    const IviConfig& ivi_;
    std::shared_ptr<VisaConfig> visa_;
    std::vector<Held> table_;
    std::size_t listed_ = 0;  // the places GetSections(0) lists
    // Type words by number, with their kinds; those past the first few also by text.
    struct WordEntry {
        std::string_view text;
        std::int32_t kind;
    };
    static constexpr std::size_t kListedWords = 16;
    std::vector<WordEntry> words_;
    std::unordered_map<std::string_view, Word> moreWords_;
    std::vector<SectionPtr> owned_;
    bool indexed_ = false;
    Index byName_;
    Index byValue_;
    // Names of VISA resources' sections that the build may show beside the table's.
    Index resourceNames_;
    std::deque<std::string> texts_;
    std::vector<std::uint32_t> keyHeads_;
    std::vector<Line> lines_;  // the last answer of LinesNaming
    std::unordered_map<std::string, Place> visaResources_;
};

}  // namespace store
