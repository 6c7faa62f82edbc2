/*
 * Checks what the panel's window does when it saves and when it cannot get the right to edit. The
 * save table changes data in a running window, breaks one store at a time and then compares the
 * result, the message boxes and the stores' dirty flags. The edit-lock test starts one window that
 * gets the token and one, frmLockedOut, whose configurator has already handed it out. Failures
 * have to be set up after the start and before the save, so that loading still works.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "WindowTesting.h"
#include "com/ComError.h"
#include "panel/IviConfigView.h"
#include "panel/frmConfig.h"
#include "store/CTolvanerConfigurator.h"
#include "store/IviConfig.h"
#include "store/Passports.h"
#include "store/VisaConfig.h"
#include "ui/MessageBox.h"
#include "win/Registry.h"

namespace {

using window_testing::WindowMachine;

const std::string k5004 =
    "Save VISA Configuration Information failed. VISA configuration changes made during this "
    "session will be lost.";
const std::string k5013 =
    "Another application is currently editing IVI configuration information. This application "
    "will only allow you to view the current IVI configuration.";

// Makes a file's folder a plain file, so that the file cannot be written.
void BlockFolderOf(const WindowMachine& machine, const std::string& file) {
    const auto folder = (machine.Root() / file).parent_path();
    // The folder must go first, since a file cannot be created under the name of an existing
    // directory. Everything in it is lost, so call this after the window has loaded its stores.
    std::filesystem::remove_all(folder);
    testing_support::WriteAll(folder, "not a folder");
}

TEST(Saving, SaveConfigurationTable) {
    const struct {
        const char* name;
        bool visa;
        bool passportFails, iviFails, visaFails;
        // Of the failures here, the IVI store's alone turns the result false, and it does so
        // without a box. Failed passports or VISA data are reported to the user, yet the save
        // still returns true.
        bool result;
        std::vector<std::string> prompts;
    } rows[] = {
        {"all written", true, false, false, false, true, {}},
        {"passports fail", true, true, false, false, true, {"Save failed."}},
        {"IVI fails", true, false, true, false, false, {}},
        {"VISA fails", true, false, false, true, true, {k5004}},
        {"no VISA store", false, false, false, false, true, {}},
    };
    for (const auto& r : rows) {
        testing_support::UiDriver user;
        WindowMachine machine(r.visa);
        auto window = std::make_shared<panel::frmConfig>();
        window->Show();
        // This choice and the next line make the passport list and the IVI store dirty, so that
        // both have something to write. The VISA store is left unchanged, yet its row still
        // expects the failure box.
        user.Choose(window->GetMenu("menuPassportList", 0));
        window->IviStore()->ChangeKeyValue("VInstr->Scope", "Description", "changed");
        if (r.passportFails) {
            win::InjectRegistryFailure(win::HKEY_LOCAL_MACHINE,
                                       std::string(store::kPassportListKey) + "\\Passport1",
                                       win::RegOp::Set);
        }
        if (r.iviFails)
            BlockFolderOf(machine, window_testing::kIviIni);
        if (r.visaFails)
            BlockFolderOf(machine, window_testing::kVisaIni);

        EXPECT_EQ(window->SaveConfiguration(""), r.result) << r.name;
        // Injected failures are not tied to this window, so they are cleared before the next row
        // starts another one.
        win::ClearRegistryFailures();
        std::vector<std::string> prompts;
        for (const auto& box : user.MessageBoxes()) {
            prompts.push_back(box.prompt);
            EXPECT_EQ(box.context, 1003) << r.name;
        }
        EXPECT_EQ(prompts, r.prompts) << r.name;
        // A store stays dirty exactly where its write failed, so the change is still known to be
        // unsaved; a successful write clears the flag.
        EXPECT_EQ(window->PassportList()->IsDirty(), r.passportFails) << r.name;
        EXPECT_EQ(window->IviStore()->IsDirty(), r.iviFails) << r.name;
        if (!r.iviFails) {
            EXPECT_NE(machine.ReadFile(window_testing::kIviIni).find("changed"), std::string::npos)
                << r.name;
        }
    }
}

// A window whose configurator's edit token is out before the window asks for it.
class frmLockedOut : public panel::frmConfig {
  protected:
    // Taking the Hardware token here leaves none for the window's own request. A virtual call made
    // from the base constructor would not reach this override, so the window must ask for its
    // configurator after construction.
    std::shared_ptr<store::CTolvanerConfigurator> NewConfigurator() override {
        auto configurator = std::make_shared<store::CTolvanerConfigurator>();
        configurator->BeginTransaction(store::Configurator_Hardware);
        return configurator;
    }
};

// The two cases sit in separate blocks, so the first window, with the token it holds, and its
// machine are gone before the second start.
TEST(EditLock, TakenAtLoadOrTheWindowOnlyShows) {
    {
        testing_support::UiDriver user;
        WindowMachine machine;
        auto window = std::make_shared<panel::frmConfig>();
        window->Show();
        ASSERT_NE(window->EditLockView(), nullptr);
        EXPECT_TRUE(window->GetMenu("menuFileSave").Enabled());
        // A second request while the window holds the token fails and changes nothing.
        const auto held = window->EditLockView();
        EXPECT_FALSE(window->AcquireExclusiveAccess());
        // Comparing with the view saved before the failed request shows that the lock was neither
        // dropped nor replaced.
        EXPECT_EQ(window->EditLockView(), held);
        EXPECT_TRUE(user.MessageBoxes().empty());
    }
    {
        testing_support::UiDriver user;
        WindowMachine machine;
        auto window = std::make_shared<frmLockedOut>();
        window->Show();
        EXPECT_EQ(window->EditLockView(), nullptr);
        EXPECT_FALSE(window->GetMenu("menuFileSave").Enabled());
        EXPECT_FALSE(window->GetMenu("menuFileSaveAs").Enabled());
        ASSERT_EQ(user.MessageBoxes().size(), 1u);
        EXPECT_EQ(user.MessageBoxes()[0].prompt, k5013);
        EXPECT_EQ(user.MessageBoxes()[0].buttons, ui::Buttons::OKOnly);
        EXPECT_EQ(user.MessageBoxes()[0].context, 1005);
        // The rest of the start went on: the configuration is shown.
        EXPECT_EQ(window->ConfigView()->DisplayMode(), 1);
    }
}

}  // namespace
