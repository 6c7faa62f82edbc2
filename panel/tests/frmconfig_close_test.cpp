/*
 * Closes the main window with different unsaved changes and answers, and checks the questions
 * asked, whether the window goes away and what reaches the disk. Each row changes one store at
 * most, may block the IVI folder, queues its answer and then closes. A refused close must leave
 * the window as it was, so the row sets up state beforehand that can be compared afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "WindowTesting.h"
#include "panel/frmConfig.h"
#include "store/IviConfig.h"
#include "ui/MessageBox.h"

namespace {

using window_testing::WindowMachine;

const std::string k5001 =
    "You have changed your system's configuration information. Do you want to save these "
    "changes?";
const std::string k5007 =
    "Save IVI Configuration Information failed. IVI configuration changes made during this "
    "session will be lost.";

// Makes the IVI file's folder a plain file, so that the file cannot be written.
void BlockIviFolder(const WindowMachine& machine) {
    // Removing the folder takes the IVI file with it, so the file cannot be read back afterwards.
    // Call this only once the window has loaded its configuration.
    const auto folder = (machine.Root() / window_testing::kIviIni).parent_path();
    std::filesystem::remove_all(folder);
    testing_support::WriteAll(folder, "not a folder");
}

TEST(Close, PromptTable) {
    enum class Change { None, Ivi, Passport };
    // A passport change alone is enough to raise the question. When Yes is followed by a failed
    // save, the second message appears and the window stays open, just as it does after Cancel.
    const struct {
        const char* name;
        Change change;
        std::optional<int> answer;
        bool blockSave;
        std::vector<std::string> prompts;
        bool closed;
        bool iviWritten;
    } rows[] = {
        {"clean", Change::None, std::nullopt, false, {}, true, false},
        {"passport change, No", Change::Passport, ui::Answer::No, false, {k5001}, true, false},
        {"Cancel", Change::Ivi, ui::Answer::Cancel, false, {k5001}, false, false},
        {"Yes", Change::Ivi, ui::Answer::Yes, false, {k5001}, true, true},
        {"No", Change::Ivi, ui::Answer::No, false, {k5001}, true, false},
        {"Yes, save fails", Change::Ivi, ui::Answer::Yes, true, {k5001, k5007}, false, false},
    };
    for (const auto& r : rows) {
        testing_support::UiDriver user;
        WindowMachine machine;
        auto window = std::make_shared<panel::frmConfig>();
        window->Show();
        // Gives the window a state other than the normal one, so that a refused close which reset
        // it would show below.
        window->WindowState(ui::WindowState::Maximized);
        if (r.change == Change::Ivi)
            window->IviStore()->ChangeKeyValue("VInstr->Scope", "Description", "changed");
        if (r.change == Change::Passport)
            user.Choose(window->GetMenu("menuPassportList", 0));
        if (r.blockSave)
            BlockIviFolder(machine);
        // Queued before Close, because the question is raised and answered inside that call. The
        // clean row queues nothing, as it expects no question.
        if (r.answer)
            user.AnswerMessageBox(*r.answer);

        EXPECT_EQ(user.Close(*window), r.closed) << r.name;
        std::vector<std::string> prompts;
        for (const auto& box : user.MessageBoxes()) {
            prompts.push_back(box.prompt);
            EXPECT_EQ(box.title, "Tolvaner Configuration Panel") << r.name;
        }
        EXPECT_EQ(prompts, r.prompts) << r.name;
        // Only the first box is the save question, so buttons and help context are checked there
        // and not on the failure message that may follow.
        if (!r.prompts.empty()) {
            EXPECT_EQ(user.MessageBoxes()[0].buttons, ui::Buttons::YesNoCancel) << r.name;
            EXPECT_EQ(user.MessageBoxes()[0].context, 1005) << r.name;
        }
        EXPECT_EQ(window->IsLoaded(), !r.closed) << r.name;
        // Skipped for a blocked save, since the file was removed along with its folder.
        if (!r.blockSave) {
            const bool written =
                machine.ReadFile(window_testing::kIviIni).find("changed") != std::string::npos;
            EXPECT_EQ(written, r.iviWritten) << r.name;
        }
        // The settings are written exactly when the window closes.
        EXPECT_EQ(WindowMachine::Setting("UserSettings"), r.closed ? "True" : "(absent)") << r.name;
        if (!r.closed) {
            // Exactly as it was: still maximised, the instructions item still checked, the
            // change still there to be saved.
            EXPECT_EQ(window->WindowState(), ui::WindowState::Maximized) << r.name;
            EXPECT_TRUE(window->GetMenu("menuViewInstructions").Checked()) << r.name;
            EXPECT_TRUE(window->IviStore()->IsDirty()) << r.name;
        }
    }
}

}  // namespace
