/*
 * Checks how the window stores its size, state and views when it closes, and how it takes them
 * back at the next start. Values go in and out through WindowMachine::Setting, so the tests can
 * plant bad ones as well as read what a close wrote. Stored values must be in place before the
 * window opens, and UserSettings has to be "True" for the planted ones to count.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "WindowTesting.h"
#include "panel/frmConfig.h"
#include "ui/Application.h"
#include "ui/Constants.h"

namespace {

using window_testing::SelectedTab;
using window_testing::TabKeys;
using window_testing::WindowMachine;

using SettingsTest = window_testing::WindowFixture<>;

// The size of a first start, and also what a dimension keeps when its stored value is refused.
constexpr float kDesignWidth = 10800;
constexpr float kDesignHeight = 7800;

TEST_F(SettingsTest, FirstStartThenAMaximisedClose) {
    Open();
    EXPECT_TRUE(MenuItem("menuViewInstructions").Checked());
    EXPECT_EQ(TabKeys(*window), (std::vector<std::string>{"VInstr"}));
    EXPECT_FLOAT_EQ(window->Width(), kDesignWidth);
    EXPECT_FLOAT_EQ(window->Height(), kDesignHeight);
    // Centred on the screen.
    const ui::Screen& screen = ui::App().Screen();
    // On the 15360 by 11520 screen that the placement table below expects, this gives a left of
    // 2280 and a top of 1860.
    EXPECT_FLOAT_EQ(window->Left(), (screen.Width() - kDesignWidth) / 2);
    EXPECT_FLOAT_EQ(window->Top(), (screen.Height() - kDesignHeight) / 2);

    // The size is set before maximising because the close must store this normal size, and not the
    // maximised one, beside state 2.
    user.Resize(*window, 9000, 6000);
    window->WindowState(ui::WindowState::Maximized);
    ASSERT_TRUE(user.Close(*window));
    const std::map<std::string, std::string> written = {
        {"UserSettings", "True"}, {"SelectedView", "VInstr"}, {"WindowState", "2"},
        {"Width", "9000"},        {"Height", "6000"},         {"ViewInstructions", "True"},
        {"ViewAll", "False"},     {"VInstr", "True"},         {"Driver", "False"},
        {"Visa", "False"},
    };
    for (const auto& [key, value] : written)
        EXPECT_EQ(WindowMachine::Setting(key), value) << key;
    // The exact position is not predicted here; it is enough that the close wrote both values.
    EXPECT_NE(WindowMachine::Setting("Top"), "(absent)");
    EXPECT_NE(WindowMachine::Setting("Left"), "(absent)");

    // The next start takes the normal size back, then maximises.
    Open();
    EXPECT_EQ(window->WindowState(), ui::WindowState::Maximized);
    window->WindowState(ui::WindowState::Normal);
    EXPECT_FLOAT_EQ(window->Width(), 9000);
    EXPECT_FLOAT_EQ(window->Height(), 6000);
    EXPECT_TRUE(user.MessageBoxes().empty());
}

// Width, height and state are taken in that order, and the first bad size ends the work. A width
// of 9000 with a height of 0 keeps the new width, leaves the height at 7800 and does not reach
// state 2. A width of -300 stops before the valid height. An unusable state, such as 3 or "max",
// leaves the window normal with its stored size.
TEST(Settings, StoredPlacementIsRangeChecked) {
    const struct {
        std::map<std::string, std::string> stored;
        float width, height;
        int state;
    } rows[] = {
        {{{"Width", "9000"}, {"Height", "6000"}, {"WindowState", "1"}}, 9000, 6000, 1},
        // Larger than the screen: the screen's size.
        {{{"Width", "99999"}, {"Height", "99999"}}, 15360, 11520, 0},
        // A bad number leaves the rest of the placement undone.
        {{{"Width", "wide"}, {"Height", "6000"}, {"WindowState", "2"}},
         kDesignWidth,
         kDesignHeight,
         0},
        {{{"Width", "-300"}, {"Height", "6000"}}, kDesignWidth, kDesignHeight, 0},
        {{{"Width", "9000"}, {"Height", "0"}, {"WindowState", "2"}}, 9000, kDesignHeight, 0},
        {{{"Width", "9000"}, {"Height", "6000"}, {"WindowState", "3"}}, 9000, 6000, 0},
        {{{"Width", "9000"}, {"Height", "6000"}, {"WindowState", "max"}}, 9000, 6000, 0},
    };
    for (const auto& r : rows) {
        testing_support::UiDriver user;
        WindowMachine machine;
        WindowMachine::Setting("UserSettings", "True");
        for (const auto& [key, value] : r.stored)
            WindowMachine::Setting(key, value);
        auto window = std::make_shared<panel::frmConfig>();
        window->Show();
        // The map sorts its keys as Height, Width, WindowState, so the label joins the height with
        // the state, or with the width if no state is stored. The first row reads "6000 1".
        const std::string row = r.stored.begin()->second + " " + r.stored.rbegin()->second;
        // Compared before the window is set to normal, which the size checks below need.
        EXPECT_EQ(window->WindowState(), r.state) << row;
        window->WindowState(ui::WindowState::Normal);
        EXPECT_FLOAT_EQ(window->Width(), r.width) << row;
        EXPECT_FLOAT_EQ(window->Height(), r.height) << row;
        // The rest of the start went on.
        EXPECT_EQ(TabKeys(*window), (std::vector<std::string>{"VInstr"})) << row;
        EXPECT_TRUE(user.MessageBoxes().empty()) << row;
    }
}

TEST_F(SettingsTest, WithNoTabAtCloseOnlyTheSelectedViewStaysAsItWas) {
    WindowMachine::Setting("UserSettings", "True");
    WindowMachine::Setting("VInstr", "False");
    // Driver has no tab either, so this value can survive the close only if it is left alone when
    // no tab is selected.
    WindowMachine::Setting("SelectedView", "Driver");
    Open();
    ASSERT_EQ(SelectedTab(*window), "(none)");
    ASSERT_TRUE(user.Close(*window));
    EXPECT_TRUE(user.MessageBoxes().empty());
    EXPECT_EQ(WindowMachine::Setting("SelectedView"), "Driver");
    EXPECT_EQ(WindowMachine::Setting("WindowState"), "0");
    EXPECT_EQ(WindowMachine::Setting("Width"), "10800");
    EXPECT_EQ(WindowMachine::Setting("VInstr"), "False");
    EXPECT_EQ(WindowMachine::Setting("ViewInstructions"), "True");
}

}  // namespace
