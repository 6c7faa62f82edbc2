/*
 * Drives the developer test window through its tree, attribute list and menus, and checks what
 * each click leaves on screen. The fixture's Show creates the window directly, without Open, so
 * the inherited window, model and configurator stay null here. One long test then walks a single
 * window through its views, each step relying on the view the previous one left.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "FormsTesting.h"
#include "ui/ListView.h"
#include "ui/Menu.h"
#include "ui/TreeView.h"
#include "wizforms/formTestInstrConfig.h"

namespace {

struct TestWindow : forms_testing::WizardFixture {
    std::shared_ptr<wizard::formTestInstrConfig> tester;
    void Show() {
        tester = std::make_shared<wizard::formTestInstrConfig>();
        tester->Show();
    }
    ui::TreeView& Tree() const { return *tester->Get<ui::TreeView>("tvConfigItems"); }
    // Keeps the list's order, so comparing the result with a vector checks order as well as
    // content.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (const auto& item : tester->Get<ui::ListView>("lvConfigAttributes")->ListItems())
            rows.push_back(item->Text() + "=" + item->SubItems(1));
        return rows;
    }
    // Counts only nodes with this text, from 0: which = 1 gives the second match. Returns null
    // when there are fewer, which a caller must check before dereferencing.
    ui::Node* NodeOf(const std::string& text, int which = 0) const {
        for (ui::Node* node : Tree().Nodes().All()) {
            if (node->Text() == text && which-- == 0)
                return node;
        }
        return nullptr;
    }
};

TEST_F(TestWindow, ShowsOneViewAtATimeAndTheAttributesOfTheNodeClicked) {
    Show();
    EXPECT_EQ(tester->Caption(), "Instrument Configurator Tester");
    EXPECT_EQ(tester->ViewType(), 2);
    EXPECT_EQ(Tree().Nodes().Item(1).Text(), "Instrument Drivers");
    EXPECT_EQ(Tree().Nodes().Item(1).Key(), "RootNode");
    EXPECT_TRUE(tester->GetMenu("menuViewBy", 2).Checked());
    EXPECT_EQ(tester->GetMenu("menuViewBy", 7).Caption(), "View by &Visa resource");
    user.Click(*NodeOf("Driver->tvok"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Description=Test meter driver",
                                                "ModulePath=tvsim_32.dll", "Prefix=tvok"}));
    user.Click(Tree().Nodes().Item(1));
    EXPECT_TRUE(Rows().empty());

    // The same view again is not rebuilt.
    const auto tree = tester->Tree();
    // Choosing the view already shown must leave the same tree object in place, so the pointer is
    // compared, not the content.
    user.Choose(tester->GetMenu("menuViewBy", 2));
    EXPECT_EQ(tester->Tree(), tree);

    // By instrument: a driver under two instruments stands twice, under two keys.
    user.Choose(tester->GetMenu("menuViewBy", 1));
    EXPECT_FALSE(tester->GetMenu("menuViewBy", 2).Checked());
    EXPECT_TRUE(tester->GetMenu("menuViewBy", 1).Checked());
    EXPECT_EQ(Tree().Nodes().Item(1).Text(), "Virtual Instruments");
    ui::Node* first = NodeOf("Driver->tvok", 0);
    ui::Node* second = NodeOf("Driver->tvok", 1);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->Key(), second->Key());
    // Only the start of the key is fixed: the node's text and a separator. What follows makes the
    // two keys differ.
    EXPECT_EQ(first->Key().substr(0, std::string("Driver->tvok_!@#$%_").size()),
              "Driver->tvok_!@#$%_");
    user.Choose(tester->GetMenu("menuFileExit"));
    EXPECT_FALSE(tester->IsLoaded());
}

}  // namespace
