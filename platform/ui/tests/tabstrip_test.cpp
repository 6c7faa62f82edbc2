/*
 * Follows a tab strip from its first tab to an empty one, counting clicks. Selecting a tab in code
 * and clicking it as a user raise the same event, while the automatic selection of the first tab
 * added stays silent.
 */
#include <gtest/gtest.h>

#include "testing/UiDriver.h"
#include "ui/Form.h"
#include "ui/TabStrip.h"

TEST(TabStrip, SelectingInCodeRaisesClickTheFirstTabAddedDoesNot) {
    testing_support::UiDriver user;
    auto form = std::make_shared<ui::Form>("frmTabs");
    form->Show();
    auto strip = form->Add<ui::TabStrip>("TabStrip1");
    int clicks = 0;
    strip->OnClick.Connect([&] { ++clicks; });

    ui::Tab& first = strip->Tabs().Add(std::nullopt, "VInstr", "Instruments");
    first.Tag(com::Variant(1));
    ui::Tab& second = strip->Tabs().Add(std::nullopt, "Driver", "Drivers");
    EXPECT_EQ(strip->SelectedItem(), &first);
    EXPECT_EQ(clicks, 0);

    second.Selected(true);
    EXPECT_EQ(clicks, 1);
    strip->SelectedItem(&second);  // the tab already selected clicks again
    EXPECT_EQ(clicks, 2);
    user.Click(first);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(strip->SelectedItem()->Tag().ToInt32(), 1);
    // Keys are found without regard to case, and indexes start at 1.
    EXPECT_EQ(strip->Tabs().Item("DRIVER").Index(), 2);

    strip->Tabs().Clear();
    EXPECT_EQ(strip->SelectedItem(), nullptr);
    EXPECT_THROW(strip->Tabs().Item(1), com::ComError);
    // The client area lies inside the strip, below the tab row.
    strip->Move(100, 200, 3000, 2000);
    // The - 1 lets a client area starting exactly at the row's lower edge pass.
    EXPECT_GT(strip->ClientTop(), 200 + strip->TabRowHeight() - 1);
    EXPECT_LT(strip->ClientWidth(), 3000);
}
