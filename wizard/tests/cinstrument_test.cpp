/*
 * Tests the instrument item, which ties a driver and a hardware connection to one VInstr node and
 * presents their settings together with its own. Initialize follows the node's links, and a lookup
 * prefers the instrument's own settings to those of its parts. Update hands each setting to the
 * part that holds it, and Save writes pending entries into the view tree, where the tests read
 * them. Nothing is committed, so fetching the view again brings back the fixture's data.
 */
#include <gtest/gtest.h>

#include "WizardTesting.h"
#include "wizard/CInstrument.h"

namespace {

using store::CConfigTree;
using wizard::CInstrument;
using wizard_testing::Bag;
using wizard_testing::Child;
using wizard_testing::Operations;
using wizard_testing::Raised;
using wizard_testing::Text;
using wizard_testing::WizardMachine;

// Instruments of the fixture, each on its node of a fresh instruments view.
class InstrumentTest : public ::testing::Test {
  protected:
    // Model() has to come first: it creates machine_.configurator, which is null until then. A
    // repeated call keeps that configurator and only fetches a new view, free of the entries
    // written before.
    void SetUp() override {
        machine_.Model();
        tree_ = machine_.configurator->GetView(store::Configurator_VirtualInstrument);
    }
    // A single backslash stands for the view's root, the node on which a new instrument is added.
    // Other names are matched without regard to case, and an unknown one would hand Initialize a
    // null node.
    std::shared_ptr<CInstrument> Load(const std::string& name) {
        auto instrument = std::make_shared<CInstrument>();
        instrument->Initialize(name == "\\" ? tree_ : Child(tree_, "VInstr->" + name));
        return instrument;
    }
    CConfigTree::Ptr NodeOf(const std::string& name) { return Child(tree_, "VInstr->" + name); }

    // Declared before tree_, so that the tree is released first and the machine is torn down last.
    WizardMachine machine_;
    CConfigTree::Ptr tree_;
};

// Driver is answered with the bare name tvok, while Hardware keeps its full reference. The model
// list comes through the linked driver, and the address 16 through the connection.
TEST_F(InstrumentTest, LinksDriverAndHardwareAndLooksThroughThem) {
    const auto dmm = Load("Dmm1");
    ASSERT_NE(dmm->Driver(), nullptr);
    ASSERT_NE(dmm->Connection(), nullptr);
    EXPECT_EQ(dmm->Driver()->Name(), "tvok");
    EXPECT_EQ(dmm->Connection()->Name(), "Gpib16");
    EXPECT_EQ(dmm->SettingValue("Driver"), "tvok");
    EXPECT_EQ(dmm->SettingValue("Hardware"), "Hardware->Gpib16");
    EXPECT_EQ(dmm->SettingValue("InstrumentModel"), "TV1000,TV1001,TV2000");
    EXPECT_EQ(dmm->SettingValue("InstrumentAddress"), "16");
    EXPECT_EQ(dmm->SettingValue("Alias"), "dmm");
    EXPECT_EQ(dmm->HostType(), 1);
    // The instrument's own Description hides the hardware's.
    EXPECT_EQ(dmm->SettingValue("Description"), "Bench meter");

    EXPECT_EQ(Load("Scope1")->SettingValue("Port"), "COM1");
    // Bare has a Driver setting with an empty value, so reading it gives "" and no error. It has
    // no connection where Port could be found, so that lookup raises.
    const auto bare = Load("Bare");
    EXPECT_EQ(bare->HostType(), -1);
    EXPECT_EQ(bare->SettingValue("Driver"), "");
    EXPECT_EQ(Raised([&] { bare->SettingValue("Port"); }).Description(),
              "There is no setting, Port.");

    // Unchanged, nothing is written, and "Driver" is the full reference again.
    for (const auto& instrument : {dmm, bare}) {
        instrument->Save();
        EXPECT_EQ(Operations(NodeOf(instrument->SettingValue("Name"))), "");
    }
    EXPECT_EQ(dmm->SettingValue("Driver"), "Driver->tvok");
    EXPECT_EQ(bare->SettingValue("Driver"), "");
}

TEST_F(InstrumentTest, AChangeLandsWhereEachSettingLives) {
    const auto dmm = Load("Dmm1");
    // Description exists on both the instrument and its hardware, and the instrument's is changed.
    // The address is the same and Alias differs only in letter case, so both are used up without a
    // write. InstrumentModel goes to the driver and Spy to the instrument, while Unknown is taken
    // by no part and stays in the bag.
    const auto change = Bag({{"Description", "Front meter"},
                             {"InstrumentAddress", "16"},
                             {"Alias", "DMM"},
                             {"InstrumentModel", "TV1001"},
                             {"Spy", "True"},
                             {"Unknown", "x"}});
    dmm->Update(change);
    EXPECT_EQ(Text(change), "Unknown=x\n");
    EXPECT_EQ(dmm->Settings()->SettingValue("Description"), "Front meter");
    EXPECT_EQ(dmm->Connection()->Settings()->SettingValue("Description"), "GPIB meter");
    EXPECT_EQ(dmm->Driver()->SettingValue("InstrumentModel"), "TV1001");
    EXPECT_EQ(dmm->Settings()->SettingValue("Spy"), "True");

    const auto node = NodeOf("Dmm1");
    dmm->Save();
    EXPECT_EQ(Operations(node),
              "TolvanerConfiguratorOperation\n"
              "  VInstr->Dmm1\n"
              "    @Description=Front meter\n"
              "    @Spy=True\n");
    EXPECT_EQ(Operations(Child(node, "Hardware->Gpib16")), "");
    // The driver did take the new model, but a driver does not write that setting, so its node
    // gets no entry.
    EXPECT_EQ(Operations(Child(node, "Driver->tvok")), "");

    // A port differing only in letter case changes nothing.
    const auto scope = Load("Scope1");
    scope->Update(Bag({{"Port", "com1"}, {"BaudRate", "9600"}}));
    scope->Save();
    const auto scopeNode = NodeOf("Scope1");
    EXPECT_EQ(Operations(scopeNode), "");
    // Operations looks at one node at a time, so the resource, two levels below the instrument,
    // needs a check of its own.
    EXPECT_EQ(Operations(Child(Child(scopeNode, "Hardware->Serial1"), "Visa->ASRL1::INSTR")), "");
}

TEST_F(InstrumentTest, AnInstrumentWithoutHardwareGetsAConnection) {
    const auto bare = Load("Bare");
    // COM1 leads to ASRL1::INSTR, which Serial1 already uses, so the instrument is given that
    // asset and no new one is created.
    bare->Update(Bag({{"Driver", "tvwarn"}, {"Port", "COM1"}, {"BaudRate", "19200"}}));
    ASSERT_NE(bare->Connection(), nullptr);
    EXPECT_EQ(bare->SettingValue("Hardware"), "Hardware->Serial1");
    EXPECT_EQ(bare->HostType(), 0);
    // The matched driver is found by name only when the instrument had none: here it
    // had an empty "Driver", which took the new name.
    EXPECT_EQ(bare->Driver(), nullptr);
    bare->Save();
    // The driver reference is written with its prefix, Driver->tvwarn, although no driver object
    // is linked. The baud rate is not part of the instrument's entry.
    EXPECT_EQ(Operations(NodeOf("Bare")),
              "TolvanerConfiguratorOperation\n"
              "  VInstr->Bare\n"
              "    @Hardware=Hardware->Serial1\n"
              "    @Driver=Driver->tvwarn\n");
}

TEST_F(InstrumentTest, AddingWritesResourceHardwareAndInstrumentUnderTheRoot) {
    // In the first row GPIB1 and 16 make the new resource GPIB1::16::INSTR, a new hardware asset
    // points at it and the instrument points at that asset; the entries follow this order, so each
    // item precedes the one that refers to it. In the second row COM1 finds Serial1, and the
    // instrument alone is written. InstrumentModel appears in neither result.
    const struct {
        wizard::CSettingsPtr change;
        std::string entries;
    } cases[] = {
        {Bag({{"Name", "My_DMM"},
              {"InstrumentModel", "TV1000"},
              {"Driver", "tvok"},
              {"Port", "GPIB1"},
              {"InstrumentAddress", "16"}}),
         "TolvanerConfiguratorOperation\n"
         "  Visa->GPIB1::16::INSTR\n"
         "    @Name=GPIB1::16::INSTR\n"
         "  Hardware->NewHardware_1\n"
         "    @Name=NewHardware_1\n"
         "    @IVIType=Hardware\n"
         "    @ResourceDesc=GPIB1::16::INSTR\n"
         "  VInstr->My_DMM\n"
         "    @Name=My_DMM\n"
         "    @Driver=Driver->tvok\n"
         "    @Hardware=Hardware->NewHardware_1\n"},
        {Bag({{"Name", "Scope2"},
              {"InstrumentModel", "TVW200"},
              {"Driver", "tvwarn"},
              {"Port", "COM1"},
              {"BaudRate", "9600"},
              {"FlowCtrl", "Xon/Xoff"}}),
         "TolvanerConfiguratorOperation\n"
         "  VInstr->Scope2\n"
         "    @Name=Scope2\n"
         "    @Driver=Driver->tvwarn\n"
         "    @Hardware=Hardware->Serial1\n"},
    };
    for (const auto& c : cases) {
        // Fetches a fresh view; otherwise the second row would also find the entries written by
        // the first.
        SetUp();
        const auto added = Load("\\");
        added->Update(c.change);
        // The item still reports the root's type after the update, and that type is not among the
        // entries written for the new instrument.
        EXPECT_EQ(added->SettingValue("IVIType"), "Root");
        added->Save();
        EXPECT_EQ(Operations(tree_), c.entries);
    }
}

TEST_F(InstrumentTest, DeletingWritesOnlyTheMarker) {
    const auto dmm = Load("Dmm1");
    dmm->Update(Bag({{"Description", "changed first"}}));
    // For an instrument an empty bag means deletion, unlike for a driver. The description changed
    // just before is dropped with it, as the marker carries no settings.
    dmm->Update(Bag({}));
    dmm->Save();
    EXPECT_EQ(Operations(NodeOf("Dmm1")), "TolvanerConfiguratorOperation\n  VInstr->\n");
    // Its hardware and driver are not saved: they stay as they are.
    EXPECT_EQ(Operations(Child(NodeOf("Dmm1"), "Hardware->Gpib16")), "");
    EXPECT_EQ(Operations(Child(NodeOf("Dmm1"), "Driver->tvok")), "");

    CInstrument fresh;
    EXPECT_EQ(Raised([&] { fresh.Update(Bag({})); }).Number(), 5);
    // ChildAt counts from 1. The second child of Dmm1 is not an instrument node, so Initialize
    // refuses it.
    EXPECT_EQ(
        Raised([&] { fresh.Initialize(Child(tree_, "VInstr->Dmm1")->ChildAt(2)); }).Description(),
        "Initialize's Configurator argument does not contain instrument configuration "
        "information.");
    // A null bag raises -1 here, whereas a connection or a driver takes null as the request to
    // delete.
    EXPECT_EQ(Raised([&] { dmm->Update(nullptr); }).Number(), -1);
}

}  // namespace
