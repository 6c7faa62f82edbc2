/*
 * Moves a simulated clock by hand and checks which timers tick, at what time and in what order. No
 * real time passes, so the ticks logged depend only on the Advance calls and the intervals.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/UiDriver.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Timer.h"

TEST(Timer, TicksFollowTheClockOnly) {
    testing_support::UiDriver user;
    auto form = std::make_shared<ui::Form>("frmMain");
    form->Load();
    auto fast = form->Add<ui::Timer>("timerFast");
    auto slow = form->Add<ui::Timer>("timerSlow");
    std::vector<std::string> ticks;
    fast->OnTimer.Connect(
        [&] { ticks.push_back("fast@" + std::to_string(ui::App().Clock().Now())); });
    slow->OnTimer.Connect([&] {
        ticks.push_back("slow@" + std::to_string(ui::App().Clock().Now()));
        slow->Enabled(false);  // a one-shot: switches itself off
    });
    fast->Interval(250);
    slow->Interval(600);

    user.Advance(249);
    EXPECT_TRUE(ticks.empty());
    // The clock reaches 1249, one short of a fifth fast tick at 1250.
    user.Advance(1000);
    EXPECT_EQ(ticks, (std::vector<std::string>{"fast@250", "fast@500", "slow@600", "fast@750",
                                               "fast@1000"}));

    // Interval 0 stops it; enabling again counts from then.
    ticks.clear();
    fast->Interval(0);
    user.Advance(1000);
    EXPECT_TRUE(ticks.empty());
    slow->Enabled(true);
    user.Advance(599);
    EXPECT_TRUE(ticks.empty());
    user.Advance(1);
    // Enabled again at 249 + 1000 + 1000 = 2249 with its interval of 600 kept, so it is due at
    // 2849.
    EXPECT_EQ(ticks, (std::vector<std::string>{"slow@2849"}));

    // A tick that unloads the form ends every timer of it.
    fast->Interval(100);
    // The logging handler was connected first, so the tick that unloads is still counted.
    fast->OnTimer.Connect([&] { form->Unload(); });
    ticks.clear();
    user.Advance(1000);
    EXPECT_EQ(ticks.size(), 1u);
    EXPECT_FALSE(form->IsLoaded());
}
