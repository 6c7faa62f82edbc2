#include "store/CTolvanerConfigurator.h"

#include <algorithm>
#include <unordered_set>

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
    const SectionCollection sections = ivi_->GetSections(viewType);
    try {
        BuildTree(Sections(sections.begin(), sections.end()), root);
    } catch (const com::ComError&) {
        // A failing step ends the build: the view holds what was added before it.
    }
    return root;
}

void CTolvanerConfigurator::BuildTree(Sections sections, const CConfigTree::Ptr& root) {
    // The path being built, one entry per item level with the items still to add below
    // its parent; beside it the parents' type words, which prune the level below. The
    // walk keeps its own stack, so a deep configuration and a large MaxLevels cannot
    // exhaust the call stack.
    struct Level {
        CConfigTree::Ptr parent;
        Sections sections;
        std::size_t next = 0;
    };
    std::vector<Level> levels;
    TypeWords path;
    const auto enter = [&](Sections items, const CConfigTree::Ptr& parent) {
        if (static_cast<std::int64_t>(levels.size()) >= maxLevels_)
            return;
        if (PruneSections(items, path) == 0)
            return;
        levels.push_back({parent, std::move(items)});
        std::string typeWord;
        std::string ownName;
        SplitSectionName(parent->Name(), typeWord, ownName);
        path.push_back(std::move(typeWord));
    };
    std::unique_ptr<ViewSnapshot> snapshot;
    const auto configuration = [&]() -> const ViewSnapshot& {
        if (!snapshot)
            snapshot = std::make_unique<ViewSnapshot>(*ivi_);
        return *snapshot;
    };

    enter(std::move(sections), root);
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.sections.size()) {
            levels.pop_back();
            path.pop_back();
            continue;
        }
        const SectionPtr section = level.sections[level.next++];
        const CConfigTree::Ptr parent = level.parent;
        const bool atTop = levels.size() == 1;
        // The items related to a node at the deepest level are never shown: not looked up.
        const bool deeper = static_cast<std::int64_t>(levels.size()) < maxLevels_;

        Sections related;
        if (deeper)
            configuration().WhoReferToMe(section->Name(), path, related);
        const CConfigTree::Ptr attributes = CConfigTree::Create();
        std::string resource;
        const std::int32_t kind = GetSectionTypeCode(section->Name());
        const auto show = [&](const Key& key) {
            attributes->Add(key.Name(), com::Variant(key.Value()));
            if (deeper)
                configuration().WhoIRefer(key.Value(), path, related);
        };
        if (kind == Kind_IviLogicalNames && !atTop) {
            // Below the top level the logical-name table shows only the lines that map to
            // the instrument above it.
            if (GetSectionTypeCode(parent->Name()) == Kind_VInstr) {
                for (const KeyPtr& key : configuration().LinesNaming(section, parent->Name()))
                    show(*key);
            }
        } else {
            for (const KeyPtr& key : section->Keys()) {
                if (key->ValueType() == ValueType_NoKey)
                    continue;
                show(*key);
                if (kind == Kind_Hardware && key->Name() == "ResourceDesc")
                    resource = key->Value();
            }
        }
        if (deeper && !resource.empty() && visa_)
            related.push_back(configuration().VisaResource(*visa_, resource));

        const CConfigTree::Ptr node = parent->Add(section->Name(), com::Variant(attributes));
        // A sibling of that name without regard to case refuses the node: it is left out
        // with what would stand below it, and the rest of the view is still built.
        if (node && deeper)
            enter(std::move(related), node);
    }
}

std::size_t CTolvanerConfigurator::PruneSections(Sections& sections, const TypeWords& above) {
    // Repeated items (letter case counting): the first of each name stays in its place.
    if (sections.size() > 1) {
        std::unordered_set<std::string_view> seen;
        Sections kept;
        kept.reserve(sections.size());
        for (SectionPtr& section : sections) {
            if (seen.insert(section->Name()).second)
                kept.push_back(std::move(section));
        }
        sections = std::move(kept);
    }
    // Below the top level: items of a type word that stands on the path above the parent
    // (the parent's own word does not count), and the lines before a file's first header.
    if (!above.empty()) {
        std::erase_if(sections, [&](const SectionPtr& section) {
            return section->IsNotASection() || ViewSnapshot::Pruned(above, section->SectionType());
        });
    }
    return sections.size();
}

CConfigTree::Ptr CTolvanerConfigurator::BeginTransaction(std::int32_t viewType) {
    if (!token_->IsTokenAvailable())
        throw com::ComError::Runtime(5, kSource);
    heldToken_ = token_->GetToken();
    transactionViewType_ = viewType;
    return GetView(viewType);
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
    if (!token_->ReturnToken(heldToken_))
        throw com::ComError::Runtime(5, kSource);
    CConfigTree::Ptr view = GetView(transactionViewType_);
    heldToken_.clear();
    transactionViewType_ = -1;
    return view;
}

}  // namespace store
