// The IVI view: draws the IVI store, one view type at a time, into the main window's tree
// and attribute list, and answers the tree's expand, collapse and click events. It changes
// no configuration data; it writes only the store's current item (on a click) and each
// section's remembered expanded state.
//
// Hold it in a std::shared_ptr: binding a tree registers it with the store as the store's
// IConfigView, and the store keeps only a weak link to it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/IConfigView.h"
#include "store/IviConfig.h"
#include "store/Key.h"
#include "store/Section.h"
#include "win/Text.h"

namespace ui {
class ListItem;
class ListView;
class Node;
class TreeView;
}  // namespace ui

namespace panel {

class IviConfigView : public store::IConfigView,
                      public std::enable_shared_from_this<IviConfigView> {
  public:
    explicit IviConfigView(std::shared_ptr<store::IviConfig> store);
    // Lets go of both controls' events; the store's weak link to the view expires with it.
    ~IviConfigView() override;
    IviConfigView(const IviConfigView&) = delete;
    IviConfigView& operator=(const IviConfigView&) = delete;

    // Binds the tree (hot tracking on) and registers the view with the store; null unbinds
    // and unregisters. Draws nothing: the first DisplayMode does.
    void DisplayView(const std::shared_ptr<ui::TreeView>& tree);
    // Binds the attribute list: report view with the columns "Name" and "Value", whole-row
    // selection, selection kept without the focus, no label editing, hot tracking.
    void ValueView(const std::shared_ptr<ui::ListView>& list);

    // The view type drawn (1 to 7; 0 none). Setting it, also to the value it has, stores
    // it and redraws (ChangeView); a failed redraw raises and keeps the new value.
    std::int32_t DisplayMode() const { return displayMode_; }
    void DisplayMode(std::int32_t viewType);

    // Draws the tree for DisplayMode anew and selects the current item's node. Without a
    // tree raises 0x80040205; any other failure raises 0x80040201 (source "IviConfig"),
    // keeping the nodes drawn so far.
    void ChangeView();
    // Lists the selected node's attributes again, as its click does, and selects the row
    // of the index selected before. Reports nothing.
    void SyncView();

    // store::IConfigView
    std::string SelectedParentPath() override;
    // Raises 91 without a selected node or when it is a root.
    std::string SelectedParentTag() override;
    // Lists the item's attributes, one row per key but the reference keys; raises
    // 0x80040205 (source "IviConfig") on failure, keeping the rows added so far.
    void DisplayNode(const std::string& itemName) override;

    // The Key an attribute row stands for (the row's tag); null for a row of another kind.
    static store::KeyPtr RowKey(const ui::ListItem& row);

  private:
    // View builders: each adds the items of one view type under the root.
    void AddInstrumentNodes();
    void AddDriverNodes();
    void AddLogicalNameNodes();
    void AddHardwareNodes();
    void AddDefaultSetupNodes();
    void AddClassNodes();
    void AddVisaResourceNodes();

    // Node builders: each adds under the parent node.
    void AddInstrumentNode(ui::Node& parent, const store::Section& section);
    // The node of a reference key; named, when given, gets the section the key names.
    ui::Node& AddSubComponent(ui::Node& parent, const store::Key& key,
                              store::SectionPtr* named = nullptr);
    void AddLogicalNameAsChild(ui::Node& parent, const std::string& itemName);
    void AddVisaNode(ui::Node& parent, const store::Section& hardware);
    void AddDriverNode(ui::Node& parent, const store::Section& section);
    void AddDefaultSetupNode(ui::Node& parent, const store::Section& section);
    void AddHardwareNode(ui::Node& parent, const store::Section& section);
    void AddClassNode(const store::Section& section);
    // The item node of a section and, under it, the instruments whose key of that name
    // names it, or the referrer placeholder when none does.
    ui::Node& AddReferredItemNode(ui::Node& parent, const store::Section& section,
                                  const std::string& referrerKey);
    bool HasLogicalNameEntry(const std::string& name) const;
    void IndexLogicalNames();
    bool HasVisaFields(const store::VisaConfig& visa, std::string_view resource);

    ui::Node& AddNode(ui::Node& parent, std::string_view text, std::string tag,
                      std::string_view image, bool expanded);
    // The next node's key, written into the buffer.
    using NodeKey = std::array<char, 16>;
    std::string_view NextNodeKey(NodeKey& key);
    // Selects the current item's node among the nodes drawn for it (all nodes whose tag
    // is its name, in creation order), or among all nodes when none are given.
    void SelectCurrentItem(const std::vector<ui::Node*>* drawn);

    void m_tv_Collapse(ui::Node& node);
    void m_tv_Expand(ui::Node& node);
    void m_tv_NodeClick(ui::Node& node);
    void DisplayVisa(const std::string& itemName);
    // holder: the section that received a VISA resource's fields, kept with the row.
    ui::ListItem* AddKeyToList(const store::KeyPtr& key, const store::SectionPtr& holder = nullptr);
    void FitListColumns(const ui::ListItem& row);
    void ClearList();
    void WidenValueColumn();
    float ListPixels(float pixels) const;
    float ListTextWidth(const std::string& text) const;

    std::shared_ptr<store::IviConfig> store_;
    std::shared_ptr<ui::TreeView> m_tv;
    std::shared_ptr<ui::ListView> m_vv;
    std::int32_t displayMode_ = 0;
    std::int32_t nodeCounter_ = 0;
    // For one drawing: the logical names of IviLogicalNames by the item they name (folded),
    // in the section's order, so that each instrument's folder need not walk the section.
    std::unordered_map<std::string, std::vector<std::string>, win::TextHash, win::TextEqual>
        logicalNamesOf_;
    // For one drawing: the caption of the instruments' Logical Names folders.
    std::string logicalNamesCaption_;
    // For one drawing: the current item's name as it began, and the nodes drawn for it.
    std::string drawnCurrent_;
    std::vector<ui::Node*> currentNodes_;
    // For one drawing: whether the VISA store has fields for a resource, asked once a name
    // (as written; the case-blind hash serves exact equality too).
    std::unordered_map<std::string, bool, win::TextHash, std::equal_to<>> visaFields_;
    // For one drawing: the view's root node.
    ui::Node* root_ = nullptr;
    // Set while a node being drawn takes its expanded state.
    bool drawing_ = false;
    int expandHandler_ = 0;
    int collapseHandler_ = 0;
    int clickHandler_ = 0;
};

}  // namespace panel
