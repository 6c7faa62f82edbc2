// Helpers of the attribute list's tests: the main window on its fixture configuration with
// a tab for every view and two installed drivers, and the gestures that reach one item's
// attribute rows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewTesting.h"
#include "WindowTesting.h"
#include "panel/IviConfigView.h"
#include "panel/frmConfig.h"
#include "panel/frmKeyEdit.h"
#include "store/IviConfig.h"
#include "store/Section.h"
#include "ui/ComboBox.h"
#include "ui/CommandButton.h"
#include "ui/ListView.h"
#include "ui/TabStrip.h"
#include "ui/TextBox.h"
#include "ui/TreeView.h"

namespace attribute_testing {

class AttributeMachine : public window_testing::WindowMachine {
  public:
    AttributeMachine() {
        Setting("UserSettings", "True");
        Setting("ViewAll", "True");
        view_testing::ViewBench::InstallDriver("tvscope", "1.5");
        view_testing::ViewBench::InstallDriver("tvdmm", "2.0");
    }
};

struct AttributeFixture : window_testing::WindowFixture<AttributeMachine> {
    void SetUp() override { Open(); }

    ui::TreeView& Tree() const { return *window->Get<ui::TreeView>("tvTree"); }
    ui::ListView& List() const { return *window->Get<ui::ListView>("lvAttributes"); }
    store::IviConfig& Ivi() const { return *window->IviStore(); }

    // Shows the view of that kind and clicks the first node carrying the tag.
    void Select(std::int32_t kind, const std::string& tag) {
        user.Click(window->Get<ui::TabStrip>("TabStrip1")->Tabs().Item(kind));
        for (ui::Node* node : Tree().Nodes().All()) {
            if (node->Tag().ToString() == tag) {
                node->EnsureVisible();
                user.Click(*node);
                return;
            }
        }
        ADD_FAILURE() << "no node " << tag;
    }

    ui::ListItem& Row(const std::string& name) const {
        auto& rows = List().ListItems();
        for (int i = 1; i <= rows.Count(); ++i) {
            if (rows.Item(i).Text() == name)
                return rows.Item(i);
        }
        ADD_FAILURE() << "no row " << name;
        throw std::logic_error("no row " + name);
    }
    bool HasRow(const std::string& name) const {
        auto& rows = List().ListItems();
        for (int i = 1; i <= rows.Count(); ++i) {
            if (rows.Item(i).Text() == name)
                return true;
        }
        return false;
    }
    std::string RowValue(const std::string& name) const { return Row(name).SubItems(1); }

    store::KeyPtr KeyOf(const std::string& item, const std::string& name) const {
        const store::SectionPtr section = Ivi().FindItem(item);
        return section ? section->Keys().Find(name) : nullptr;
    }

    // Gives the item's key a value as if it had been read so, and lists the item again.
    void Preset(const std::string& item, const std::string& name, const std::string& value) {
        const store::KeyPtr key = KeyOf(item, name);
        ASSERT_NE(key, nullptr);
        key->Value(value);
        key->IsDirty(false);
        window->ConfigView()->SyncView();
    }

    // The editor as the modal script sees it.
    static panel::frmKeyEdit& Editor(ui::Form& form) {
        return dynamic_cast<panel::frmKeyEdit&>(form);
    }
    void Ok(ui::Form& form) { user.Click(*form.Get<ui::CommandButton>("cmdSave")); }
    void Cancel(ui::Form& form) { user.Click(*form.Get<ui::CommandButton>("cmdCancel")); }
};

inline std::vector<std::string> Entries(const ui::ComboBox& combo) {
    std::vector<std::string> entries;
    for (int i = 0; i < combo.ListCount(); ++i)
        entries.push_back(combo.List(i));
    return entries;
}

}  // namespace attribute_testing
