#include "store/CTolvanerConfigurator.h"

#include <unordered_set>

#include "ViewSnapshot.h"
#include "com/ComError.h"
#include "store/CToken.h"
#include "store/IviConfig.h"
#include "store/Section.h"
#include "store/VisaConfig.h"
#include "store/moduleInstCnfg.h"

namespace store {

namespace {

constexpr const char* kSource = "CTolvanerConfigurator";

std::string TypeWord(const std::string& itemName) {
    std::string typeWord;
    std::string ownName;
    SplitSectionName(itemName, typeWord, ownName);
    return typeWord;
}

}  // namespace

CTolvanerConfigurator::CTolvanerConfigurator() {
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
    // One entry per item level, each with the items still to add below its parent: the
    // walk keeps its own stack, so a deep configuration and a large MaxLevels cannot
    // exhaust the call stack.
    struct Level {
        CConfigTree::Ptr parent;
        Sections sections;
        std::size_t next = 0;
    };
    std::vector<Level> levels;
    const auto enter = [&](Sections items, const CConfigTree::Ptr& parent) {
        if (static_cast<std::int64_t>(levels.size()) >= maxLevels_)
            return;
        if (PruneSections(items, *parent) > 0)
            levels.push_back({parent, std::move(items)});
    };
    std::unique_ptr<ViewSnapshot> snapshot;

    enter(std::move(sections), root);
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.sections.size()) {
            levels.pop_back();
            continue;
        }
        const SectionPtr section = level.sections[level.next++];
        const CConfigTree::Ptr parent = level.parent;
        const bool atTop = levels.size() == 1;
        // The items related to a node at the deepest level are never shown: not looked up.
        const bool deeper = static_cast<std::int64_t>(levels.size()) < maxLevels_;
        if (deeper && !snapshot)
            snapshot = std::make_unique<ViewSnapshot>(*ivi_);

        Sections related;
        if (deeper)
            snapshot->WhoReferToMe(section->Name(), related);
        const CConfigTree::Ptr attributes = CConfigTree::Create();
        std::string resource;
        const std::int32_t kind = GetSectionTypeCode(section->Name());
        const bool parentIsInstrument = GetSectionTypeCode(parent->Name()) == Kind_VInstr;
        for (const KeyPtr& key : section->Keys()) {
            if (key->ValueType() == ValueType_NoKey)
                continue;
            // Below the top level the logical-name table shows only the lines that map to
            // the instrument above it.
            if (kind == Kind_IviLogicalNames && !atTop &&
                !(parentIsInstrument && key->Value() == parent->Name())) {
                continue;
            }
            attributes->Add(key->Name(), com::Variant(key->Value()));
            if (deeper)
                snapshot->WhoIRefer(key->Value(), related);
            if (kind == Kind_Hardware && key->Name() == "ResourceDesc")
                resource = key->Value();
        }
        if (deeper && !resource.empty() && visa_) {
            // Also for a resource the VISA store lacks: its node has no attributes then.
            auto visaSection = std::make_shared<Section>();
            visa_->GetVisaResource(resource, *visaSection);
            visaSection->SetName("Visa->" + resource);
            related.push_back(std::move(visaSection));
        }

        const CConfigTree::Ptr node = parent->Add(section->Name(), com::Variant(attributes));
        // A sibling of that name without regard to case refuses the node: it is left out
        // with what would stand below it, and the rest of the view is still built.
        if (node && deeper)
            enter(std::move(related), node);
    }
}

std::size_t CTolvanerConfigurator::PruneSections(Sections& sections, const CConfigTree& parent) {
    // Repeated items (letter case counting): the first of each name stays in its place.
    {
        std::unordered_set<std::string> seen;
        Sections kept;
        kept.reserve(sections.size());
        for (SectionPtr& section : sections) {
            if (seen.insert(section->Name()).second)
                kept.push_back(std::move(section));
        }
        sections = std::move(kept);
    }
    // Items of a type word that stands on the path above parent (parent's own word does
    // not count), and the lines before a file's first header.
    std::unordered_set<std::string> above;
    for (CConfigTree::Ptr ancestor = parent.Parent(); ancestor; ancestor = ancestor->Parent())
        above.insert(TypeWord(ancestor->Name()));
    if (!above.empty()) {
        std::erase_if(sections, [&](const SectionPtr& section) {
            return section->IsNotASection() || above.contains(TypeWord(section->Name()));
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
