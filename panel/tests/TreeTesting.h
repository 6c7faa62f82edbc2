// Helpers of the tree's tests: the main window on the tree bench (fixtures/tree) with a tab
// for every view, the gestures that reach one node, and a popup as the user sees it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowTesting.h"
#include "panel/frmConfig.h"
#include "panel/frmKeyEdit.h"
#include "store/IviConfig.h"
#include "store/Section.h"
#include "testing/TestMachine.h"
#include "ui/CommandButton.h"
#include "ui/Menu.h"
#include "ui/StatusBar.h"
#include "ui/TabStrip.h"
#include "ui/TextBox.h"
#include "ui/TreeView.h"

namespace tree_testing {

inline std::string TreeFile(const std::string& name) {
    return testing_support::ReadAll(std::string(PANEL_WINDOW_FIXTURES) + "/../tree/" + name);
}

class TreeMachine : public window_testing::WindowMachine {
  public:
    TreeMachine() {
        WriteFile(window_testing::kIviIni, TreeFile("ivi.ini"));
        Setting("UserSettings", "True");
        Setting("ViewAll", "True");
    }
};

// The popup's shown items, depth first, one level of indent a submenu: an item by its name
// (" -" when disabled, " (checked)" when checked; a disabled submenu is not opened), a loaded
// element of a choice array by its caption; separators are left out.
inline void Describe(const ui::Menu& menu, const std::string& indent,
                     std::vector<std::string>& out) {
    for (const auto& item : menu.Items()) {
        if (!item->Visible() || item->IsSeparator())
            continue;
        std::string line = indent + (item->Index() > 0 ? item->Caption() : item->Name());
        if (!item->Enabled())
            line += " -";
        if (item->Checked())
            line += " (checked)";
        out.push_back(line);
        if (item->Enabled())
            Describe(*item, indent + " ", out);
    }
}

struct TreeFixture : window_testing::WindowFixture<TreeMachine> {
    void SetUp() override { Open(); }

    ui::TreeView& Tree() const { return *window->Get<ui::TreeView>("tvTree"); }
    store::IviConfig& Ivi() const { return *window->IviStore(); }

    void ShowView(std::int32_t kind) {
        user.Click(window->Get<ui::TabStrip>("TabStrip1")->Tabs().Item(kind));
    }
    // The first node of the tag (and, when given, below a node of the parent tag).
    ui::Node* FindNode(const std::string& tag, const std::string& parentTag = "") const {
        for (ui::Node* node : Tree().Nodes().All()) {
            if (node->Tag().ToString() != tag)
                continue;
            if (parentTag.empty() ||
                (node->Parent() && node->Parent()->Tag().ToString() == parentTag))
                return node;
        }
        return nullptr;
    }
    ui::Node& NodeOf(const std::string& tag, const std::string& parentTag = "") const {
        ui::Node* node = FindNode(tag, parentTag);
        if (!node)
            throw std::logic_error("no node " + tag + " below " + parentTag);
        node->EnsureVisible();
        return *node;
    }
    // Right-clicks the node in that view, the popup (left unscripted) is dismissed, and
    // its items are read as they were prepared. Answers the popup's name ("(none)" when
    // none opened) and its items.
    std::pair<std::string, std::vector<std::string>> PopupOf(std::int32_t kind,
                                                             const std::string& tag,
                                                             const std::string& parentTag = "") {
        ShowView(kind);
        const std::size_t before = user.Popups().size();
        user.RightClick(NodeOf(tag, parentTag));
        if (user.Popups().size() == before)
            return {"(none)", {}};
        const std::string name = user.Popups().back();
        std::vector<std::string> items;
        Describe(window->GetMenu(name), "", items);
        return {name, items};
    }
    std::string StatusText() const {
        return window->Get<ui::StatusBar>("sbUserFeedback")->Panels().Item("Feedback").Text();
    }
    std::string SelectedTag() const {
        const ui::Node* node = Tree().SelectedItem();
        return node ? node->Tag().ToString() : "(none)";
    }
    std::vector<std::string> Sections() const {
        std::vector<std::string> names;
        for (const auto& section : Ivi().Sections())
            names.push_back(section->Name());
        return names;
    }

    // Editor scripts: confirm with the own name typed (none: as shown), or cancel.
    void Rename(const std::string& ownName) {
        user.OnModal([this, ownName](ui::Form& form) {
            user.Type(*form.Get<ui::TextBox>("txtValue"), ownName);
            user.Click(*form.Get<ui::CommandButton>("cmdSave"));
        });
    }
    void CancelEditor() {
        user.OnModal(
            [this](ui::Form& form) { user.Click(*form.Get<ui::CommandButton>("cmdCancel")); });
    }
};

}  // namespace tree_testing
