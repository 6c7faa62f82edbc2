#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "WindowTesting.h"
#include "help/ChmFile.h"
#include "store/IviConfig.h"
#include "store/Key.h"
#include "store/Section.h"
#include "store/SectionCollection.h"
#include "store/VisaConfig.h"
#include "ui/ListView.h"
#include "ui/Node.h"
#include "ui/TreeView.h"

namespace {

using window_testing::WindowMachine;

// Every help context the panel sets, gathered from the window as the user meets it: the
// menus' numbers, each tab, each node of each view and the attribute list beside it, the
// contexts of every item and attribute the stores typed, and the panel's message boxes.
TEST(HelpFileMap, EveryContextThePanelSetsHasATopic) {
    testing_support::UiDriver user;
    WindowMachine machine;
    WindowMachine::Setting("UserSettings", "True");
    WindowMachine::Setting("ViewAll", "True");
    auto window = std::make_shared<panel::frmConfig>();
    window->Show();

    // The numbers of the panel's messages (the close prompt, saving, the edit lock, the
    // attribute list, renaming, and 1 for the rest).
    std::set<std::int32_t> contexts = {1, 10, 1001, 1003, 1004, 1005};
    std::function<void(const ui::Menu&)> menu = [&](const ui::Menu& item) {
        contexts.insert(item.HelpContextID());
        for (const auto& child : item.Items())
            menu(*child);
    };
    for (const auto& item : window->Menus())
        menu(*item);

    auto tree = window->Get<ui::TreeView>("tvTree");
    auto list = window->Get<ui::ListView>("lvAttributes");
    for (const auto& tab : window->Get<ui::TabStrip>("TabStrip1")->Tabs()) {
        user.Click(*tab);
        contexts.insert(window->CurrentHelpContext());
        for (ui::Node* node : tree->Nodes().All()) {
            node->EnsureVisible();
            user.Click(*node);
            contexts.insert(window->CurrentHelpContext());
            for (const auto& row : list->ListItems()) {
                user.Click(*row);
                contexts.insert(window->CurrentHelpContext());
            }
            user.MouseDown(*list, ui::MouseButton::Left, 0, list->Height() - 15);
            user.MouseUp(*list, ui::MouseButton::Left, 0, list->Height() - 15);
            contexts.insert(window->CurrentHelpContext());
        }
    }
    const auto typed = [&](const store::SectionCollection& sections) {
        for (const auto& section : sections) {
            contexts.insert(section->context());
            for (const auto& key : section->Keys())
                contexts.insert(key->context());
        }
    };
    typed(window->IviStore()->Sections());
    typed(window->VisaStore()->VisaSections());
    contexts.erase(0);

    auto chm = help::ChmFile::Open(PANEL_HELP_FILE);
    ASSERT_TRUE(chm);
    // The views, their items and their attributes were all met.
    EXPECT_GT(contexts.size(), 40u);
    for (std::int32_t context : contexts) {
        auto topic = chm->TopicOfContext(static_cast<std::uint32_t>(context));
        ASSERT_TRUE(topic) << "no topic for help context " << context;
        EXPECT_TRUE(chm->HasTopic(*topic)) << context;
    }
    // The start topic is the file's default topic; contents and index name only topics
    // of the file.
    EXPECT_EQ(chm->TopicOfContext(1).value_or(""), chm->DefaultTopic());
    for (const auto* sitemap : {&chm->Contents(), &chm->Index()}) {
        for (const help::SitemapEntry& entry : *sitemap) {
            if (!entry.local.empty()) {
                EXPECT_TRUE(chm->HasTopic(entry.local)) << entry.name;
            }
        }
    }
    EXPECT_GT(chm->Index().size(), chm->ContextMap().size());
}

}  // namespace
