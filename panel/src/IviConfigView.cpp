// Binding, view switching, the instrument and VISA resource trees with the node builders
// the other views share, the selection after a drawing, and the store's view interface.
#include "panel/IviConfigView.h"

#include <cstdio>
#include <exception>
#include <limits>
#include <vector>

#include "com/ComError.h"
#include "store/Referer.h"
#include "store/StringItem.h"
#include "store/VisaConfig.h"
#include "store/moduleInstCnfg.h"
#include "ui/Constants.h"
#include "ui/ListView.h"
#include "ui/TreeView.h"
#include "win/Text.h"

namespace panel {

namespace {

constexpr const char* kRootKey = "_000000";

com::ComError ViewError(std::int32_t n) {
    return store::ConfigError(store::ErrorOrigin::IviConfig, n);
}

std::string OwnNameOf(const std::string& itemName) {
    std::string typeWord, ownName;
    store::SplitSectionName(itemName, typeWord, ownName);
    return ownName;
}

bool IsKind(const store::Section& section, const char* upperTypeWord) {
    return win::SameText(section.SectionType(), upperTypeWord);
}

}  // namespace

IviConfigView::IviConfigView(std::shared_ptr<store::IviConfig> store) : store_(std::move(store)) {}

IviConfigView::~IviConfigView() {
    // The store's weak link to the view has expired by now: only the events are let go.
    if (m_tv) {
        m_tv->OnExpand.Disconnect(expandHandler_);
        m_tv->OnCollapse.Disconnect(collapseHandler_);
        m_tv->OnNodeClick.Disconnect(clickHandler_);
    }
}

void IviConfigView::DisplayView(const std::shared_ptr<ui::TreeView>& tree) {
    // A view not held by a shared_ptr cannot register: fail before anything changes.
    const std::shared_ptr<IviConfigView> self = tree ? shared_from_this() : nullptr;
    if (m_tv) {
        m_tv->OnExpand.Disconnect(expandHandler_);
        m_tv->OnCollapse.Disconnect(collapseHandler_);
        m_tv->OnNodeClick.Disconnect(clickHandler_);
    }
    m_tv = tree;
    if (!m_tv) {
        store_->AttachView(nullptr);
        return;
    }
    m_tv->HotTracking(true);
    expandHandler_ = m_tv->OnExpand.Connect([this](ui::Node& node) { m_tv_Expand(node); });
    collapseHandler_ = m_tv->OnCollapse.Connect([this](ui::Node& node) { m_tv_Collapse(node); });
    clickHandler_ = m_tv->OnNodeClick.Connect([this](ui::Node& node) {
        try {
            m_tv_NodeClick(node);
        } catch (const com::ComError&) {
            // A user's click has no caller to hand the failure to: the list keeps the rows
            // it got up to the failure.
        }
    });
    store_->AttachView(self);
}

void IviConfigView::ValueView(const std::shared_ptr<ui::ListView>& list) {
    m_vv = list;
    if (!m_vv)
        return;
    m_vv->ColumnHeaders().Add(std::nullopt, "Name", "Name");
    m_vv->ColumnHeaders().Add(std::nullopt, "Value", "Value");
    m_vv->View(ui::ListViewStyle::Report);
    m_vv->FullRowSelect(true);
    m_vv->HideSelection(false);
    m_vv->LabelEdit(ui::LabelEditStyle::Manual);
    m_vv->HotTracking(true);
}

void IviConfigView::DisplayMode(std::int32_t viewType) {
    displayMode_ = viewType;
    ChangeView();
}

void IviConfigView::ChangeView() {
    if (!m_tv)
        throw ViewError(5);
    lastParent_ = nullptr;
    try {
        if (displayMode_ == 0) {
            m_tv->Nodes().Clear();
        } else {
            // Before anything is removed: a view type without a caption leaves the tree.
            const std::string rootText = store::GetViewTabCaption(displayMode_);
            m_tv->Nodes().Clear();
            ui::Node& root = m_tv->Nodes().Add(kRootKey, rootText, "Close");
            root.Tag(store::GetViewRootKey(displayMode_));
            nodeCounter_ = 1;
            IndexLogicalNames();
            visaFields_.clear();
            switch (displayMode_) {
                case store::Kind_VInstr:
                    AddInstrumentNodes();
                    break;
                case store::Kind_Driver:
                    AddDriverNodes();
                    break;
                case store::Kind_LogicalName:
                    AddLogicalNameNodes();
                    break;
                case store::Kind_Hardware:
                    AddHardwareNodes();
                    break;
                case store::Kind_DefaultSetup:
                    AddDefaultSetupNodes();
                    break;
                case store::Kind_Class:
                    AddClassNodes();
                    break;
                case store::Kind_Visa:
                    AddVisaResourceNodes();
                    break;
                default:
                    break;
            }
            logicalNamesOf_.clear();
            visaFields_.clear();
            lastParent_ = nullptr;
            m_tv->SelectedItem(&root);
            root.Expanded(true);
            // The list is emptied only now, so a failed drawing leaves its old rows.
            ClearList();
            WidenValueColumn();
        }
        SelectCurrentItem();
    } catch (const std::exception&) {
        // Every failure of the drawing, whatever its cause, is reported as one error; the
        // nodes drawn up to it stay.
        throw ViewError(1);
    }
}

std::string IviConfigView::NextNodeKey() {
    if (nodeCounter_ == std::numeric_limits<std::int32_t>::max())
        throw com::ComError::Runtime(6, "IviConfig");
    char key[16];
    std::snprintf(key, sizeof key, "_%06d", static_cast<int>(nodeCounter_));
    ++nodeCounter_;
    return key;
}

ui::Node& IviConfigView::AddNode(const std::string& parentKey, const std::string& text,
                                 const std::string& tag, const std::string& image, bool expanded) {
    // A node's children are added right after it: the parent of the last node added is
    // looked up again only when another one is named.
    if (!lastParent_ || lastParent_->Key() != parentKey)
        lastParent_ = parentKey.empty() ? nullptr : &m_tv->Nodes().Item(parentKey);
    ui::Node& node =
        m_tv->Nodes().Add(lastParent_, ui::Relationship::Child, NextNodeKey(), text, image);
    node.Tag(tag);
    node.Expanded(expanded);
    return node;
}

void IviConfigView::AddInstrumentNodes() {
    for (const store::SectionPtr& section : store_->Sections()) {
        if (IsKind(*section, "VINSTR"))
            AddInstrumentNode(kRootKey, *section);
    }
}

void IviConfigView::AddInstrumentNode(const std::string& parentKey, const store::Section& section) {
    const std::string itemKey = AddNode(parentKey, section.DisplayName(), section.Name(),
                                        section.SectionType(), section.IsExpanded())
                                    .Key();
    for (const store::KeyPtr& key : section.Keys()) {
        const std::string& name = key->Name();
        if (win::SameText(name, "Driver")) {
            if (displayMode_ != store::Kind_Driver && displayMode_ != store::Kind_Class)
                AddSubComponent(itemKey, *key);
        } else if (win::SameText(name, "Hardware")) {
            if (displayMode_ != store::Kind_Hardware && displayMode_ != store::Kind_Visa) {
                const std::string refKey = AddSubComponent(itemKey, *key);
                if (const store::SectionPtr hardware = store_->FindSection(key->Value()))
                    AddVisaNode(refKey, *hardware);
            }
        } else if (win::SameText(name, "DefaultSetup")) {
            if (displayMode_ != store::Kind_DefaultSetup)
                AddSubComponent(itemKey, *key);
        }
    }
    if (displayMode_ != store::Kind_LogicalName)
        AddLogicalNameAsChild(itemKey, section.Name());
}

std::string IviConfigView::AddSubComponent(const std::string& parentKey, const store::Key& key) {
    const std::string& value = key.Value();
    if (value.empty()) {
        const std::string tag = key.Name() + "->Attach " + key.Name() + " here";
        return AddNode(parentKey, "", tag, key.Name(), false).Key();
    }
    const store::SectionPtr item = store_->FindItem(value);
    return AddNode(parentKey, OwnNameOf(value), value, key.Name(), item && item->IsExpanded())
        .Key();
}

void IviConfigView::AddLogicalNameAsChild(const std::string& parentKey,
                                          const std::string& itemName) {
    const std::string folderKey =
        AddNode(parentKey, store::GetViewTabCaption(store::Kind_LogicalName), "LogicalNames->",
                "Close", false)
            .Key();
    const auto names = logicalNamesOf_.find(win::LowerAscii(itemName));
    if (names == logicalNamesOf_.end())
        return;
    for (const std::string& name : names->second)
        AddNode(folderKey, name, "LogicalName->" + name, "LogicalName", false);
}

void IviConfigView::IndexLogicalNames() {
    logicalNamesOf_.clear();
    if (const store::SectionPtr names = store_->FindSection("IviLogicalNames")) {
        for (const store::KeyPtr& key : names->Keys())
            logicalNamesOf_[win::LowerAscii(key->Value())].push_back(key->Name());
    }
}

void IviConfigView::AddVisaResourceNodes() {
    const auto& visa = store_->VisaConfig();
    if (!visa)
        return;
    const store::ResourceCollection resources = visa->Resources();
    for (std::int32_t i = 1; i <= resources.Count(); ++i) {
        const std::string name = resources.Item(i).StrItem;
        const std::string resourceKey =
            AddNode(kRootKey, name, "Visa->" + name, "Visa", false).Key();
        store::Referer referer;
        referer.WhoReferToMe(store_->Sections(), name, "ResourceDesc");
        for (std::int32_t r = 1; r <= referer.Referers().Count(); ++r)
            AddHardwareNode(resourceKey, *referer.Referers().Item(r));
    }
}

void IviConfigView::AddVisaNode(const std::string& parentKey, const store::Section& hardware) {
    const auto& visa = store_->VisaConfig();
    if (!visa || displayMode_ == store::Kind_Visa)
        return;
    std::string resource;
    for (const store::KeyPtr& key : hardware.Keys()) {
        if (key->Name() == "ResourceDesc")
            resource = key->Value();
    }
    const auto [known, asked] = visaFields_.try_emplace(resource, false);
    if (asked) {
        store::Section fields;
        visa->GetVisaResource(resource, fields);
        known->second = fields.Keys().Count() > 0;
    }
    if (known->second)
        AddNode(parentKey, resource, "Visa->" + resource, "Visa", false);
}

// The driver, default-setup, hardware and class trees turn the instrument tree inside out:
// the items of one kind, each with the instruments that name it below.

void IviConfigView::AddDriverNodes() {
    for (const store::SectionPtr& section : store_->Sections()) {
        if (IsKind(*section, "DRIVER"))
            AddDriverNode(kRootKey, *section);
    }
}

void IviConfigView::AddDefaultSetupNodes() {
    for (const store::SectionPtr& section : store_->Sections()) {
        if (IsKind(*section, "DEFAULTSETUP"))
            AddDefaultSetupNode(kRootKey, *section);
    }
}

void IviConfigView::AddHardwareNodes() {
    for (const store::SectionPtr& section : store_->Sections()) {
        if (IsKind(*section, "HARDWARE"))
            AddHardwareNode(kRootKey, *section);
    }
}

void IviConfigView::AddClassNodes() {
    for (const store::SectionPtr& section : store_->Sections()) {
        if (IsKind(*section, "CLASS"))
            AddClassNode(*section);
    }
}

std::string IviConfigView::AddReferredItemNode(const std::string& parentKey,
                                               const store::Section& section,
                                               const std::string& referrerKey) {
    const std::string itemKey = AddNode(parentKey, section.DisplayName(), section.Name(),
                                        section.SectionType(), section.IsExpanded())
                                    .Key();
    store::Referer referer;
    referer.WhoReferToMe(store_->Sections(), section.Name(), referrerKey);
    if (referer.Referers().Count() == 0) {
        AddSubComponent(itemKey, store::Key("VInstr="));
    } else {
        for (std::int32_t i = 1; i <= referer.Referers().Count(); ++i)
            AddInstrumentNode(itemKey, *referer.Referers().Item(i));
    }
    return itemKey;
}

void IviConfigView::AddDriverNode(const std::string& parentKey, const store::Section& section) {
    AddReferredItemNode(parentKey, section, "Driver");
}

void IviConfigView::AddDefaultSetupNode(const std::string& parentKey,
                                        const store::Section& section) {
    AddReferredItemNode(parentKey, section, "DefaultSetup");
}

void IviConfigView::AddHardwareNode(const std::string& parentKey, const store::Section& section) {
    const std::string itemKey = AddReferredItemNode(parentKey, section, "Hardware");
    AddVisaNode(itemKey, section);
}

void IviConfigView::AddClassNode(const store::Section& section) {
    const std::string itemKey = AddNode(kRootKey, section.DisplayName(), section.Name(),
                                        section.SectionType(), section.IsExpanded())
                                    .Key();
    // A driver's Class key holds the class's own name, without its type word.
    store::Referer referer;
    referer.WhoReferToMe(store_->Sections(), section.DisplayName(), "Class");
    for (std::int32_t i = 1; i <= referer.Referers().Count(); ++i)
        AddDriverNode(itemKey, *referer.Referers().Item(i));
}

void IviConfigView::AddLogicalNameNodes() {
    const store::SectionPtr names = store_->FindSection("IviLogicalNames");
    if (!names)
        return;
    for (const store::KeyPtr& key : names->Keys()) {
        if (key->ValueType() == store::ValueType_NoKey)
            continue;
        const std::string tag = "LogicalName->" + key->Name();
        const store::SectionPtr item = store_->FindItem(tag);
        const std::string nameKey =
            AddNode(kRootKey, key->Name(), tag, "LogicalName", item && item->IsExpanded()).Key();
        if (const store::SectionPtr target = store_->FindSection(key->Value())) {
            AddInstrumentNode(nameKey, *target);
        } else {
            AddSubComponent(nameKey, store::Key("VInstr="));
        }
    }
    // Logical-name items without a mapping line follow, as leaves.
    for (const store::SectionPtr& section : store_->Sections()) {
        if (IsKind(*section, "LOGICALNAME") && !HasLogicalNameEntry(section->DisplayName()))
            AddNode(kRootKey, section->DisplayName(), section->Name(), "LogicalName", false);
    }
}

bool IviConfigView::HasLogicalNameEntry(const std::string& name) const {
    const store::SectionPtr names = store_->FindSection("IviLogicalNames");
    if (!names)
        return false;
    for (const store::KeyPtr& key : names->Keys()) {
        if (win::SameText(key->Name(), name))
            return true;
    }
    return false;
}

void IviConfigView::SelectCurrentItem() {
    if (!m_tv)
        return;
    const std::string& current = store_->CurrentItemName();
    std::vector<ui::Node*> candidates;
    for (ui::Node* node : m_tv->Nodes().All()) {
        if (node->Tag().ToString() == current)
            candidates.push_back(node);
    }
    if (candidates.empty())
        return;
    // The node drawn where the item was last selected: its parent's whole path, not a part
    // of it, must match, or an instrument whose name begins another's would take its place.
    const std::string& remembered = store_->CurrentItemParentPath();
    ui::Node* chosen = candidates.front();
    for (ui::Node* node : candidates) {
        if (node->Parent() && win::SameText(node->Parent()->FullPath(), remembered)) {
            chosen = node;
            break;
        }
    }
    m_tv->SelectedItem(chosen);
    chosen->EnsureVisible();
    SyncView();
}

std::string IviConfigView::SelectedParentPath() {
    const ui::Node* selected = m_tv ? m_tv->SelectedItem() : nullptr;
    if (!selected || !selected->Parent())
        return "";
    return selected->Parent()->FullPath();
}

std::string IviConfigView::SelectedParentTag() {
    const ui::Node* selected = m_tv ? m_tv->SelectedItem() : nullptr;
    if (!selected || !selected->Parent())
        throw com::ComError::Runtime(91, "IviConfig");
    return selected->Parent()->Tag().ToString();
}

}  // namespace panel
