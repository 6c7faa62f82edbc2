#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FormsTesting.h"
#include "com/Dispatch.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "wizforms/CWizard.h"
#include "wizforms/frmStarting.h"

namespace {

using wizard::CWizard;
using wizard::frmWizard;

struct Wizards : forms_testing::WizardFixture {
    com::Variant Call(const std::shared_ptr<CWizard>& wizard, const std::string& member,
                      std::vector<com::NamedArg> named = {}) {
        return com::Invoke(wizard, member,
                           named.empty() && member != "Execute" ? com::InvokeKind::PropertyGet
                                                                : com::InvokeKind::Method,
                           {}, std::move(named));
    }
};

// Late-bound as the panel calls it: IsDone only after Execute and once the window closed.
TEST_F(Wizards, ExecuteShowsTheWindowAndIsDoneFollowsIt) {
    configurator = std::make_shared<store::CTolvanerConfigurator>();
    auto parent = std::make_shared<ui::Form>("Parent");
    parent->Move(1500, 1500, 12000, 9000);
    parent->Show();
    auto wizard = std::make_shared<CWizard>();
    EXPECT_FALSE(Call(wizard, "IsDone").ToBool());
    com::Variant held{com::ObjectPtr(configurator)};
    EXPECT_TRUE(Call(wizard, "Execute",
                     {{"Parent", com::Variant(com::ObjectPtr(parent))},
                      {"configurator", com::Variant::Ref(held)}})
                    .ToBool());
    EXPECT_EQ(held.ToObject(), com::ObjectPtr(configurator));
    ASSERT_TRUE(wizard->Window()->IsLoaded());
    EXPECT_TRUE(wizard->Window()->Visible());
    EXPECT_EQ(wizard->Window()->Owner(), parent.get());
    EXPECT_EQ(wizard->Window()->Left(), 1500 + (12000 - wizard->Window()->Width()) / 2);
    EXPECT_FALSE(wizard->Splash()->Visible());
    EXPECT_TRUE(wizard->Splash()->IsLoaded());
    EXPECT_EQ(wizard->Splash()->Caption(), "Tolvaner Configuration Wizard");
    EXPECT_EQ(wizard->Splash()->Get<ui::Label>("lblStarting")->Caption(),
              "Starting Tolvaner Configuration Wizard...");
    EXPECT_EQ(wizard->Window()->Caption(), "Tolvaner Configuration Wizard - Introduction");
    EXPECT_FALSE(Call(wizard, "IsDone").ToBool());
    // Disabling the owner leaves the wizard usable.
    parent->Enabled(false);
    EXPECT_TRUE(wizard->Window()->AcceptsInput());

    // A second Execute is refused by the model.
    const auto again = [&] { Call(wizard, "Execute"); };
    EXPECT_THROW(again(), com::ComError);
    EXPECT_FALSE(wizard->Splash()->Visible());

    user.Close(*wizard->Window());
    EXPECT_TRUE(Call(wizard, "IsDone").ToBool());
    EXPECT_FALSE(Call(wizard, "IsConfigurationChanged").ToBool());
}

// Each wizard owns its model: making or dropping another changes nothing of it.
TEST_F(Wizards, EachWizardKeepsItsOwnModel) {
    auto first = std::make_shared<CWizard>();
    const auto model = first->Model();
    {
        auto second = std::make_shared<CWizard>();
        EXPECT_NE(second->Model(), model);
    }
    EXPECT_EQ(first->Model(), model);
    configurator = std::make_shared<store::CTolvanerConfigurator>();
    EXPECT_TRUE(first->Execute(configurator, nullptr));
    // Centred on the screen without a parent.
    EXPECT_EQ(first->Window()->Left(), (ui::App().Screen().Width() - first->Window()->Width()) / 2);
    auto other = std::make_shared<CWizard>();
    other.reset();
    EXPECT_EQ(first->Model()->Configurator(), configurator);
    EXPECT_TRUE(first->Model()->UIActive());
}

// Without a configurator the wizard makes its own; Finish commits there and answers
// changed, while the caller's configuration is untouched.
TEST_F(Wizards, WithoutAConfiguratorItCommitsIntoItsOwn) {
    auto wizard = std::make_shared<CWizard>();
    EXPECT_TRUE(wizard->Execute(nullptr, nullptr));
    ASSERT_NE(wizard->Model()->Configurator(), nullptr);
    window = wizard->Window();
    Next();
    Next();
    while (window->CurrentStep() != frmWizard::kSummaryStep && Nav(frmWizard::Nav_Next).Enabled())
        Next();
    ASSERT_EQ(window->CurrentStep(), frmWizard::kSummaryStep);
    user.Click(Nav(frmWizard::Nav_Finish));
    EXPECT_TRUE(wizard->IsDone());
    EXPECT_TRUE(wizard->IsConfigurationChanged());
    EXPECT_TRUE(Prompts().empty());
}

// A window whose load fails is never shown, and Execute raises the failure.
TEST_F(Wizards, AFailedLoadFailsExecute) {
    configurator = std::make_shared<store::CTolvanerConfigurator>();
    // The panel still holds its transaction: the instruments cannot be read.
    configurator->BeginTransaction(store::Configurator_VirtualInstrument);
    auto wizard = std::make_shared<CWizard>();
    EXPECT_THROW(wizard->Execute(configurator, nullptr), com::ComError);
    EXPECT_FALSE(wizard->Window()->IsLoaded());
    EXPECT_FALSE(wizard->Splash()->Visible());
    EXPECT_FALSE(wizard->IsDone());
}

}  // namespace
