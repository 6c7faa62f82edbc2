// The tree's events, the attribute list and SyncView.
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "com/ComError.h"
#include "panel/IviConfigView.h"
#include "store/VisaConfig.h"
#include "store/moduleInstCnfg.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/ListView.h"
#include "ui/TreeView.h"
#include "win/Text.h"

namespace panel {

namespace {

// What an attribute row's tag holds: the key, and for a VISA resource's fields the section
// made to receive them, which the key's Parent names.
class KeyTag : public com::IUnknown {
  public:
    KeyTag(store::KeyPtr key, store::SectionPtr holder)
        : key_(std::move(key)), holder_(std::move(holder)) {}
    const store::KeyPtr& Key() const { return key_; }

  private:
    store::KeyPtr key_;
    store::SectionPtr holder_;
};

com::ComError ListError() {
    return store::ConfigError(store::ErrorOrigin::IviConfig, 5);
}

// The list's columns only grow, to whole twips.
float Whole(float twips) {
    return std::nearbyint(twips);
}

}  // namespace

store::KeyPtr IviConfigView::RowKey(const ui::ListItem& row) {
    if (!row.Tag().IsObject())
        return nullptr;
    const auto tag = row.Tag().ToObjectAs<KeyTag>();
    return tag ? tag->Key() : nullptr;
}

void IviConfigView::m_tv_Collapse(ui::Node& node) {
    if (const store::SectionPtr section = store_->FindItem(node.Tag().ToString()))
        section->IsExpanded(false);
}

void IviConfigView::m_tv_Expand(ui::Node& node) {
    if (drawing_)
        return;
    if (const store::SectionPtr section = store_->FindItem(node.Tag().ToString()))
        section->IsExpanded(true);
}

void IviConfigView::m_tv_NodeClick(ui::Node& node) {
    store_->SetCurrentItem(node.Tag().ToString());
    const std::string current = store_->CurrentItemName();
    std::string typeWord, ownName;
    store::SplitSectionName(current, typeWord, ownName);
    typeWord = win::UpperAscii(typeWord);
    if (typeWord == "DRIVER" || typeWord == "HARDWARE" || typeWord == "DEFAULTSETUP" ||
        typeWord == "VINSTR" || typeWord == "CLASS" || typeWord == "LOGICALNAME") {
        DisplayNode(current);
    } else if (typeWord == "VISA") {
        DisplayVisa(current);
    } else {
        // The view roots and Logical Names folders, and any node of no known kind: rows
        // left from the node clicked before would pass for this one's.
        ClearList();
    }
}

void IviConfigView::SyncView() {
    int selectedRow = 0;
    try {
        if (m_vv && m_vv->SelectedItem())
            selectedRow = m_vv->SelectedItem()->Index();
    } catch (const std::exception&) {
        // Each step runs whatever the one before did.
    }
    try {
        if (!m_tv || !m_tv->SelectedItem())
            throw com::ComError::Runtime(91, "IviConfig");
        m_tv_NodeClick(*m_tv->SelectedItem());
    } catch (const std::exception&) {
        // Dropped: the list stays as the click left it.
    }
    try {
        if (m_vv) {
            auto& rows = m_vv->ListItems();
            m_vv->SelectedItem(selectedRow >= 1 && selectedRow <= rows.Count()
                                   ? &rows.Item(selectedRow)
                                   : nullptr);
        }
    } catch (const std::exception&) {
        // Nothing more to do.
    }
}

void IviConfigView::DisplayNode(const std::string& itemName) {
    try {
        ClearList();
        WidenValueColumn();
        const store::SectionPtr section = store_->FindSection(itemName);
        if (!section)
            return;
        for (const store::KeyPtr& key : section->Keys().Snapshot()) {
            const std::string& name = key->Name();
            // The tree shows these as the item's child nodes.
            if (win::SameText(name, "Driver") || win::SameText(name, "DefaultSetup") ||
                win::SameText(name, "Hardware"))
                continue;
            AddKeyToList(key);
        }
    } catch (const std::exception&) {
        throw ListError();
    }
}

void IviConfigView::DisplayVisa(const std::string& itemName) {
    // Each step runs even when the one before failed; nothing is reported.
    try {
        ClearList();
    } catch (const std::exception&) {
        // The rows below are still added where possible.
    }
    const std::string resource = [&] {
        std::string typeWord, ownName;
        store::SplitSectionName(itemName, typeWord, ownName);
        return ownName;
    }();
    auto fields = std::make_shared<store::Section>();
    try {
        if (const auto& visa = store_->VisaConfig())
            visa->GetVisaResource(resource, *fields);
    } catch (const std::exception&) {
        // No fields: the list stays empty.
    }
    for (const store::KeyPtr& key : fields->Keys().Snapshot()) {
        // The tree shows the name already.
        if (win::SameText(key->Name(), "Name"))
            continue;
        try {
            AddKeyToList(key, fields);
        } catch (const std::exception&) {
            // The next field still gets its row.
        }
    }
}

ui::ListItem* IviConfigView::AddKeyToList(const store::KeyPtr& key,
                                          const store::SectionPtr& holder) {
    if (key->ValueType() == store::ValueType_NoKey)
        return nullptr;
    try {
        if (!m_vv)
            throw ListError();
        ui::ListItem& row = m_vv->ListItems().Add(std::nullopt, "", key->Name());
        row.SubItems(1, key->Value());
        row.Tag(std::make_shared<KeyTag>(key, holder));
        FitListColumns(row);
        return &row;
    } catch (const std::exception&) {
        throw ListError();
    }
}

void IviConfigView::FitListColumns(const ui::ListItem& row) {
    ui::ColumnHeader& nameColumn = m_vv->ColumnHeaders().Item("Name");
    ui::ColumnHeader& valueColumn = m_vv->ColumnHeaders().Item("Value");
    const float nameWidth = Whole(ListTextWidth(row.Text()) + ListPixels(14));
    if (nameColumn.Width() < nameWidth)
        nameColumn.Width(nameWidth);
    const float freeWidth = Whole(m_vv->Width() - nameColumn.Width() - ListPixels(4));
    const float valueWidth = Whole(ListTextWidth(row.SubItems(1)) + ListPixels(14));
    const float width = std::max({valueColumn.Width(), freeWidth, valueWidth});
    if (width != valueColumn.Width())
        valueColumn.Width(width);
}

void IviConfigView::ClearList() {
    if (!m_vv)
        throw ListError();
    m_vv->ListItems().Clear();
}

void IviConfigView::WidenValueColumn() {
    if (!m_vv)
        throw ListError();
    const float nameWidth = m_vv->ColumnHeaders().Item("Name").Width();
    ui::ColumnHeader& valueColumn = m_vv->ColumnHeaders().Item("Value");
    const float freeWidth = Whole(m_vv->Width() - nameWidth - ListPixels(4));
    if (valueColumn.Width() < freeWidth)
        valueColumn.Width(freeWidth);
}

float IviConfigView::ListPixels(float pixels) const {
    return pixels * ui::App().Screen().TwipsPerPixelX();
}

float IviConfigView::ListTextWidth(const std::string& text) const {
    // Measured in the font of the window that holds the list.
    if (const ui::Form* form = m_vv->ParentForm())
        return form->TextWidth(text);
    return ui::App().MeasureText(text, m_vv->Font());
}

}  // namespace panel
