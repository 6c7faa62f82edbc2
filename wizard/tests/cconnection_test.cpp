/*
 * Tests how a hardware asset is read from a view tree, matched to a VISA resource and written
 * back. Initialize links the asset with a resource child, where settings it lacks are then looked
 * up. Update works out a resource name from the changed settings, may move the object to another
 * asset or a new one, and takes the settings it uses out of the bag. Save writes operation entries
 * into the tree, which the tests read back as text; nothing is committed to the configurator.
 */
#include <gtest/gtest.h>

#include "WizardTesting.h"
#include "wizard/CConnection.h"
#include "wizard/CConnections.h"

namespace {

using store::CConfigTree;
using wizard::CConnection;
using wizard_testing::Bag;
using wizard_testing::Node;
using wizard_testing::Operations;
using wizard_testing::Raised;
using wizard_testing::Text;
using wizard_testing::WizardMachine;

// Gives a fresh object on each call. A null node is passed on as it is, and a node of the wrong
// kind makes Initialize raise through here.
std::shared_ptr<CConnection> ConnectionOn(const CConfigTree::Ptr& node) {
    auto connection = std::make_shared<CConnection>();
    connection->Initialize(node);
    return connection;
}

// The resources are placed behind children that must be skipped, an instrument and a plain "Visa".
// Of the two real resources the GPIB one comes first and is linked.
TEST(CConnection, LinksTheFirstVisaChildAndLooksThroughIt) {
    const auto root = CConfigTree::Create();
    const auto node = Node(root, "Hardware->Board", {{"ResourceDesc", "GPIB0::9::INSTR"}});
    node->Add("VInstr->Dmm");
    node->Add("Visa");  // no "->": not a resource
    node->Add("Visa->GPIB0::9::INSTR");
    node->Add("Visa->ASRL1::INSTR");
    const auto connection = ConnectionOn(node);
    ASSERT_NE(connection->Resource(), nullptr);
    EXPECT_EQ(connection->Resource()->Name(), "GPIB0::9::INSTR");
    EXPECT_EQ(connection->HostType(), 1);
    // Port is not in the asset's own bag; the linked resource answers it, GPIB0::9::INSTR giving
    // GPIB0. Driver is in neither place, so that lookup raises.
    EXPECT_EQ(connection->SettingValue("Port"), "GPIB0");
    EXPECT_EQ(connection->Settings()->Item("Port"), nullptr);
    EXPECT_EQ(connection->SettingValue("ResourceDesc"), "GPIB0::9::INSTR");
    EXPECT_EQ(Raised([&] { connection->SettingValue("Driver"); }).Description(),
              "There is no setting, Driver.");

    const auto bare = ConnectionOn(Node(root, "Hardware->Bare", {{"ResourceDesc", ""}}));
    EXPECT_EQ(bare->Resource(), nullptr);
    EXPECT_EQ(bare->HostType(), -1);
    EXPECT_EQ(Raised([&] { ConnectionOn(root->Add("VInstr->X")); }).Description(),
              "Initialize's Configurator argument does not contain connection configuration "
              "information.");
}

// Numbers 1 and 3 are taken, so the gap at 2 is filled; the numbering does not go on from the
// highest.
TEST(CConnection, ANewAssetTakesTheFirstFreeName) {
    WizardMachine machine(
        "[Hardware->NewHardware_1]\r\nResourceDesc = \r\n[Hardware->newhardware_3]\r\n"
        "ResourceDesc = \r\n",
        WizardMachine::Fixture("visaconf.ini"));
    // The taken names come from the initialised wizard model, since the root given to the
    // connection is an empty tree.
    machine.Model();
    const auto root = CConfigTree::Create();
    const auto connection = ConnectionOn(root);
    EXPECT_EQ(Text(connection->Settings()), "Name=NewHardware_2\nIVIType=Hardware\n");
    EXPECT_EQ(connection->Resource(), nullptr);
}

// The fixture's hardware view: Gpib16 on GPIB0::16, Serial1 on ASRL1, Spare on GPIB0::9
// (not a VISA resource), Unused on none, Lan on a TCP/IP socket.
TEST(CConnection, ANewResourceNameMovesTheAssetToTheOneUsingIt) {
    WizardMachine machine;
    machine.Model();
    // Each row gives the asset to start from, the change, and the name, resource and root entries
    // expected afterwards. COM1 makes ASRL1::INSTR, which Serial1 uses, so Gpib16 turns into
    // Serial1. COM2 makes ASRL2::INSTR, which no asset uses, so a new one is named NewHardware_1.
    // Address 16 only rebuilds the resource name Gpib16 already has, so the asset stays and just
    // takes the description.
    const struct {
        std::string hardware;
        wizard::CSettingsPtr change;
        std::string name, resourceDesc, rootEntries;
    } cases[] = {
        {"Gpib16", Bag({{"Port", "COM1"}}), "Serial1", "ASRL1::INSTR", ""},
        {"Gpib16", Bag({{"Port", "COM2"}}), "NewHardware_1", "ASRL2::INSTR", ""},
        {"Gpib16", Bag({{"InstrumentAddress", "16"}, {"Description", "Renamed"}}), "Gpib16",
         "GPIB0::16::INSTR", ""},
        {"Serial1", Bag({{"port", "com1"}}), "Serial1", "ASRL1::INSTR", ""},
        {"Lan", Bag({{"Socket", "80"}}), "NewHardware_1", "TCPIP::10.0.0.5::80::SOCKET", ""},
        {"Spare", Bag({{"InstrumentAddress", "9"}}), "Spare", "GPIB0::9::INSTR", ""},
        // An asset that uses no resource yet is treated like one that does: it is not
        // pointed at another resource in place, and a resource that is not configured
        // is added on the tree's root.
        {"Unused", Bag({{"Port", "GPIB0"}, {"InstrumentAddress", "16"}}), "Gpib16",
         "GPIB0::16::INSTR", ""},
        {"Unused", Bag({{"Port", "GPIB0"}, {"InstrumentAddress", "20"}}), "NewHardware_1",
         "GPIB0::20::INSTR",
         "TolvanerConfiguratorOperation\n  Visa->GPIB0::20::INSTR\n    @Name=GPIB0::20::INSTR\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hardware + " " + Text(c.change));
        // The view is fetched anew for each row. As saves are not committed, NewHardware_1 is free
        // again in every row that needs it.
        const auto tree = machine.configurator->GetView(store::Configurator_Hardware);
        const auto connection =
            ConnectionOn(wizard_testing::Child(tree, "Hardware->" + c.hardware));
        connection->Update(c.change);
        EXPECT_EQ(connection->Name(), c.name);
        EXPECT_EQ(connection->SettingValue("ResourceDesc"), c.resourceDesc);
        ASSERT_NE(connection->Resource(), nullptr);
        EXPECT_EQ(connection->Resource()->Name(), c.resourceDesc);
        // The emptied bag shows that the asset or its resource took each setting.
        EXPECT_EQ(c.change->Count(), 0);
        connection->Save();
        // Reads the root's operation node only; entries below the asset's own node would not show
        // here.
        EXPECT_EQ(Operations(tree), c.rootEntries);
    }
}

TEST(CConnection, ANewAssetOnTheRootWritesItsResourceAndItselfOnce) {
    WizardMachine machine;
    machine.Model();
    const auto root = CConfigTree::Create();
    const auto connection = ConnectionOn(root);
    // Port and address join into GPIB3::4::INSTR. InstrumentModel belongs to neither the asset nor
    // its resource, so it stays in the bag for the caller.
    const auto change = Bag({{"Port", "GPIB3"},
                             {"InstrumentAddress", "4"},
                             {"Description", "Adopted"},
                             {"InstrumentModel", "TV1000"}});
    connection->Update(change);
    EXPECT_EQ(Text(change), "InstrumentModel=TV1000\n");
    EXPECT_EQ(connection->HostType(), 1);
    EXPECT_EQ(connection->Save(), root);
    // The resource is written before the hardware whose ResourceDesc names it.
    const std::string entries =
        "TolvanerConfiguratorOperation\n"
        "  Visa->GPIB3::4::INSTR\n"
        "    @Name=GPIB3::4::INSTR\n"
        "  Hardware->NewHardware_1\n"
        "    @Name=NewHardware_1\n"
        "    @IVIType=Hardware\n"
        "    @Description=Adopted\n"
        "    @ResourceDesc=GPIB3::4::INSTR\n";
    EXPECT_EQ(Operations(root), entries);
    // Saved once: a second save only answers the node; the item is used up.
    EXPECT_EQ(connection->Save(), root);
    EXPECT_EQ(Operations(root), entries);
    // After its save the object takes no further update, not even an empty one, and no longer
    // answers its host type.
    EXPECT_EQ(Raised([&] { connection->Update(Bag({})); }).Number(), 5);
    EXPECT_EQ(Raised([&] { connection->HostType(); }).Number(), 5);

    // Without a node every setting counts as new, and there is nowhere to write it.
    EXPECT_EQ(Raised([&] { ConnectionOn(nullptr)->Save(); }).Number(), 91);
}

TEST(CConnection, DeletedAndFailedUpdates) {
    WizardMachine machine;
    machine.Model();
    const auto tree = machine.configurator->GetView(store::Configurator_Hardware);
    const auto node = wizard_testing::Child(tree, "Hardware->Serial1");
    const auto connection = ConnectionOn(node);
    // Null marks the asset deleted. Save records that as a "Hardware->" entry with no name after
    // the arrow, placed under the asset's own node.
    connection->Update(nullptr);
    connection->Save();
    EXPECT_EQ(Operations(node), "TolvanerConfiguratorOperation\n  Hardware->\n");

    const auto other = ConnectionOn(wizard_testing::Child(tree, "Hardware->Gpib16"));
    // COMX has no port number to build a resource name from, and the failure surfaces as the
    // connection's own error with number -1.
    const auto e = Raised([&] { other->Update(Bag({{"Port", "COMX"}})); });
    EXPECT_EQ(e.Number(), -1);
    EXPECT_EQ(e.Source(), "CConnection");
    EXPECT_EQ(e.Description(), "UpdateConfiguration encountered an unexpected error.");
}

}  // namespace
