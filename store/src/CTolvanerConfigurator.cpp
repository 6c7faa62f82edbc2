#include "store/CTolvanerConfigurator.h"

#include <algorithm>
#include <bit>

#include "LeafBlock.h"
#include "ViewSnapshot.h"
#include "com/ComError.h"
#include "store/CToken.h"
#include "store/IviConfig.h"
#include "store/Section.h"
#include "store/VisaConfig.h"
#include "store/moduleInstCnfg.h"
#include "win/Registry.h"

namespace store {

namespace {

constexpr const char* kSource = "CTolvanerConfigurator";

}  // namespace

CTolvanerConfigurator::CTolvanerConfigurator() {
    // Both stores read the registry while they read their files: one state serves both.
    const win::RegistryReadScope registry;
    try {
        visa_ = std::make_shared<VisaConfig>();
    } catch (const com::ComError&) {
        // An unreadable VISA file leaves the configurator without a VISA store.
    }
    ivi_ = std::make_shared<IviConfig>();
    ivi_->VisaConfig(visa_);
    token_ = std::make_shared<CToken>();
}

CTolvanerConfigurator::~CTolvanerConfigurator() {
    // An open transaction is rolled back; the view a roll-back answers would be dropped
    // at once, so none is built.
    if (!token_->IsTokenAvailable() && token_->ReturnToken(heldToken_)) {
        heldToken_.clear();
        transactionViewType_ = -1;
    }
}

CConfigTree::Ptr CTolvanerConfigurator::GetView(std::int32_t viewType) {
    CConfigTree::Ptr root = CConfigTree::Create();
    try {
        BuildTree(viewType, root);
    } catch (const com::ComError&) {
        // A failing step ends the build: the view holds what was added before it.
    }
    return root;
}

void CTolvanerConfigurator::BuildTree(std::int32_t viewType, const CConfigTree::Ptr& root) {
    using Places = ViewSnapshot::Places;
    ViewSnapshot configuration(*ivi_, ivi_->VisaConfig());
    // Every node's attribute texts, shared by the view's nodes; each becomes a value tree
    // when a client first asks for it.
    LeafBlock* const leaves = LeafBlock::Make();
    const LeafHold hold(leaves);

    // The path being built, one entry per item level with the items still to add below
    // its parent; beside it the parents' type words, which prune the level below. The
    // walk keeps its own stack, so a deep configuration and a large MaxLevels cannot
    // exhaust the call stack.
    struct Level {
        CConfigTree::Ptr parent;
        ViewSnapshot::Place parentPlace;
        std::int32_t parentKind;
        Places items;
        std::size_t next = 0;
    };
    std::vector<Level> levels;
    ViewSnapshot::Words path;
    const auto enter = [&](Places items, const CConfigTree::Ptr& parent,
                           ViewSnapshot::Place parentPlace, std::int32_t parentKind,
                           ViewSnapshot::Word parentWord) {
        if (static_cast<std::int64_t>(levels.size()) >= maxLevels_)
            return;
        if (PruneSections(configuration, items, path) == 0)
            return;
        parent->ReserveChildren(items.size());
        levels.push_back({parent, parentPlace, parentKind, std::move(items)});
        path.push_back(parentWord);
    };

    enter(configuration.TopLevel(viewType), root, ViewSnapshot::kNone, Kind_None,
          configuration.WordOf("\\"));
    Places related;
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.items.size()) {
            levels.pop_back();
            path.pop_back();
            continue;
        }
        const ViewSnapshot::Place place = level.items[level.next++];
        // The siblings that follow are fetched from memory while this item is shown.
        configuration.WarmAhead(level.items, level.next);
        const Section& section = configuration.At(place);
        const CConfigTree::Ptr parent = level.parent;
        const bool atTop = levels.size() == 1;
        // The items related to a node at the deepest level are never shown: not looked up.
        const bool deeper = static_cast<std::int64_t>(levels.size()) < maxLevels_;

        related.clear();
        if (deeper)
            configuration.WhoReferToMe(place, path, related);
        const std::int32_t kind = configuration.Kind(place);
        std::uint32_t list = ViewSnapshot::kNone;
        std::string_view resource;
        const std::uint32_t* answers = deeper ? configuration.KeyAnswers(place) : nullptr;
        const auto show = [&](const Key& key, std::uint32_t ordinal) {
            leaves->AddLeaf(key.NameView(), key.ValueView());
            if (deeper)
                configuration.WhoIRefer(answers[ordinal], path, related);
        };
        if (kind == Kind_IviLogicalNames && !atTop) {
            // Below the top level the logical-name table shows only the lines that map to
            // the instrument above it.
            list = leaves->StartList();
            if (level.parentKind == Kind_VInstr) {
                for (const ViewSnapshot::Line& line :
                     configuration.LinesNaming(place, level.parentPlace))
                    show(*line.key, line.ordinal);
            }
        } else if (!deeper && configuration.Memo(place) != ViewSnapshot::kNone) {
            // The same item shows the same leaves wherever it stands.
            list = configuration.Memo(place);
        } else {
            const bool known = configuration.Memo(place) != ViewSnapshot::kNone;
            if (!known)
                list = leaves->StartList();
            std::uint32_t ordinal = 0;
            for (const KeyPtr& key : section.Keys()) {
                const std::uint32_t at = ordinal++;
                if (key->ValueType() == ValueType_NoKey)
                    continue;
                if (known) {
                    if (deeper)
                        configuration.WhoIRefer(answers[at], path, related);
                } else {
                    show(*key, at);
                }
                if (kind == Kind_Hardware && key->NameView() == "ResourceDesc")
                    resource = key->ValueView();
            }
            if (known)
                list = configuration.Memo(place);
            else
                configuration.Memo(place) = list;
        }
        if (deeper && !resource.empty() && visa_)
            related.push_back(configuration.VisaResource(*visa_, std::string(resource)));

        const CConfigTree::Ptr node = parent->AddWithLeaves(section.Name(), *leaves, list);
        // A sibling of that name without regard to case refuses the node: it is left out
        // with what would stand below it, and the rest of the view is still built.
        if (node && deeper)
            enter(related, node, place, kind, configuration.TypeWord(place));
    }
}

std::size_t CTolvanerConfigurator::PruneSections(ViewSnapshot& configuration,
                                                 ViewSnapshot::Places& items,
                                                 const ViewSnapshot::Words& above) {
    // Repeated items (letter case counting): the first of each name stays in its place.
    // Names equal with their letter case have equal hashes; only those are compared.
    const auto same = [&](ViewSnapshot::Place a, ViewSnapshot::Place b) {
        return configuration.NameHash(a) == configuration.NameHash(b) &&
               configuration.At(a).Name() == configuration.At(b).Name();
    };
    if (items.size() > 16) {
        // The items kept so far, by hash in open addressing.
        std::vector<ViewSnapshot::Place> kept(std::bit_ceil(items.size() * 2), ViewSnapshot::kNone);
        const std::size_t mask = kept.size() - 1;
        std::erase_if(items, [&](ViewSnapshot::Place p) {
            std::size_t i = configuration.NameHash(p) & mask;
            for (; kept[i] != ViewSnapshot::kNone; i = (i + 1) & mask) {
                if (same(kept[i], p))
                    return true;
            }
            kept[i] = p;
            return false;
        });
    } else if (items.size() > 1) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto repeats = [&](ViewSnapshot::Place p) { return same(p, items[i]); };
            if (std::none_of(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(kept),
                             repeats)) {
                items[kept++] = items[i];
            }
        }
        items.resize(kept);
    }
    // Below the top level: items of a type word that stands on the path above the parent
    // (the parent's own word does not count), and the lines before a file's first header.
    if (!above.empty()) {
        std::erase_if(items, [&](ViewSnapshot::Place p) {
            return configuration.At(p).IsNotASection() ||
                   std::find(above.begin(), above.end(), configuration.TypeWord(p)) != above.end();
        });
    }
    return items.size();
}

CConfigTree::Ptr CTolvanerConfigurator::BeginTransaction(std::int32_t viewType) {
    TakeEditLock(viewType);
    return GetView(viewType);
}

CConfigTree::Ptr CTolvanerConfigurator::TakeEditLock(std::int32_t viewType) {
    if (!token_->IsTokenAvailable())
        throw com::ComError::Runtime(5, kSource);
    heldToken_ = token_->GetToken();
    transactionViewType_ = viewType;
    return CConfigTree::Create();
}

void CTolvanerConfigurator::CommitTransaction(const CConfigTree::Ptr& view) {
    if (!token_->ReturnToken(heldToken_))
        throw com::ComError::Runtime(5, kSource);
    // The token is back before anything is applied; a failure below leaves this
    // configurator holding a text the token no longer knows.
    ApplyOperations(view);
    heldToken_.clear();
    transactionViewType_ = -1;
}

CConfigTree::Ptr CTolvanerConfigurator::RollBackTransaction() {
    const std::int32_t viewType = transactionViewType_;
    ReturnEditLock();
    return GetView(viewType);
}

void CTolvanerConfigurator::ReturnEditLock() {
    if (!token_->ReturnToken(heldToken_))
        throw com::ComError::Runtime(5, kSource);
    heldToken_.clear();
    transactionViewType_ = -1;
}

}  // namespace store
