/*
 * Checks the main window around its data: tabs and view menu, the tree that follows the selected
 * tab, caption, passports menu, status bar and layout. Tabs, menuViewBy items, display modes and
 * help contexts share one numbering from 1 to 7, which lets a single number link them in the
 * checks. Settings, passports and files are prepared before the window is shown, because its start
 * builds tabs and menus from them; later changes are made through the user driver or the window's
 * own methods.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "WindowTesting.h"
#include "com/ComError.h"
#include "panel/IviConfigView.h"
#include "panel/frmConfig.h"
#include "store/IviConfig.h"
#include "store/Passports.h"
#include "ui/Frame.h"
#include "ui/StatusBar.h"
#include "ui/TabStrip.h"
#include "ui/TreeView.h"

namespace {

using window_testing::SelectedTab;
using window_testing::TabKeys;
using window_testing::WindowMachine;

using ShellTest = window_testing::WindowFixture<>;

// VInstr gets a tab unless its setting says "False", so it also appears in rows that do not store
// it. On a first start without the IVI file the Visa tab comes up instead, provided there is a
// VISA store. A stored SelectedView without a tab gives way to the first tab.
TEST(Shell, TabsAndViewByItemsFollowTheSettingsAndTheVisaStore) {
    // The order matters: a view's place in this list, counted from 1, is its kind, so VInstr is 1
    // and Visa is 7.
    const std::vector<std::string> every = {"VInstr",       "Driver", "LogicalName", "Hardware",
                                            "DefaultSetup", "Class",  "Visa"};
    const struct {
        const char* name;
        bool visa;
        bool ivi;
        // Stored before the start; none: a first start.
        std::optional<std::map<std::string, std::string>> settings;
        std::vector<std::string> tabs;
        std::string selected;
        // Enabled state of menuViewBy 1 to 7.
        std::string enabled;
    } rows[] = {
        {"first start", true, true, std::nullopt, {"VInstr"}, "VInstr", "1111111"},
        {"first start, no IVI file", true, false, std::nullopt, {"Visa"}, "Visa", "1111111"},
        {"first start, no files", false, false, std::nullopt, {"VInstr"}, "VInstr", "1111110"},
        {"checked views",
         true,
         true,
         std::map<std::string, std::string>{{"VInstr", "False"},
                                            {"Driver", "True"},
                                            {"Hardware", "True"},
                                            {"Visa", "True"},
                                            {"SelectedView", "Hardware"}},
         {"Driver", "Hardware", "Visa"},
         "Hardware",
         "1111111"},
        {"selected view without a tab",
         true,
         true,
         std::map<std::string, std::string>{{"Class", "True"}, {"SelectedView", "Driver"}},
         {"VInstr", "Class"},
         "VInstr",
         "1111111"},
        {"all", true, true, std::map<std::string, std::string>{{"ViewAll", "True"}}, every,
         "VInstr", "0000000"},
        {"all, no VISA store",
         false,
         true,
         std::map<std::string, std::string>{{"ViewAll", "True"}},
         {"VInstr", "Driver", "LogicalName", "Hardware", "DefaultSetup", "Class"},
         "VInstr",
         "0000000"},
        {"VISA checked, no VISA store",
         false,
         true,
         std::map<std::string, std::string>{{"Visa", "True"}, {"SelectedView", "Visa"}},
         {"VInstr"},
         "VInstr",
         "1111110"},
    };
    for (const auto& r : rows) {
        testing_support::UiDriver user;
        WindowMachine machine(r.visa);
        if (!r.ivi)
            std::filesystem::remove(machine.Root() / window_testing::kIviIni);
        // Without settings UserSettings is not written, and that makes the row a first start.
        if (r.settings) {
            WindowMachine::Setting("UserSettings", "True");
            for (const auto& [key, value] : *r.settings)
                WindowMachine::Setting(key, value);
        }
        auto window = std::make_shared<panel::frmConfig>();
        window->Show();
        EXPECT_EQ(TabKeys(*window), r.tabs) << r.name;
        EXPECT_EQ(SelectedTab(*window), r.selected) << r.name;
        std::string enabled;
        // One digit for each kind in order: "1111110" means that the seventh item, Visa, is
        // disabled. With ViewAll on, all seven are disabled.
        for (int kind = 1; kind <= 7; ++kind)
            enabled += window->GetMenu("menuViewBy", kind).Enabled() ? '1' : '0';
        EXPECT_EQ(enabled, r.enabled) << r.name;
        // The selected tab's view is the one drawn.
        EXPECT_EQ(window->ConfigView()->DisplayMode(), window->CurrentDisplayMode()) << r.name;
        EXPECT_TRUE(user.MessageBoxes().empty()) << r.name;
    }
}

TEST_F(ShellTest, ClickingATabDrawsItsViewAndSetsTheHelpContext) {
    WindowMachine::Setting("UserSettings", "True");
    WindowMachine::Setting("ViewAll", "True");
    Open();
    EXPECT_EQ(window->CurrentHelpContext(), 1);
    auto tabs = window->Get<ui::TabStrip>("TabStrip1");
    auto tree = window->Get<ui::TreeView>("tvTree");
    // Counting down makes the first click a real change, since the window starts on kind 1, and it
    // leaves that first view drawn for the folder check after the loop.
    for (int kind = 7; kind >= 1; --kind) {
        user.Click(tabs->Tabs().Item(kind));
        EXPECT_EQ(window->CurrentDisplayMode(), kind);
        EXPECT_EQ(window->ConfigView()->DisplayMode(), kind);
        ASSERT_FALSE(tree->Nodes().Roots().empty());
        EXPECT_EQ(tree->Nodes().Roots()[0]->Text(), tabs->Tabs().Item(kind).Caption());
        // Before any click the context is 1; a click sets it to 2000 plus the kind, so Visa gives
        // 2007 and VInstr 2001.
        EXPECT_EQ(window->CurrentHelpContext(), 2000 + kind);
    }
    // The expanded root shows an open folder.
    EXPECT_EQ(tree->Nodes().Roots()[0]->Image(), "Open");
    // The root was open after drawing, so one toggle collapses it and the image must follow.
    user.Toggle(*tree->Nodes().Roots()[0]);
    EXPECT_EQ(tree->Nodes().Roots()[0]->Image(), "Close");
}

TEST_F(ShellTest, SwitchingViewsOffAndOn) {
    WindowMachine::Setting("UserSettings", "True");
    WindowMachine::Setting("Hardware", "True");
    WindowMachine::Setting("SelectedView", "Hardware");
    Open();
    // Hardware is kind 4. It must be the view on show here, or switching it off would not test the
    // move to another view.
    ASSERT_EQ(window->ConfigView()->DisplayMode(), 4);

    // The view shown goes: the first one left is shown.
    user.Choose(MenuItem("menuViewBy", 4));
    EXPECT_FALSE(MenuItem("menuViewBy", 4).Checked());
    EXPECT_EQ(TabKeys(*window), (std::vector<std::string>{"VInstr"}));
    EXPECT_EQ(window->ConfigView()->DisplayMode(), 1);

    // The last tab stays.
    user.Choose(MenuItem("menuViewBy", 1));
    // The item is checked again, or still, after the choice: with one tab left the request to
    // remove it is refused.
    EXPECT_TRUE(MenuItem("menuViewBy", 1).Checked());
    EXPECT_EQ(TabKeys(*window), (std::vector<std::string>{"VInstr"}));

    // A view switched on gets its tab; the view shown stays.
    user.Choose(MenuItem("menuViewBy", 7));
    EXPECT_EQ(TabKeys(*window), (std::vector<std::string>{"VInstr", "Visa"}));
    // Visa is added behind VInstr without being selected, so switching a view on does not move the
    // user away from the current one.
    EXPECT_EQ(SelectedTab(*window), "VInstr");
    EXPECT_TRUE(user.MessageBoxes().empty());
}

TEST_F(ShellTest, CaptionForms) {
    Open();
    EXPECT_EQ(window->Caption(), "Tolvaner Configuration Panel");
    // Another file adds its path to the title, the second row's path gives the plain title, and an
    // empty name is shown as "[.ini]".
    const struct {
        std::string file;
        std::string caption;
    } rows[] = {
        {"C:\\bench\\other.ini", "Tolvaner Configuration Panel - C:\\bench\\other.ini"},
        {"c:\\vxipnp\\WINNT\\niivi\\IVI.INI", "Tolvaner Configuration Panel"},
        {"", "Tolvaner Configuration Panel - [.ini]"},
    };
    for (const auto& r : rows) {
        try {
            window->IviStore()->IniFile(r.file);
        } catch (const com::ComError&) {
            // A file that cannot be read still becomes the store's file.
        }
        // The store was given its file directly and not through the window's menus, so the caption
        // is refreshed by an explicit call.
        window->UpdateCaption();
        EXPECT_EQ(window->Caption(), r.caption) << r.file;
    }
}

TEST(Shell, PassportsMenu) {
    for (int count : {0, 1, 3}) {
        testing_support::UiDriver user;
        WindowMachine machine(true, count);
        auto window = std::make_shared<panel::frmConfig>();
        window->Show();
        EXPECT_EQ(window->GetMenu("menuPassports").Enabled(), count > 0) << count;
        const auto items = window->MenuArray("menuPassportList");
        // The menu array keeps one item even without passports, hence max(0, 1) = 1; the parent
        // menu is disabled in that case.
        ASSERT_EQ(static_cast<int>(items.size()), std::max(count, 1)) << count;
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i + 1);
            // The caption contains a literal ampersand. Mnemonics have to be off, or a menu would
            // treat it as an access-key mark instead of showing it.
            EXPECT_EQ(items[i]->Caption(), "Passport & " + n);
            EXPECT_FALSE(items[i]->UseMnemonic());
            // The test passports with odd numbers start enabled: of three, the first and third are
            // checked and the second is not.
            EXPECT_EQ(items[i]->Checked(), (i + 1) % 2 == 1) << n;
            EXPECT_EQ(items[i]->Tag(), "Passport" + n);
        }
        if (count == 0)
            continue;
        // A toggle reaches the passport and marks the list changed.
        EXPECT_FALSE(window->PassportList()->IsDirty());
        // Passport 1 starts checked, so choosing it switches it off. The item's tag and the list's
        // key are the same text, "Passport1".
        user.Choose(*items[0]);
        EXPECT_FALSE(items[0]->Checked());
        EXPECT_FALSE(window->PassportList()->Item(com::Variant("Passport1"))->Enabled());
        EXPECT_TRUE(window->PassportList()->IsDirty());
    }
}

TEST_F(ShellTest, StatusBarFitsTheLogo) {
    Open();
    auto bar = window->Get<ui::StatusBar>("sbUserFeedback");
    const ui::StatusPanel& logo = bar->Panels().Item("Logo");
    ASSERT_FALSE(logo.Picture().Empty());
    const float height = bar->Height();
    // Guards the next check, which a bar of height 0 and a logo of width 0 would also satisfy.
    EXPECT_GT(height, 200);
    // The panel keeps the picture's proportions at the bar's height: for a bar 300 high, a picture
    // of 200 by 50 needs a width of 1200. The division is done in float, so the ratio is not cut
    // to a whole number, and the result is then rounded.
    EXPECT_FLOAT_EQ(logo.Width(), std::nearbyint(height * static_cast<float>(logo.Picture().width) /
                                                 static_cast<float>(logo.Picture().height)));
    window->ShowFeedback("Virtual Instrument: Scope");
    EXPECT_EQ(bar->Panels().Item("Feedback").Text(), "Virtual Instrument: Scope");
}

TEST_F(ShellTest, LayoutFollowsTheWindowSize) {
    // Without the docked instructions the configurator area takes the whole width.
    WindowMachine::Setting("UserSettings", "True");
    WindowMachine::Setting("ViewInstructions", "False");
    Open();
    user.Resize(*window, 12000, 9000);
    auto frame = window->Get<ui::Frame>("frameConfigurator");
    auto tabs = window->Get<ui::TabStrip>("TabStrip1");
    auto split = window->Get<ui::Control>("SplitPanel1");
    const float statusHeight = window->Get<ui::StatusBar>("sbUserFeedback")->Height();
    // The sizes are passed inwards: the frame takes the window's inner area less the status bar,
    // the tab strip fills the frame, and the split panel fills the tab strip's client area. A
    // wrong size further out therefore shows in the later checks too.
    EXPECT_FLOAT_EQ(frame->Width(), window->ScaleWidth());
    EXPECT_FLOAT_EQ(frame->Height(), window->ScaleHeight() - statusHeight);
    EXPECT_FLOAT_EQ(tabs->Width(), frame->Width());
    EXPECT_FLOAT_EQ(tabs->Height(), frame->Height());
    EXPECT_FLOAT_EQ(split->Width(), tabs->ClientWidth());
    EXPECT_FLOAT_EQ(split->Height(), tabs->ClientHeight());
    // The tree takes 40 % of the split panel, less the bar.
    auto tree = window->Get<ui::TreeView>("tvTree");
    // The bar's 45 units come off before the share is taken: a split width of 11895 leaves 11850,
    // and 40 % of that is 4740. The tolerance of 1 allows for rounding.
    EXPECT_NEAR(tree->Width(), (split->Width() - 45) * 0.4f, 1);
}

}  // namespace
