// The developer test window drawn through the Qt binding, for a look at it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <filesystem>

#include "FormsTesting.h"
#include "testing/QtTestApplication.h"
#include "ui/TreeView.h"
#include "uiqt/QtBinding.h"
#include "wizforms/formTestInstrConfig.h"

namespace {

// Registered during static initialisation, so that it is in place before the tests run; googletest
// takes ownership of the environment.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(
    new testing_support::QtTestApplication("wizard_forms_tests"));

struct TestWindowPicture : forms_testing::WizardFixture {};

TEST_F(TestWindowPicture, IsDrawnWithItsTreeAndList) {
    uiqt::QtBinding binding(false);
    auto tester = std::make_shared<wizard::formTestInstrConfig>();
    tester->Show();
    // Clicking the driver's node fills the attribute list, which would otherwise be missing from
    // the picture.
    for (ui::Node* node : tester->Get<ui::TreeView>("tvConfigItems")->Nodes().All()) {
        if (node->Text() == "Driver->tvok")
            user.Click(*node);
    }
    binding.Sync();
    QWidget* widget = binding.WidgetOf(*tester);
    ASSERT_NE(widget, nullptr);
    const auto shot = std::filesystem::path(WIZARD_SHOT_DIR) / "wizard-test-window.png";
    // A picture left by an earlier run must not satisfy the size check below; remove does not fail
    // when there is none.
    std::filesystem::remove(shot);
    ASSERT_TRUE(widget->grab().save(QString::fromStdString(shot.string())));
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    // The window is unloaded and synced while the binding still exists.
    tester->Unload();
    binding.Sync();
}

}  // namespace
