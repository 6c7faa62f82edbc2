#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WindowTesting.h"
#include "com/Activation.h"
#include "com/ComError.h"
#include "com/Dispatch.h"
#include "com/Guid.h"
#include "panel/frmConfig.h"
#include "store/CTolvanerConfigurator.h"
#include "store/IviConfig.h"
#include "ui/Constants.h"
#include "ui/Timer.h"
#include "ui/TreeView.h"
#include "win/Registry.h"

namespace {

using window_testing::WindowMachine;

// The same prompt is expected whether the wizard's class is not registered or its Execute returns
// false.
const std::string k5015 =
    "Show Wizard failed. Reinstalling a Tolvaner instrument driver may fix this problem.";
const com::CLSID kWizardClass = com::MakeGuid("{6A0C4E2B-21F4-4C67-9B0E-3D5A7C1F0A11}");

// What the stand-in wizard does, and what it saw.
struct WizardScript {
    bool executeResult = true;
    bool addInstrument = true;
    // The answer to IsConfigurationChanged. It is independent of addInstrument, so a row can add
    // an instrument and still report no change.
    bool changed = true;
    bool handBackNothing = false;
    // With 2, the first IsDone answers false and the second true, so the panel has to stay in
    // wizard mode for one more tick.
    int pollsUntilDone = 2;
    // Seen:
    com::ObjectPtr parent{};
    com::ObjectPtr configurator{};
    // Set only once BeginTransaction has returned, so true shows that the panel had given up its
    // token before calling Execute.
    bool ownTransaction = false;
    int polls = 0;
};
// Global because the class factory creates the wizard and the test gets no pointer to it.
// Assigning a row's script also clears what the previous row saw and its poll count.
WizardScript script;

// A wizard as the panel drives it: Execute with "configurator" and "Parent", then IsDone
// and IsConfigurationChanged, all late-bound. It opens a transaction of its own and leaves
// it open, and switches its introduction off as its check box would.
class StandInWizard : public com::IDispatch {
  public:
    StandInWizard() {
        // The handler reads its arguments in the order declared here: args[0] is the configurator
        // and args[1] the parent.
        table_.Member("Execute", com::InvokeKind::Method, {{"configurator"}, {"Parent"}},
                      [](std::vector<com::Variant>& args) {
                          script.configurator = args[0].ToObject();
                          script.parent = args[1].ToObject();
                          auto configurator = args[0].ToObjectAs<store::CTolvanerConfigurator>();
                          // Would throw if the panel still held the token, and ownTransaction
                          // would stay false.
                          configurator->BeginTransaction(store::Configurator_VirtualInstrument);
                          script.ownTransaction = true;
                          if (script.addInstrument) {
                              configurator->GetIviConfig()->AddNewInstrument(
                                  "VInstr->Added", "", "", "", "", "", "", "", false, true, true,
                                  true, true, false, true, true, true);
                          }
                          WindowMachine::Intro("");
                          // Replaces the configurator argument with an empty object. The row that
                          // does this expects the panel to end up without its edit lock.
                          if (script.handBackNothing)
                              args[0].Assign(com::Variant(com::ObjectPtr()));
                          return com::Variant(script.executeResult);
                      });
        table_.Member("IsDone", com::InvokeKind::PropertyGet, {}, [](std::vector<com::Variant>&) {
            return com::Variant(++script.polls >= script.pollsUntilDone);
        });
        table_.Member("IsConfigurationChanged", com::InvokeKind::PropertyGet, {},
                      [](std::vector<com::Variant>&) { return com::Variant(script.changed); });
    }
    com::Variant Invoke(const std::string& member, com::InvokeKind kind,
                        std::vector<com::Variant> positional,
                        std::vector<com::NamedArg> named) override {
        return table_.Invoke(member, kind, std::move(positional), std::move(named));
    }

  private:
    com::DispatchTable table_;
};

void RegisterStandIn() {
    // Creation takes two steps: the registry leads from the ProgID to the class id, and the class
    // object leads from the class id to the factory. Both must use kWizardClass.
    ASSERT_TRUE(win::ImportRegText(
        "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\TolvanerConfigWiz.CWizard\\CLSID]\n@=\"" +
        com::FormatGuid(kWizardClass) + "\"\n"));
    com::RegisterClassObject(kWizardClass, com::MakeClassFactory([] {
                                 return com::ObjectPtr(std::make_shared<StandInWizard>());
                             }));
}

// Finds out by trying to open a transaction. If that works the token was free, and the roll-back
// leaves it free again. Error 5 means that it is held, and another COM error number counts as not
// held.
bool TokenIsOut(store::CTolvanerConfigurator& configurator) {
    try {
        configurator.BeginTransaction(store::Configurator_VirtualInstrument);
        configurator.RollBackTransaction();
        return false;
    } catch (const com::ComError& e) {
        return e.Number() == 5;
    }
}

bool Drawn(const panel::frmConfig& window, const std::string& tag) {
    for (ui::Node* node : window.Get<ui::TreeView>("tvTree")->Nodes().All()) {
        if (node->Tag().ToString() == tag)
            return true;
    }
    return false;
}

TEST(Wizard, StartAndFinishTable) {
    // The prompts are the full list expected, in order. The locked column says whether the window
    // has its edit lock at the end, and added whether the new instrument is drawn in the tree.
    const struct {
        const char* name;
        bool registered;
        WizardScript script;
        std::vector<std::string> prompts;
        bool locked;
        bool added;
    } rows[] = {
        {"not installed", false, {}, {k5015}, true, false},
        {"refuses to start", true, {.executeResult = false}, {k5015}, true, false},
        {"changed, own transaction left open", true, {}, {}, true, true},
        {"unchanged: no redraw", true, {.changed = false}, {}, true, false},
        {"hands back no configurator",
         true,
         {.changed = false, .handBackNothing = true},
         {},
         false,
         false},
    };
    for (const auto& r : rows) {
        testing_support::UiDriver user;
        WindowMachine machine;
        // Must come before the window is created, since the setting is what makes it request the
        // wizard at load.
        WindowMachine::Intro("ShowIntro");
        script = r.script;
        if (r.registered)
            RegisterStandIn();
        auto window = std::make_shared<panel::frmConfig>();
        window->Show();

        // Requested at load: the window waits for the first tick.
        EXPECT_TRUE(window->IsWizardMode()) << r.name;
        EXPECT_FALSE(window->Enabled()) << r.name;
        EXPECT_EQ(window->MousePointer(), ui::MousePointer::Hourglass) << r.name;
        EXPECT_TRUE(window->GetMenu("menuViewConfigWiz").Checked()) << r.name;
        EXPECT_FALSE(window->GetMenu("menuViewConfigWiz").Visible()) << r.name;
        // Kept from before the start, to be compared with the object that Execute receives.
        const auto configurator = window->Configurator();

        user.Advance(250);
        // A wizard that did not start is not polled, so those rows must have left wizard mode
        // after this single tick.
        if (r.registered && r.script.executeResult) {
            // Started: the panel gave the token up and handed itself and its configurator.
            EXPECT_TRUE(script.ownTransaction) << r.name;
            EXPECT_EQ(script.parent, com::ObjectPtr(window)) << r.name;
            EXPECT_EQ(script.configurator, com::ObjectPtr(configurator)) << r.name;
            EXPECT_TRUE(window->IsWizardMode()) << r.name;
            user.Advance(250);
            EXPECT_TRUE(window->IsWizardMode()) << r.name;  // not done yet
            // The second poll: polls reaches 2, which meets pollsUntilDone, and the panel
            // finishes.
            user.Advance(250);
        }
        EXPECT_FALSE(window->IsWizardMode()) << r.name;
        EXPECT_TRUE(window->Enabled()) << r.name;
        EXPECT_EQ(window->MousePointer(), ui::MousePointer::Default) << r.name;
        EXPECT_FALSE(window->Get<ui::Timer>("timerShowWizard")->Running()) << r.name;
        std::vector<std::string> prompts;
        for (const auto& box : user.MessageBoxes()) {
            prompts.push_back(box.prompt);
            EXPECT_EQ(box.helpFile, "") << r.name;
            EXPECT_EQ(box.context, 0) << r.name;
        }
        EXPECT_EQ(prompts, r.prompts) << r.name;

        // The edit lock is the window's again, or the window is read-only.
        EXPECT_EQ(window->EditLockView() != nullptr, r.locked) << r.name;
        EXPECT_EQ(window->GetMenu("menuFileSave").Enabled(), r.locked) << r.name;
        EXPECT_EQ(window->GetMenu("menuFileSaveAs").Enabled(), r.locked) << r.name;
        // EditLockView gives the window's view of the lock. This asks the configurator, which must
        // refuse a further transaction.
        if (r.locked) {
            EXPECT_TRUE(TokenIsOut(*window->Configurator())) << r.name;
        }
        EXPECT_EQ(Drawn(*window, "VInstr->Added"), r.added) << r.name;
        // The hidden item follows the introduction setting the wizard wrote.
        EXPECT_EQ(window->GetMenu("menuViewConfigWiz").Checked(), !r.registered) << r.name;

        // Nothing more happens on later ticks.
        user.Advance(1000);
        EXPECT_EQ(user.MessageBoxes().size(), r.prompts.size()) << r.name;
        if (r.registered)
            com::RevokeClassObject(kWizardClass);
    }
}

// Without the introduction setting the window opens in normal mode and time alone starts nothing.
// No wizard is registered here, so the failure prompt one tick after the menu choice is the proof
// that a start was tried.
TEST(Wizard, ShowWizardItemStartsIt) {
    testing_support::UiDriver user;
    WindowMachine machine;
    auto window = std::make_shared<panel::frmConfig>();
    window->Show();
    EXPECT_FALSE(window->IsWizardMode());
    user.Advance(1000);
    EXPECT_TRUE(user.MessageBoxes().empty());
    user.Choose(window->GetMenu("menuHelpShowWizard"));
    EXPECT_TRUE(window->IsWizardMode());
    user.Advance(250);
    ASSERT_EQ(user.MessageBoxes().size(), 1u);
    EXPECT_EQ(user.MessageBoxes()[0].prompt, k5015);
}

}  // namespace
