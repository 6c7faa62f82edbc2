/*
 * Builds one menu tree by hand on a plain form and checks how menu arrays grow and shrink, which
 * items a user can choose, and what a popup returns. Click handlers append the item's name and
 * index to a shared list, so each test reads the order of clicks from it. Popup choices are
 * scripted before PopupMenu is called, because that call returns only after the user has answered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/UiDriver.h"
#include "ui/Form.h"

namespace {

// Gives the number of the ComError that f raised, or 0 for none; other exceptions are let through
// and fail the test.
int ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const com::ComError& e) {
        return e.Number();
    }
    return 0;
}

// A menu bar with View > (menuViewBy(0) "-", menuViewBy(1)) and a hidden popup with a
// submenu holding a choice array of one separator.
struct MenuFixture : ::testing::Test {
    testing_support::UiDriver user;
    std::shared_ptr<ui::Form> form = std::make_shared<ui::Form>("frmMenus");
    std::vector<std::string> clicks;

    // Connecting comes after the whole tree is built, since GetMenu raises an error for a name or
    // index that does not exist yet.
    void SetUp() override {
        form->Load();
        auto view = form->AddMenu("menuView", "&View");
        view->Add("menuViewBy", "-", 0);
        view->Add("menuViewBy", "By &Instruments", 1);
        view->Add("menuViewOptions", "&Options...");
        auto popup = form->AddMenu("mnuNode", "Node");
        popup->Visible(false);
        auto attach = popup->Add("mnuAttach", "A&ttach");
        attach->Add("mnuNew", "&New");
        attach->Add("mnuChoices", "-", 0);
        popup->Add("mnuDelete", "&Delete");
        // Of each array only element 0 is connected here. Elements loaded later by the tests click
        // through that same handler. The popup's own top item, mnuNode, has none, so it does not
        // show up in clicks.
        for (ui::Menu* m : {&form->GetMenu("menuView"), &form->GetMenu("mnuAttach"),
                            &form->GetMenu("mnuNew"), &form->GetMenu("mnuDelete"),
                            &form->GetMenu("menuViewBy", 0), &form->GetMenu("mnuChoices", 0)}) {
            m->OnClick.Connect([this](ui::Menu& item) {
                // A negative index marks an item outside any array, logged by name alone; element
                // 3 of menuViewBy becomes "menuViewBy(3)".
                clicks.push_back(item.Name() + (item.Index() >= 0
                                                    ? "(" + std::to_string(item.Index()) + ")"
                                                    : ""));
            });
        }
        form->Show();
    }
};

TEST_F(MenuFixture, ArraysLoadAndUnloadAtRunTime) {
    for (int k = 2; k <= 4; ++k)
        form->LoadMenu("menuViewBy", k).Caption("By " + std::to_string(k));
    const auto elements = form->MenuArray("menuViewBy");
    ASSERT_EQ(elements.size(), 5u);
    EXPECT_EQ(elements[4]->Index(), 4);
    // Loaded elements stand after the element below them, before the next item.
    const auto& items = form->GetMenu("menuView").Items();
    // Elements 0 to 4 fill positions 0 to 4, which moves the options item from position 2 to 5.
    EXPECT_EQ(items[4]->Index(), 4);
    EXPECT_EQ(items[5]->Name(), "menuViewOptions");

    // A loaded element clicks with the array's handler and its own index.
    user.Choose(form->GetMenu("menuViewBy", 3));
    // The menu that holds the item clicks first, as it has to open before the item can be chosen.
    EXPECT_EQ(clicks, (std::vector<std::string>{"menuView", "menuViewBy(3)"}));

    // In turn: the index is already loaded, the item is no array, the element was added with Add
    // instead of LoadMenu, the index has no element (twice), and the name is unknown.
    EXPECT_EQ(ErrorOf([&] { form->LoadMenu("menuViewBy", 2); }), 360);
    EXPECT_EQ(ErrorOf([&] { form->LoadMenu("menuViewOptions", 1); }), 343);
    EXPECT_EQ(ErrorOf([&] { form->UnloadMenu("menuViewBy", 1); }), 362);
    EXPECT_EQ(ErrorOf([&] { form->UnloadMenu("menuViewBy", 9); }), 340);
    EXPECT_EQ(ErrorOf([&] { form->GetMenu("menuViewBy", 9); }), 340);
    EXPECT_EQ(ErrorOf([&] { form->GetMenu("menuNothing"); }), 730);
    form->UnloadMenu("menuViewBy", 3);
    EXPECT_EQ(form->MenuArray("menuViewBy").size(), 4u);

    // A new load of the form starts from its design again.
    ASSERT_TRUE(form->Unload());
    form->Load();
    EXPECT_EQ(form->MenuArray("menuViewBy").size(), 0u);  // the fixture built them by hand
}

TEST_F(MenuFixture, DisabledOrHiddenItemsCannotBeChosen) {
    form->GetMenu("menuViewOptions").Enabled(false);
    EXPECT_THROW(user.Choose(form->GetMenu("menuViewOptions")), std::logic_error);
    EXPECT_THROW(user.Choose(form->GetMenu("mnuDelete")), std::logic_error);      // popup is hidden
    EXPECT_THROW(user.Choose(form->GetMenu("menuViewBy", 0)), std::logic_error);  // separator
}

TEST_F(MenuFixture, PopupReturnsTheChoiceAfterItsClickRan) {
    ui::Menu& choice = form->LoadMenu("mnuChoices", 1);
    choice.Caption("Driver->A&B");
    choice.UseMnemonic(false);
    EXPECT_EQ(form->GetMenu("mnuChoices", 1).Caption(), "Driver->A&B");

    // The item sits in the submenu mnuAttach, so that one clicks before it. The pointer returned
    // is the loaded element itself, and its handler has already run by then.
    user.ChoosePopupItem("mnuChoices", 1);
    std::vector<std::string> seen;
    ui::Menu* chosen = form->PopupMenu(form->GetMenu("mnuNode"));
    EXPECT_EQ(chosen, &choice);
    EXPECT_EQ(clicks, (std::vector<std::string>{"mnuAttach", "mnuChoices(1)"}));

    clicks.clear();
    user.DismissPopup();
    EXPECT_EQ(form->PopupMenu(form->GetMenu("mnuNode")), nullptr);
    form->GetMenu("mnuDelete").Enabled(false);
    // A disabled item makes PopupMenu throw before any click is logged, the submenu's included.
    user.ChoosePopupItem("mnuDelete");
    EXPECT_THROW(form->PopupMenu(form->GetMenu("mnuNode")), std::logic_error);
    EXPECT_TRUE(clicks.empty());
    // Dismissed and failed popups are recorded as well as answered ones.
    EXPECT_EQ(user.Popups(), (std::vector<std::string>{"mnuNode", "mnuNode", "mnuNode"}));
}

}  // namespace
