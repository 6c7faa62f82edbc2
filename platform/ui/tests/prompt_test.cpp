/*
 * Checks that message boxes and file dialogs take their answers from the driver's script and that
 * each request is recorded for later inspection. An answer has to be given before the call that
 * shows the box, since that call returns the result directly.
 */
#include <gtest/gtest.h>

#include "testing/UiDriver.h"
#include "ui/Application.h"
#include "ui/CommonDialog.h"
#include "ui/Form.h"
#include "ui/MessageBox.h"

TEST(Prompt, MessageBoxesAreAnsweredByTheScript) {
    testing_support::UiDriver user;
    ui::App().Title("TVCfgLib");
    // One answer serves one box: the second and third calls below find none left and fall back to
    // their default button.
    user.AnswerMessageBox(ui::Answer::No);
    EXPECT_EQ(ui::MsgBox("Save?", ui::Buttons::YesNoCancel, "Panel", "TVCfgLib.chm", 1005),
              ui::Answer::No);
    // Unscripted: the default button.
    EXPECT_EQ(ui::MsgBox("Sure?", ui::Buttons::YesNo | ui::Buttons::DefaultButton2),
              ui::Answer::No);
    EXPECT_EQ(ui::MsgBox("Done"), ui::Answer::OK);
    ASSERT_EQ(user.MessageBoxes().size(), 3u);
    EXPECT_EQ(user.MessageBoxes()[0].title, "Panel");
    EXPECT_EQ(user.MessageBoxes()[0].context, 1005);
    EXPECT_EQ(user.MessageBoxes()[1].title, "TVCfgLib");  // the application's title
    // A button the box does not offer is a fault of the test.
    user.AnswerMessageBox(ui::Answer::Yes);
    EXPECT_THROW(ui::MsgBox("Only OK"), std::logic_error);

    // Without a user, the default button.
    ui::App().Prompt(nullptr);
    // With no prompt set, the driver is no longer asked; Retry is the first button of this pair.
    EXPECT_EQ(ui::MsgBox("Again?", ui::Buttons::RetryCancel), ui::Answer::Retry);
}

TEST(Prompt, FileDialogAnswersOrCancels) {
    testing_support::UiDriver user;
    auto form = std::make_shared<ui::Form>("frmMain");
    form->Load();
    auto dialog = form->Add<ui::CommonDialog>("cdialIVIConfiguration");
    dialog->FileName("C:\\VXIPNP\\winNT\\niivi\\ivi.ini");
    dialog->Filter("Ini Files (*.ini)|*.ini");

    user.AnswerFileDialog("C:\\temp\\other.ini");
    dialog->ShowOpen();
    EXPECT_EQ(dialog->FileName(), "C:\\temp\\other.ini");
    EXPECT_EQ(dialog->FileTitle(), "other.ini");

    user.AnswerFileDialog(std::nullopt);
    dialog->ShowSave();
    EXPECT_EQ(dialog->FileName(), "C:\\temp\\other.ini");  // cancelled: unchanged

    // A cancel now raises an error instead of leaving the name quietly unchanged. No new answer is
    // given, and the dialog still ends as cancelled.
    dialog->CancelError(true);
    try {
        dialog->ShowSave();
        FAIL() << "cancel raised nothing";
    } catch (const com::ComError& e) {
        EXPECT_EQ(e.Number(), 32755);
    }
    ASSERT_EQ(user.FileDialogs().size(), 3u);
    EXPECT_FALSE(user.FileDialogs()[0].save);
    // The record holds the name as it was when the dialog opened, not the one chosen in it.
    EXPECT_EQ(user.FileDialogs()[0].fileName, "C:\\VXIPNP\\winNT\\niivi\\ivi.ini");
    EXPECT_EQ(user.FileDialogs()[1].filter, "Ini Files (*.ini)|*.ini");
}
