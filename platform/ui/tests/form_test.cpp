/*
 * Puts forms through a scripted user and checks what a program sees of them: the order of
 * lifecycle events, modal shows, ownership, sizes and focus. A UiDriver is created first in each
 * test and stands for the person who closes, presses and clicks. Handlers write to locals of the
 * test, which are compared afterwards. Errors meant for the program come as ComError numbers,
 * while a step the script cannot carry out comes as std::logic_error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/UiDriver.h"
#include "ui/Application.h"
#include "ui/CommandButton.h"
#include "ui/Form.h"
#include "ui/StatusBar.h"
#include "ui/TextBox.h"

namespace {

// Returns 0 when f raises nothing, so comparing with 0 asserts success. Only ComError is caught: a
// std::logic_error from the driver passes through to the test.
int ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const com::ComError& e) {
        return e.Number();
    }
    return 0;
}

// A form whose design is one OK button that unloads it.
class DialogForm : public ui::Form {
  public:
    DialogForm() : Form("frmDialog") {}
    std::shared_ptr<ui::CommandButton> ok;
    int loads = 0;
    int initializes = 0;

  protected:
    // Runs once for each load, so a reloaded form gets a new button with its own click handler,
    // and loads counts the builds.
    void CreateControls() override {
        ok = Add<ui::CommandButton>("cmdOK");
        ok->Default(true);
        ok->OnClick.Connect([this] { Unload(); });
        ++loads;
    }
};

TEST(Form, LifecycleEventsAndQueryUnloadCancel) {
    testing_support::UiDriver user;
    auto form = std::make_shared<DialogForm>();
    std::vector<std::string> log;
    int keep = 1;
    form->OnInitialize.Connect([&] { log.push_back("Initialize"); });
    form->OnLoad.Connect([&] { log.push_back("Load"); });
    // keep is captured by reference and copied into cancel: 1 stops the first close before Unload
    // is raised, 0 lets the second through. That gives two QueryUnload entries but one Unload.
    form->OnQueryUnload.Connect([&](int& cancel, int mode) {
        log.push_back("QueryUnload " + std::to_string(mode));
        cancel = keep;
    });
    form->OnUnload.Connect([&](int&) { log.push_back("Unload"); });

    form->Show();
    EXPECT_TRUE(form->IsLoaded());
    EXPECT_EQ(ui::App().Forms().size(), 1u);
    EXPECT_FALSE(user.Close(*form));  // cancelled: still shown, nothing dropped
    EXPECT_TRUE(form->Visible());
    keep = 0;
    EXPECT_TRUE(user.Close(*form));
    EXPECT_FALSE(form->IsLoaded());
    EXPECT_TRUE(ui::App().Forms().empty());
    EXPECT_EQ(form->AllControls().size(), 0u);

    form->Load();  // the design again, no second Initialize
    EXPECT_EQ(form->loads, 2);
    // Handlers connected to the form itself outlive the unload, hence the second Load without
    // connecting again.
    EXPECT_EQ(log, (std::vector<std::string>{"Initialize", "Load", "QueryUnload 0", "QueryUnload 0",
                                             "Unload", "Load"}));
}

TEST(Form, ModalShowRunsUntilTheFormCloses) {
    testing_support::UiDriver user;
    auto owner = std::make_shared<ui::Form>("frmMain");
    auto main = owner->Add<ui::CommandButton>("cmdGo");
    owner->Show();
    auto dialog = std::make_shared<DialogForm>();
    bool ownerTookInput = true;
    // Must be set before the modal Show, which calls it from inside and returns only once the form
    // has closed. ownerTookInput starts as true so that a handler that never ran fails the check
    // too.
    user.OnModal([&](ui::Form& f) {
        EXPECT_EQ(&f, dialog.get());
        EXPECT_EQ(f.Owner(), owner.get());
        ownerTookInput = main->AcceptsInput();
        EXPECT_EQ(ErrorOf([&] { owner->Show(); }), 0);  // already shown: only to the front
        EXPECT_EQ(ErrorOf([&] { std::make_shared<ui::Form>("frmOther")->Show(); }), 401);
        user.Press(f, ui::KeyCode::Return);  // the default button unloads it
    });
    dialog->Show(ui::ShowStyle::Modal, owner.get());
    EXPECT_FALSE(ownerTookInput);
    EXPECT_FALSE(dialog->IsLoaded());
    EXPECT_TRUE(main->AcceptsInput());

    dialog->Show();
    EXPECT_EQ(ErrorOf([&] { dialog->Show(ui::ShowStyle::Modal); }), 400);
    // A modal form that nobody answers is a fault of the test.
    auto unanswered = std::make_shared<ui::Form>("frmUnanswered");
    // The handler set above served the first modal show only, so nothing closes this form.
    EXPECT_THROW(unanswered->Show(ui::ShowStyle::Modal), std::logic_error);
}

TEST(Form, DisabledOwnerLeavesOwnedFormsEnabled) {
    testing_support::UiDriver user;
    auto owner = std::make_shared<ui::Form>("frmMain");
    auto ownerButton = owner->Add<ui::CommandButton>("cmdMain");
    owner->Show();
    auto owned = std::make_shared<ui::Form>("frmAbout");
    auto ok = owned->Add<ui::CommandButton>("cmdOK");
    int clicks = 0;
    ok->OnClick.Connect([&] { ++clicks; });
    owned->Show(ui::ShowStyle::Modeless, owner.get());

    owner->Enabled(false);
    EXPECT_THROW(user.Click(*ownerButton), std::logic_error);
    user.Click(*ok);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(owned->Owner(), owner.get());
    EXPECT_EQ(owned->Container(), nullptr);  // owned, not a child
}

TEST(Form, TwipsStatesAndFocus) {
    testing_support::UiDriver user;
    ui::App().Screen().SizeInPixels(800, 600);
    auto form = std::make_shared<ui::Form>("frmMain");
    form->Load();
    auto bar = form->Add<ui::StatusBar>("sbUserFeedback");
    auto text = form->Add<ui::TextBox>("txtName");
    form->Move(0, 0, 6000, 4500);

    // A pixel is 15 twips here: 800 * 15 = 12000. The inner height starts at 4500 - 120 - 330 =
    // 4050; the first menu takes another 20 pixels, or 300 twips, leaving 3750.
    EXPECT_EQ(ui::App().Screen().Width(), 12000);
    EXPECT_EQ(form->ScaleWidth(), 6000 - 2 * 60);
    EXPECT_EQ(form->ScaleHeight(), 4500 - 2 * 60 - 22 * 15);
    form->AddMenu("menuFile", "&File");
    EXPECT_EQ(form->ScaleHeight(), 4500 - 2 * 60 - 42 * 15);
    // The status bar sticks to the bottom edge.
    form->Height(5000);
    EXPECT_EQ(bar->Top() + bar->Height(), form->ScaleHeight());
    EXPECT_EQ(bar->Width(), form->ScaleWidth());

    // Focus needs a shown form.
    EXPECT_EQ(ErrorOf([&] { text->SetFocus(); }), 5);
    form->Show();
    text->SetFocus();
    EXPECT_EQ(form->ActiveControl(), text.get());

    // Maximizing takes the screen's width and refuses a new one, but the normal size is kept for
    // the return.
    form->WindowState(ui::WindowState::Maximized);
    EXPECT_EQ(form->Width(), 12000);
    EXPECT_EQ(ErrorOf([&] { form->Width(100); }), 384);
    form->WindowState(ui::WindowState::Normal);
    EXPECT_EQ(form->Width(), 6000);
    EXPECT_EQ(ErrorOf([&] { text->Width(-1); }), 380);

    // Centred on the owner at the first show.
    auto dialog = std::make_shared<ui::Form>("frmDialog");
    dialog->StartUpPosition(ui::StartUpPosition::CenterOwner);
    dialog->Move(0, 0, 2000, 1000);
    form->Move(1000, 1000);
    dialog->Show(ui::ShowStyle::Modeless, form.get());
    // Both results are 3000, replacing the 0 given to Move. The owner's height is still the 5000
    // set before it was maximized.
    EXPECT_EQ(dialog->Left(), 1000 + (6000 - 2000) / 2);
    EXPECT_EQ(dialog->Top(), 1000 + (5000 - 1000) / 2);
}

}  // namespace
