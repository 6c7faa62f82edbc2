// Helpers of the wizard windows' tests: a machine with the wizard's fixture
// configuration, a configurator of the test's own, and the wizard window on it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WizardTesting.h"
#include "store/CTolvanerConfigurator.h"
#include "testing/UiDriver.h"
#include "ui/CommandButton.h"
#include "wizard/CConfigurator.h"
#include "wizforms/frmWizard.h"

namespace forms_testing {

// Common base of the wizard window tests. The machine is built with the fixture, before a test
// body can create a configurator, and window, model and configurator stay null until Open or the
// test itself sets them. Members are destroyed in reverse order, so the window goes before the
// model and the machine.
struct WizardFixture : ::testing::Test {
    testing_support::UiDriver user;
    wizard_testing::WizardMachine machine;
    std::shared_ptr<store::CTolvanerConfigurator> configurator;
    std::shared_ptr<wizard::CConfigurator> model;
    std::shared_ptr<wizard::frmWizard> window;

    WizardFixture() {}
    WizardFixture(const std::string& ivi, const std::string& visa) : machine(ivi, visa) {}

    // May be called again in one test: each call replaces configurator, model and window. A failed
    // load is read from LoadError, and the ASSERT leaves only Open, so the caller runs on.
    void Open() {
        configurator = std::make_shared<store::CTolvanerConfigurator>();
        model = std::make_shared<wizard::CConfigurator>();
        model->Configurator(configurator);
        window = std::make_shared<wizard::frmWizard>(model);
        window->Show();
        ASSERT_FALSE(window->LoadError().has_value()) << window->LoadError()->Description();
    }
    // Dereferences window unchecked, so Open must have run or the test must have assigned window.
    ui::CommandButton& Nav(int index) const {
        return *window->Get<ui::CommandButton>("cmdNav", index);
    }
    // Back, Next and Finish enabled, as "BNF" with "-" for a disabled one.
    std::string Buttons() const {
        std::string out;
        out += Nav(wizard::frmWizard::Nav_Back).Enabled() ? 'B' : '-';
        out += Nav(wizard::frmWizard::Nav_Next).Enabled() ? 'N' : '-';
        out += Nav(wizard::frmWizard::Nav_Finish).Enabled() ? 'F' : '-';
        return out;
    }
    void Next() { user.Click(Nav(wizard::frmWizard::Nav_Next)); }
    void Back() { user.Click(Nav(wizard::frmWizard::Nav_Back)); }
    // Collects the boxes of the whole test, since user outlives a repeated Open.
    std::vector<std::string> Prompts() const {
        std::vector<std::string> texts;
        for (const auto& box : user.MessageBoxes())
            texts.push_back(box.prompt);
        return texts;
    }
    // Leave index at -1 for a control that stands alone; members of a control array, such as
    // optOperation, need theirs.
    template <typename T>
    T& Control(const std::string& name, int index = -1) const {
        return *window->Get<T>(name, index);
    }
};

}  // namespace forms_testing
