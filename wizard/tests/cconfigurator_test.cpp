/*
 * Tests the wizard's model against a real configurator set up on fixture files: which call is
 * allowed in which state, and what reaches the configurator's views when a change is saved. The
 * state is -1 at first, 0 after Initialize, 1 after Update and 2 after Save, and a further
 * Initialize takes it back to 0. A change travels as a bag of settings through Update into a
 * transaction tree, which Save commits. Tests that read a view through machine.configurator call
 * Model() first, since that is what creates it.
 */
#include <gtest/gtest.h>

#include "WizardTesting.h"
#include "wizard/CConfigurator.h"
#include "wizard/CDrivers.h"
#include "wizard/CInstruments.h"

namespace {

using store::CConfigTree;
using wizard::CConfigurator;
using wizard_testing::Bag;
using wizard_testing::Child;
using wizard_testing::Dump;
using wizard_testing::Raised;
using wizard_testing::WizardMachine;

// Walks one model through its whole cycle, so the steps depend on each other: the drivers
// collection obtained before Initialize is compared again later, and the edit token taken by
// reading the instruments decides how the BeginTransaction calls end.
TEST(CConfiguratorModel, StatesAndTheirErrors) {
    WizardMachine machine;
    CConfigurator model;
    EXPECT_EQ(model.State(), -1);
    EXPECT_EQ(Raised([&] { model.Configurator(); }).Description(),
              "This instance of CConfigurator is not initialized.");
    // A collection whose tree cannot be had stays held, uninitialised.
    EXPECT_EQ(Raised([&] { model.Drivers(); }).Source(), "CConfigurator");
    // The call that has just raised now answers with the held collection; the error moves on to
    // CDrivers, which raises once an item is asked of it.
    const auto drivers = model.Drivers();
    EXPECT_EQ(Raised([&] { drivers->Item("tvok"); }).Source(), "CDrivers");
    EXPECT_EQ(Raised([&] { model.Update(Bag({})); }).Number(), 5);

    const auto first = std::make_shared<store::CTolvanerConfigurator>();
    model.Configurator(first);
    model.Initialize();
    EXPECT_EQ(model.State(), 0);
    // Once initialised, the configurator cannot be exchanged, not even for null, and the getter
    // goes on answering the first one.
    EXPECT_EQ(Raised([&] { model.Configurator(nullptr); }).Description(),
              "This instance of CConfigurator is already initialized.");
    EXPECT_EQ(model.Configurator(), first);
    EXPECT_EQ(model.Drivers(), drivers);

    // Save needs a preceding Update, so straight after Initialize it raises. A null bag is refused
    // too, and neither failure moves the state from 0.
    const auto notUpdated = Raised([&] { model.Save(); });
    EXPECT_EQ(notUpdated.Number(), 5);
    EXPECT_EQ(notUpdated.Description(), "This instance of CConfigurator is not updated.");
    EXPECT_EQ(Raised([&] { model.Update(nullptr); }).Description(),
              "Update's Settings parameter cannot be empty.");
    EXPECT_EQ(model.State(), 0);

    // An empty bag reaches no collection, yet the model counts as updated and its save
    // commits the transaction tree (opened when the instruments were first read), giving
    // the edit token back.
    model.Instruments();
    model.Update(Bag({}));
    EXPECT_EQ(model.State(), 1);
    // A second Update with no Save between raises: the state is 1 by now, and the message is the
    // same as for a model that was never initialised.
    EXPECT_EQ(Raised([&] { model.Update(Bag({})); }).Description(),
              "This instance of CConfigurator is not initialized.");
    // The edit token is still out, so another BeginTransaction on the same configurator raises
    // until Save has committed.
    EXPECT_EQ(Raised([&] { first->BeginTransaction(1); }).Number(), 5);
    const auto committed = model.Save();
    EXPECT_EQ(model.State(), 2);
    // The committed tree no longer carries the node that holds pending operations.
    EXPECT_EQ(Dump(committed).find("TolvanerConfiguratorOperation"), std::string::npos);
    EXPECT_NE(first->BeginTransaction(1), nullptr);
    // Initialised again it keeps its collections.
    model.Initialize();
    EXPECT_EQ(model.State(), 0);
    EXPECT_EQ(model.Drivers(), drivers);
}

// The panel and the model share one configurator here. Its transaction is already open, so the
// model's attempt to open one fails, and the configurator's own error comes through unchanged.
TEST(CConfiguratorModel, WhileThePanelHoldsItsTransactionTheInstrumentsCannotBeRead) {
    WizardMachine machine;
    const auto panel = std::make_shared<store::CTolvanerConfigurator>();
    panel->BeginTransaction(store::Configurator_VirtualInstrument);
    CConfigurator model;
    model.Configurator(panel);
    model.Initialize();
    const auto e = Raised([&] { model.Instruments(); });
    EXPECT_EQ(e.Number(), 5);
    EXPECT_EQ(e.Source(), "CTolvanerConfigurator");
    // The collection stays held after the failure, but empty: a second read raises nothing and
    // lists nothing, while an Update that needs Dmm1 raises from CInstruments and leaves the state
    // at 0.
    EXPECT_TRUE(model.Instruments()->NewEnum().empty());
    EXPECT_EQ(Raised([&] {
                  model.Update(Bag({{"OriginalName", "VInstr->Dmm1"}}));
              }).Source(),
              "CInstruments");
    EXPECT_EQ(model.State(), 0);
}

// What the step window hands over at Finish, and what the configurator holds afterwards.
TEST(CConfiguratorModel, CommitsAnAddedChangedOrDeletedInstrument) {
    // OriginalName selects the action: nothing after the arrow adds, a name with further settings
    // changes, and a name alone deletes. Of the view numbers, 1 lists instruments, 2 drivers, 4
    // hardware and 7 VISA resources, while 0 holds the logical names. In the change case Dmm1
    // becomes Dmm2, COM1 leads to Serial1, the description stays because the bag does not mention
    // it, and Meter follows the rename.
    const struct {
        std::string what;
        wizard::CSettingsPtr change;
        std::vector<std::pair<std::int32_t, std::string>> present, absent;
    } cases[] = {
        {"add",
         Bag({{"OriginalName", "VInstr->"},
              {"Name", "My_DMM"},
              {"InstrumentModel", "TV1000"},
              {"Driver", "tvok"},
              {"Port", "GPIB1"},
              {"InstrumentAddress", "16"}}),
         {{1,
           "  VInstr->My_DMM\n"
           "    @Description=\n"
           "    @Hardware=Hardware->NewHardware_1\n"
           "    @Driver=Driver->tvok\n"},
          {4, "  Hardware->NewHardware_1\n    @Description=\n    @ResourceDesc=GPIB1::16::INSTR\n"},
          {7, "  Visa->GPIB1::16::INSTR\n"}},
         {}},
        {"change",
         Bag({{"OriginalName", "VInstr->Dmm1"},
              {"Name", "Dmm2"},
              {"InstrumentModel", "TVW100"},
              {"Driver", "tvwarn"},
              {"Port", "COM1"},
              {"BaudRate", "9600"},
              {"FlowCtrl", "Xon/Xoff"}}),
         {{1,
           "  VInstr->Dmm2\n"
           "    @Description=Bench meter\n"
           "    @Hardware=Hardware->Serial1\n"
           "    @Driver=Driver->tvwarn\n"},
          {0, "    @Meter=VInstr->Dmm2\n"}},
         {{1, "  VInstr->Dmm1\n"}}},
        {"delete",
         Bag({{"OriginalName", "VInstr->Scope1"}}),
         {{4, "  Hardware->Serial1\n"}, {7, "  Visa->ASRL1::INSTR\n"}, {2, "  Driver->tvwarn\n"}},
         {{1, "  VInstr->Scope1\n"}}},
    };
    // Each case has a machine of its own, because Save alters what the configurator holds and the
    // expected texts start from the fixture's state.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WizardMachine machine;
        const auto files = machine.ReadFile(std::string("drives/c/") + WizardMachine::kIviConf);
        const auto model = machine.Model();
        model->Instruments();  // the window reads them first, opening the transaction
        model->Update(c.change);
        model->Save();
        EXPECT_EQ(model->State(), 2);
        // The leading blanks and the line break are part of the match. They tie the text to whole
        // lines, so "VInstr->Dmm1" is found neither inside a longer name nor in a reference such
        // as "@Meter=VInstr->Dmm1".
        for (const auto& [view, text] : c.present)
            EXPECT_NE(Dump(machine.configurator->GetView(view)).find(text), std::string::npos)
                << view << "\n"
                << text << Dump(machine.configurator->GetView(view));
        for (const auto& [view, text] : c.absent)
            EXPECT_EQ(Dump(machine.configurator->GetView(view)).find(text), std::string::npos)
                << view << "\n"
                << text;
        // The configurator writes no file.
        EXPECT_EQ(machine.ReadFile(std::string("drives/c/") + WizardMachine::kIviConf), files);
    }
}

// Update itself succeeds, as it only records the deletion; the refusal comes at Save. The state
// then stays 1 instead of reaching 2, and the instrument, named here in another letter case, is
// still in the view.
TEST(CConfiguratorModel, AFailedCommitLeavesTheModelUpdated) {
    WizardMachine machine;
    const auto model = machine.Model();
    // The logical name Meter still refers to Dmm1, so the configurator refuses to remove it.
    model->Update(Bag({{"OriginalName", "VInstr->dmm1"}}));
    const auto e = Raised([&] { model->Save(); });
    EXPECT_EQ(e.Number(), com::Hr(0x80040206));
    EXPECT_EQ(model->State(), 1);
    EXPECT_NE(Dump(machine.configurator->GetView(1)).find("VInstr->Dmm1"), std::string::npos);
}

// Initialize creates a configurator when none was set. Configurators do not share their data:
// after Save, Scope1 is gone from the model's own one, while the panel's view still lists it.
TEST(CConfiguratorModel, WithoutAConfiguratorItMakesItsOwn) {
    WizardMachine machine;
    const auto panel = std::make_shared<store::CTolvanerConfigurator>();
    CConfigurator model;
    model.Initialize();
    ASSERT_NE(model.Configurator(), nullptr);
    EXPECT_NE(model.Configurator(), panel);
    model.Update(Bag({{"OriginalName", "VInstr->Scope1"}}));
    model.Save();
    EXPECT_EQ(Dump(model.Configurator()->GetView(1)).find("VInstr->Scope1"), std::string::npos);
    EXPECT_NE(Dump(panel->GetView(1)).find("VInstr->Scope1"), std::string::npos);

    // Not registered, it cannot be made.
    testing_support::TestMachine bare;
    // The failure leaves the state at -1, although the earlier machine, which did register the
    // library, is still alive.
    CConfigurator orphan;
    EXPECT_EQ(Raised([&] { orphan.Initialize(); }).Number(), 429);
    EXPECT_EQ(orphan.State(), -1);
}

}  // namespace
