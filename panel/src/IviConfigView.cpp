// Binding, view switching, the instrument and VISA resource trees with the node builders
// the other views share, the selection after a drawing, and the store's view interface.
#include "panel/IviConfigView.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <limits>
#include <vector>

#include "com/ComError.h"
#include "frmConfigTags.h"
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

// Starts loading what the drawing reads soon: the store's sections and keys lie apart on
// the heap, and reading them one after another waits for each in turn.
void Prefetch(const void* address) {
    __builtin_prefetch(address);
}

// The keys of an instrument that name an item of another kind.
bool IsReferenceKey(std::string_view name) {
    return win::SameText(name, "Driver") || win::SameText(name, "Hardware") ||
           win::SameText(name, "DefaultSetup");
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
    root_ = nullptr;
    try {
        if (displayMode_ == 0) {
            m_tv->Nodes().Clear();
        } else {
            // Before anything is removed: a view type without a caption leaves the tree.
            const std::string rootText = store::GetViewTabCaption(displayMode_);
            m_tv->Nodes().Clear();
            ui::Node& root = m_tv->Nodes().Add(kRootKey, rootText, "Close");
            std::string rootTag = store::GetViewRootKey(displayMode_);
            // The current item's nodes are noted as they are drawn.
            drawnCurrent_ = store_->CurrentItemName();
            currentNodes_.clear();
            if (rootTag == drawnCurrent_)
                currentNodes_.push_back(&root);
            root.Tag(com::Variant(std::move(rootTag)));
            root_ = &root;
            logicalNamesCaption_ = store::GetViewTabCaption(store::Kind_LogicalName);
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
            root_ = nullptr;
            m_tv->SelectedItem(&root);
            root.Expanded(true);
            // The list is emptied only now, so a failed drawing leaves its old rows.
            ClearList();
            WidenValueColumn();
            if (store_->CurrentItemName() == drawnCurrent_) {
                SelectCurrentItem(&currentNodes_);
                return;
            }
        }
        SelectCurrentItem(nullptr);
    } catch (const std::exception&) {
        // Every failure of the drawing, whatever its cause, is reported as one error; the
        // nodes drawn up to it stay.
        throw ViewError(1);
    }
}

std::string_view IviConfigView::NextNodeKey(NodeKey& key) {
    if (nodeCounter_ == std::numeric_limits<std::int32_t>::max())
        throw com::ComError::Runtime(6, "IviConfig");
    // "_" and the counter, at least six digits.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, nodeCounter_).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    const std::size_t width = std::max<std::size_t>(length, 6);
    std::fill(key.begin(), key.begin() + 1 + width - length, '0');
    key[0] = '_';
    std::copy(digits, end, key.begin() + 1 + width - length);
    ++nodeCounter_;
    return {key.data(), 1 + width};
}

ui::Node& IviConfigView::AddNode(ui::Node& parent, std::string_view text, std::string tag,
                                 std::string_view image, bool expanded) {
    NodeKey key;
    ui::Node& node =
        m_tv->Nodes().Add(&parent, ui::Relationship::Child, NextNodeKey(key), text, image);
    if (tag == drawnCurrent_)
        currentNodes_.push_back(&node);
    node.Tag(com::Variant(std::move(tag)));
    // A new node is closed.
    if (!expanded)
        return node;
    // A node is drawn open as its item was left: its expand has nothing to remember.
    drawing_ = true;
    try {
        node.Expanded(expanded);
    } catch (...) {
        drawing_ = false;
        throw;
    }
    drawing_ = false;
    return node;
}

void IviConfigView::AddInstrumentNodes() {
    // What drawing a section reads is fetched ahead in stages, each reading what the one
    // before fetched: the section with its name in the collection, its list of keys, the
    // keys, their lines, and the index slots of the items an instrument names.
    const store::SectionCollection& sections = store_->Sections();
    const auto count = static_cast<std::size_t>(sections.Count());
    const auto at = [&sections](std::size_t i) -> const store::Section& {
        return *sections.begin()[static_cast<std::ptrdiff_t>(i)];
    };
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 8 < count) {
            Prefetch(&at(i + 8));
            Prefetch(&sections.KeyAt(static_cast<std::int32_t>(i + 9)));
        }
        if (i + 6 < count) {
            const store::KeyCollection& keys = at(i + 6).Keys();
            for (std::ptrdiff_t k = 0; k < keys.end() - keys.begin(); k += 4)
                Prefetch(&keys.begin()[k]);
        }
        if (i + 4 < count) {
            for (const store::KeyPtr& key : at(i + 4).Keys())
                Prefetch(key.get());
        }
        if (i + 2 < count) {
            for (const store::KeyPtr& key : at(i + 2).Keys())
                Prefetch(key->RawView().data());
            Prefetch(sections.KeyAt(static_cast<std::int32_t>(i + 3)).data());
        }
        if (i + 1 < count && IsKind(at(i + 1), "VINSTR")) {
            for (const store::KeyPtr& key : at(i + 1).Keys()) {
                if (IsReferenceKey(key->NameView()))
                    sections.Prefetch(key->ValueView());
            }
        }
        if (IsKind(at(i), "VINSTR"))
            AddInstrumentNode(*root_, at(i));
    }
}

void IviConfigView::AddInstrumentNode(ui::Node& parent, const store::Section& section) {
    // The keys are read below, once the item's node is made.
    for (const store::KeyPtr& key : section.Keys())
        Prefetch(key.get());
    ui::Node& item = AddNode(parent, section.DisplayName(), section.Name(), section.SectionType(),
                             section.IsExpanded());
    for (const store::KeyPtr& key : section.Keys()) {
        // A view of the name: most keys are passed over, and their names need no string.
        const std::string_view name = key->NameView();
        if (win::SameText(name, "Driver")) {
            if (displayMode_ != store::Kind_Driver && displayMode_ != store::Kind_Class)
                AddSubComponent(item, *key);
        } else if (win::SameText(name, "Hardware")) {
            if (displayMode_ != store::Kind_Hardware && displayMode_ != store::Kind_Visa) {
                store::SectionPtr hardware;
                ui::Node& reference = AddSubComponent(item, *key, &hardware);
                if (hardware)
                    AddVisaNode(reference, *hardware);
            }
        } else if (win::SameText(name, "DefaultSetup")) {
            if (displayMode_ != store::Kind_DefaultSetup)
                AddSubComponent(item, *key);
        }
    }
    if (displayMode_ != store::Kind_LogicalName)
        AddLogicalNameAsChild(item, section.Name());
}

ui::Node& IviConfigView::AddSubComponent(ui::Node& parent, const store::Key& key,
                                         store::SectionPtr* named) {
    const std::string_view name = key.NameView();
    const std::string_view value = key.ValueView();
    if (value.empty()) {
        // No section has an empty name.
        std::string tag(name);
        tag.append("->Attach ").append(name).append(" here");
        return AddNode(parent, "", std::move(tag), name, false);
    }
    store::SectionPtr item = store_->FindItem(value);
    ui::Node& node =
        AddNode(parent, OwnNameView(value), std::string(value), name, item && item->IsExpanded());
    if (named)
        *named = std::move(item);
    return node;
}

void IviConfigView::AddLogicalNameAsChild(ui::Node& parent, const std::string& itemName) {
    ui::Node& folder = AddNode(parent, logicalNamesCaption_, "LogicalNames->", "Close", false);
    const auto names = logicalNamesOf_.find(std::string_view(itemName));
    if (names == logicalNamesOf_.end())
        return;
    for (const std::string& name : names->second)
        AddNode(folder, name, "LogicalName->" + name, "LogicalName", false);
}

void IviConfigView::IndexLogicalNames() {
    logicalNamesOf_.clear();
    if (const store::SectionPtr names = store_->FindSection("IviLogicalNames")) {
        for (const store::KeyPtr& key : names->Keys())
            logicalNamesOf_[key->Value()].push_back(key->Name());
    }
}

bool IviConfigView::HasVisaFields(const store::VisaConfig& visa, std::string_view resource) {
    auto known = visaFields_.find(resource);
    if (known == visaFields_.end()) {
        store::Section fields;
        const std::string name(resource);
        visa.GetVisaResource(name, fields);
        known = visaFields_.emplace(name, fields.Keys().Count() > 0).first;
    }
    return known->second;
}

void IviConfigView::AddVisaResourceNodes() {
    const auto& visa = store_->VisaConfig();
    if (!visa)
        return;
    const store::ResourceCollection resources = visa->Resources();
    for (std::int32_t i = 1; i <= resources.Count(); ++i) {
        const std::string name = resources.Item(i).StrItem;
        ui::Node& resource = AddNode(*root_, name, "Visa->" + name, "Visa", false);
        store::Referer referer;
        referer.WhoReferToMe(store_->Sections(), name, "ResourceDesc");
        for (std::int32_t r = 1; r <= referer.Referers().Count(); ++r)
            AddHardwareNode(resource, *referer.Referers().Item(r));
    }
}

void IviConfigView::AddVisaNode(ui::Node& parent, const store::Section& hardware) {
    const auto& visa = store_->VisaConfig();
    if (!visa || displayMode_ == store::Kind_Visa)
        return;
    std::string_view resource;
    for (const store::KeyPtr& key : hardware.Keys()) {
        if (key->NameView() == "ResourceDesc")
            resource = key->ValueView();
    }
    if (HasVisaFields(*visa, resource)) {
        std::string tag = "Visa->";
        tag.append(resource);
        AddNode(parent, resource, std::move(tag), "Visa", false);
    }
}

// The driver, default-setup, hardware and class trees turn the instrument tree inside out:
// the items of one kind, each with the instruments that name it below.

void IviConfigView::AddDriverNodes() {
    for (const store::SectionPtr& section : store_->Sections()) {
        if (IsKind(*section, "DRIVER"))
            AddDriverNode(*root_, *section);
    }
}

void IviConfigView::AddDefaultSetupNodes() {
    for (const store::SectionPtr& section : store_->Sections()) {
        if (IsKind(*section, "DEFAULTSETUP"))
            AddDefaultSetupNode(*root_, *section);
    }
}

void IviConfigView::AddHardwareNodes() {
    for (const store::SectionPtr& section : store_->Sections()) {
        if (IsKind(*section, "HARDWARE"))
            AddHardwareNode(*root_, *section);
    }
}

void IviConfigView::AddClassNodes() {
    for (const store::SectionPtr& section : store_->Sections()) {
        if (IsKind(*section, "CLASS"))
            AddClassNode(*section);
    }
}

ui::Node& IviConfigView::AddReferredItemNode(ui::Node& parent, const store::Section& section,
                                             const std::string& referrerKey) {
    ui::Node& item = AddNode(parent, section.DisplayName(), section.Name(), section.SectionType(),
                             section.IsExpanded());
    store::Referer referer;
    referer.WhoReferToMe(store_->Sections(), section.Name(), referrerKey);
    if (referer.Referers().Count() == 0) {
        AddSubComponent(item, store::Key("VInstr="));
    } else {
        for (std::int32_t i = 1; i <= referer.Referers().Count(); ++i)
            AddInstrumentNode(item, *referer.Referers().Item(i));
    }
    return item;
}

void IviConfigView::AddDriverNode(ui::Node& parent, const store::Section& section) {
    AddReferredItemNode(parent, section, "Driver");
}

void IviConfigView::AddDefaultSetupNode(ui::Node& parent, const store::Section& section) {
    AddReferredItemNode(parent, section, "DefaultSetup");
}

void IviConfigView::AddHardwareNode(ui::Node& parent, const store::Section& section) {
    AddVisaNode(AddReferredItemNode(parent, section, "Hardware"), section);
}

void IviConfigView::AddClassNode(const store::Section& section) {
    ui::Node& item = AddNode(*root_, section.DisplayName(), section.Name(), section.SectionType(),
                             section.IsExpanded());
    // A driver's Class key holds the class's own name, without its type word.
    store::Referer referer;
    referer.WhoReferToMe(store_->Sections(), section.DisplayName(), "Class");
    for (std::int32_t i = 1; i <= referer.Referers().Count(); ++i)
        AddDriverNode(item, *referer.Referers().Item(i));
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
        ui::Node& name =
            AddNode(*root_, key->Name(), tag, "LogicalName", item && item->IsExpanded());
        if (const store::SectionPtr target = store_->FindSection(key->Value())) {
            AddInstrumentNode(name, *target);
        } else {
            AddSubComponent(name, store::Key("VInstr="));
        }
    }
    // Logical-name items without a mapping line follow, as leaves.
    for (const store::SectionPtr& section : store_->Sections()) {
        if (IsKind(*section, "LOGICALNAME") && !HasLogicalNameEntry(section->DisplayName()))
            AddNode(*root_, section->DisplayName(), section->Name(), "LogicalName", false);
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

void IviConfigView::SelectCurrentItem(const std::vector<ui::Node*>* drawn) {
    if (!m_tv)
        return;
    std::vector<ui::Node*> found;
    if (!drawn) {
        const std::string& current = store_->CurrentItemName();
        for (ui::Node* node : m_tv->Nodes().All()) {
            if (node->Tag().ToString() == current)
                found.push_back(node);
        }
    }
    const std::vector<ui::Node*>& candidates = drawn ? *drawn : found;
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
