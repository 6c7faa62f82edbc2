#include <gtest/gtest.h>

#include <string>

#include "store/VisaConfig.h"

#include "FormsTesting.h"
#include "store/CTolvanerConfigurator.h"
#include "ui/ComboBox.h"
#include "ui/ListBox.h"
#include "ui/OptionButton.h"
#include "ui/TextBox.h"

namespace {

using wizard::frmWizard;

struct Finishing : forms_testing::WizardFixture {
    void Through(int operation, const std::string& instrument, int bus,
                 const std::function<void()>& onSerialSettings = {}) {
        Next();
        user.Click(Control<ui::OptionButton>("optOperation", operation));
        Next();
        if (!instrument.empty()) {
            user.Select(Control<ui::ListBox>("lstInstrumentNames"), instrument);
            Next();
        }
        if (bus >= 0)
            user.Select(Control<ui::ListBox>("lstCommunicationPort"), bus);
        while (window->CurrentStep() != frmWizard::kSummaryStep &&
               Nav(frmWizard::Nav_Next).Enabled()) {
            if (window->CurrentStep() == 7 && onSerialSettings)
                onSerialSettings();
            if (window->CurrentStep() == 15 && instrument.empty())
                Control<ui::TextBox>("txtInstrumentName").Text("Added");
            Next();
        }
        ASSERT_EQ(window->CurrentStep(), frmWizard::kSummaryStep);
    }
    // The serial resources as the configurator's VISA store writes them.
    std::string SavedSerialResources() const {
        configurator->GetVisaConfig()->SaveIniFile();
        const std::string file =
            machine.ReadFile(std::string("drives/c/") + wizard_testing::WizardMachine::kVisaConf);
        const auto at = file.find("[ASRL-RSRC-ALIAS]");
        return at == std::string::npos ? "" : file.substr(at, file.find("\r\n[", at) - at);
    }
};

// Serial settings reach the VISA resource, also one that exists already: the changed
// instrument's own, and the one a new instrument on that port shares.
TEST_F(Finishing, SerialSettingsReachAnExistingResource) {
    for (const bool adding : {false, true}) {
        SCOPED_TRACE(adding ? "add on COM1" : "change Scope1");
        machine.WriteFile(std::string("drives/c/") + wizard_testing::WizardMachine::kVisaConf,
                          wizard_testing::WizardMachine::Fixture("visaconf.ini"));
        Open();
        Through(adding ? frmWizard::Operation_Add : frmWizard::Operation_Change,
                adding ? "" : "Scope1", adding ? 0 : -1, [this] {
                    user.Select(Control<ui::ComboBox>("cboSerialBaudRate"), "19200");
                    user.Select(Control<ui::ComboBox>("cboSerialFlowControl"), "Hardware");
                });
        user.Click(Nav(frmWizard::Nav_Finish));
        EXPECT_TRUE(Prompts().empty());
        EXPECT_FALSE(window->IsLoaded());
        EXPECT_EQ(model->State(), wizard::CConfigurator::State_Saved);
        const std::string resources = SavedSerialResources();
        EXPECT_NE(resources.find("BaudRate0=19200"), std::string::npos) << resources;
        EXPECT_NE(resources.find("FlowCtrl0=6"), std::string::npos) << resources;
        EXPECT_NE(resources.find("NumOfResources = 1"), std::string::npos) << resources;
    }
}

// A Finish that fails shows why and stays on the summary; the model knows a commit was
// tried, and Cancel then closes the window.
TEST_F(Finishing, AFailedFinishShowsTheErrorAndStays) {
    Open();
    Through(frmWizard::Operation_Delete, "Dmm1", -1);
    // Someone else ended the wizard's transaction and took the token: the commit fails.
    configurator->RollBackTransaction();
    configurator->BeginTransaction(store::Configurator_VirtualInstrument);
    user.Click(Nav(frmWizard::Nav_Finish));
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_FALSE(Prompts()[0].empty());
    EXPECT_TRUE(window->IsLoaded());
    EXPECT_EQ(window->CurrentStep(), frmWizard::kSummaryStep);
    EXPECT_TRUE(model->CommitAttempted());
    EXPECT_EQ(window->MousePointer(), 0);
    user.Click(Nav(frmWizard::Nav_Cancel));
    EXPECT_FALSE(window->IsLoaded());
    EXPECT_FALSE(model->UIActive());
}

// Cancel gives the transaction back; the configurator's token is free again.
TEST_F(Finishing, CancelGivesTheTransactionBack) {
    Open();
    EXPECT_THROW(configurator->BeginTransaction(store::Configurator_VirtualInstrument),
                 com::ComError);
    EXPECT_TRUE(model->UIActive());
    user.Click(Nav(frmWizard::Nav_Cancel));
    EXPECT_FALSE(model->UIActive());
    EXPECT_NE(configurator->BeginTransaction(store::Configurator_VirtualInstrument), nullptr);
}

}  // namespace

namespace {

// An instrument on a port the pages do not offer: Next on step 2 shows the display error
// in a message box and the wizard stays where it was.
struct UnusualPort : forms_testing::WizardFixture {
    UnusualPort()
        : WizardFixture(
              "[IviLogicalNames]\r\n"
              "[VInstr->Far]\r\nDescription = \r\nHardware = Hardware->Com5\r\nDriver = \r\n"
              "[Hardware->Com5]\r\nDescription = \r\nResourceDesc = ASRL5::INSTR\r\n",
              "[ASRL-RSRC-ALIAS]\r\nName0 = ASRL5::INSTR\r\nAlias0 = far\r\nEnabled0 = 1\r\n"
              "Static0 = 0\r\nNumOfResources = 1\r\n") {}
};

TEST_F(UnusualPort, AFailingStepIsShownAndNothingMoves) {
    Open();
    Next();
    user.Click(Control<ui::OptionButton>("optOperation", frmWizard::Operation_Change));
    Next();
    ASSERT_EQ(window->CurrentStep(), 2);
    Next();
    EXPECT_EQ(Prompts(), std::vector<std::string>{"An unexpected error occurred while trying to "
                                                  "display configuration information."});
    EXPECT_EQ(user.MessageBoxes()[0].title, frmWizard::kCaption);
    EXPECT_EQ(window->CurrentStep(), 2);
    EXPECT_TRUE(Nav(frmWizard::Nav_Next).Enabled());
    // Delete of the same instrument still works.
    Back();
    user.Click(Control<ui::OptionButton>("optOperation", frmWizard::Operation_Delete));
    Next();
    Next();
    EXPECT_EQ(window->CurrentStep(), frmWizard::kSummaryStep);
}

}  // namespace
