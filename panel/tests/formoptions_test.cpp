/*
 * Checks that the Options dialog shows the window's current choices and hands changes back only on
 * OK. Each row sets three menu items, opens the dialog from the menu, clicks boxes and closes it
 * in one of three ways, then compares the menu items, the saved wizard setting and the tabs. The
 * dialog is modal, so its part of the script is registered first and runs inside the menu command.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowTesting.h"
#include "panel/frmConfig.h"
#include "ui/CheckBox.h"
#include "ui/CommandButton.h"
#include "win/Settings.h"

namespace {

using window_testing::TabKeys;
using window_testing::WindowMachine;

// Runs parallel to kItems: box i stands for menu item i, and the before, toggled and after columns
// use the same index. Reordering one array alone would pair boxes with the wrong items.
const char* const kBoxes[] = {"chkShowWizardOnStartup", "chkShowInstructions",
                              "chkShowAllConfigurationTabs"};
const char* const kItems[] = {"menuViewConfigWiz", "menuViewInstructions", "menuViewAll"};

using Checks = std::vector<bool>;

TEST(Options, ShowsTheChoicesAndAppliesThemOnOk) {
    enum class Close { Ok, Cancel, CloseBox };
    // For Cancel and the close box, after equals before although boxes were clicked. The rows
    // start from differing states, so a dialog that always showed the same boxes would fail.
    const struct {
        const char* name;
        Checks before;
        std::vector<int> toggled;  // the boxes the user clicks
        Close close;
        Checks after;
    } rows[] = {
        {"OK with nothing changed", {false, true, false}, {}, Close::Ok, {false, true, false}},
        {"OK takes every change", {false, true, false}, {0, 1, 2}, Close::Ok, {true, false, true}},
        {"all on, OK turns them off",
         {true, true, true},
         {0, 1, 2},
         Close::Ok,
         {false, false, false}},
        {"changed and cancelled",
         {false, true, false},
         {0, 1, 2},
         Close::Cancel,
         {false, true, false}},
        {"changed and closed by the close box",
         {true, false, true},
         {0, 2},
         Close::CloseBox,
         {true, false, true}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        testing_support::UiDriver user;
        WindowMachine machine;
        auto window = std::make_shared<panel::frmConfig>();
        window->Show();
        for (int i = 0; i < 3; ++i)
            window->GetMenu(kItems[i]).Checked(r.before[i]);

        Checks shown;
        // Must be set before Choose, which returns only once the dialog has closed. The captured
        // locals outlive that call.
        user.OnModal([&](ui::Form& options) {
            EXPECT_EQ(options.Caption(), "Options");
            EXPECT_EQ(options.Owner(), window.get());
            for (const char* box : kBoxes)
                shown.push_back(options.Get<ui::CheckBox>(box)->Value() == 1);
            for (int i : r.toggled)
                user.Click(*options.Get<ui::CheckBox>(kBoxes[i]));
            if (r.close == Close::Ok)
                user.Click(*options.Get<ui::CommandButton>("cmdOK"));
            else if (r.close == Close::Cancel)
                user.Press(options, ui::KeyCode::Escape);
            else
                user.Close(options);
        });
        user.Choose(window->GetMenu("menuViewOptions"));

        EXPECT_EQ(user.ModalForms(), std::vector<std::string>{"formOptions"});
        EXPECT_EQ(shown, r.before);
        Checks after;
        for (const char* item : kItems)
            after.push_back(window->GetMenu(item).Checked());
        EXPECT_EQ(after, r.after);
        // Closed either way: the wizard choice is written, the tabs follow "All".
        EXPECT_EQ(win::GetSetting("Wizards", "TolvanerConfigurationWizard", "IntroductionScreen",
                                  "(absent)"),
                  r.after[0] ? "ShowIntro" : "");
        // With the third choice on, all seven tabs show and the menuViewBy item is disabled; with
        // it off, the item can be used again.
        if (r.after[2]) {
            EXPECT_EQ(TabKeys(*window).size(), 7u);
            EXPECT_FALSE(window->GetMenu("menuViewBy", 1).Enabled());
        } else {
            EXPECT_TRUE(window->GetMenu("menuViewBy", 1).Enabled());
        }
        EXPECT_EQ(ui::App().FindForm("formOptions"), nullptr);
    }
}

}  // namespace
