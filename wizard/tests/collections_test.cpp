/*
 * Checks the collections of drivers, instruments, connections and resources: how they fill from a
 * configuration tree, pass a settings bag on to one item, save, and find an item by its settings.
 * Most tests build a small tree by hand and give its root to Initialize; the large Match table
 * runs instead on the model of a ready-made machine. Update and Save need a successful Initialize
 * first, while Match may run without one as long as it needs no lookup by driver name. Failures
 * are caught by Raised, so that number, source and description can be compared.
 */
#include <gtest/gtest.h>

#include "WizardTesting.h"
#include "wizard/CConnections.h"
#include "wizard/CDrivers.h"
#include "wizard/CInstruments.h"
#include "wizard/CResources.h"

namespace {

using store::CConfigTree;
using wizard_testing::Bag;
using wizard_testing::Node;
using wizard_testing::Raised;
using wizard_testing::Text;
using wizard_testing::WizardMachine;

TEST(ItemCollections, InitializeFillsOnceAndOnlyWhenEveryNodeIsAnItem) {
    const auto empty = CConfigTree::Create();
    wizard::CDrivers drivers;
    EXPECT_EQ(Raised([&] { drivers.Item("x"); }).Description(),
              "This instance of CDrivers is not initialized.");
    EXPECT_EQ(Raised([&] { drivers.Initialize(nullptr); }).Description(),
              "Initialize's Configurator argument cannot be Nothing.");
    // A root without children is a valid configuration. The collection is then initialised but
    // empty, and Save hands back the same root without adding an operation node to it.
    drivers.Initialize(empty);
    EXPECT_TRUE(drivers.NewEnum().empty());
    EXPECT_EQ(drivers.Save(), empty);
    EXPECT_EQ(empty->ChildCount(), 0);
    EXPECT_EQ(Raised([&] { drivers.Initialize(empty); }).Description(),
              "This instance of CDrivers is already initialized.");

    // A node of another kind, or two nodes that file under one name (the root's own
    // name and an instrument of that name): the items made so far stay, and the
    // collection stays uninitialised.
    for (const char* second : {"Hardware->H", "\\"}) {
        // Both rounds fail at the third child: DMM1 and the instrument named "\" are filed by
        // then, which is why two items are counted below. In the second round the node "\" would
        // need the key that the instrument before it has taken.
        const auto root = CConfigTree::Create();
        root->Add("VInstr->DMM1");
        root->Add("VInstr->\\");
        root->Add(second);
        wizard::CInstruments instruments;
        const auto e = Raised([&] { instruments.Initialize(root); });
        EXPECT_EQ(e.Number(), -1) << second;
        EXPECT_EQ(e.Source(), "CInstruments");
        EXPECT_EQ(e.Description(), "Initialize encountered an unexpected error.");
        EXPECT_EQ(instruments.NewEnum().size(), 2u);
        // Item still answers after the failed Initialize, and it ignores letter case: "dmm1" finds
        // DMM1. Save and Update depend on Initialize having finished, so they raise 5 even though
        // items are there.
        EXPECT_NE(instruments.Item("dmm1"), nullptr);
        EXPECT_EQ(Raised([&] { instruments.Save(); }).Number(), 5);
        EXPECT_EQ(Raised([&] { instruments.Update(Bag({})); }).Number(), 5);
    }
}

TEST(ItemCollections, UpdateRoutesByOriginalName) {
    // The part before "->" must be the collection's own kind, in any letter case. Without
    // OriginalName, without the prefix, or with "Hardware->", Update does nothing and the bag
    // keeps its settings. With "visa->gpib0::5::instr" the first item takes the change, becomes
    // GPIB1::9::INSTR and empties the bag. An empty or unknown name after "Visa->" adds a third
    // item.
    const struct {
        std::string original;  // "-" for none
        std::string expected;  // the items' names, then the bag left over
    } cases[] = {
        {"-", "GPIB0::5::INSTR a->b | Port=GPIB1\nInstrumentAddress=9\n"},
        {"GPIB0::5::INSTR",
         "GPIB0::5::INSTR a->b | OriginalName=GPIB0::5::INSTR\nPort=GPIB1\nInstrumentAddress=9\n"},
        {"Hardware->GPIB0::5::INSTR",
         "GPIB0::5::INSTR a->b | OriginalName=Hardware->GPIB0::5::INSTR\nPort=GPIB1\n"
         "InstrumentAddress=9\n"},
        {"visa->gpib0::5::instr", "GPIB1::9::INSTR a->b | "},
        // Split at the first "->" only.
        {"Visa->a->b", "GPIB0::5::INSTR GPIB1::9::INSTR | "},
        {"Visa->", "GPIB0::5::INSTR a->b GPIB1::9::INSTR | "},
        {"Visa->Unknown", "GPIB0::5::INSTR a->b GPIB1::9::INSTR | "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.original);
        const auto root = CConfigTree::Create();
        Node(root, "Visa->GPIB0::5::INSTR", {{"Alias", "dmm"}});
        root->Add("Visa->a->b");
        wizard::CResources resources;
        resources.Initialize(root);
        // Update removes what it uses from the bag it is given, so each case needs a bag of its
        // own, and the text of the bag afterwards shows whether the change was taken.
        const auto change = Bag({});
        if (c.original != "-")
            change->Create("OriginalName", c.original);
        change->Create("Port", "GPIB1");
        change->Create("InstrumentAddress", "9");
        resources.Update(change);
        std::string actual;
        for (const auto& item : resources.NewEnum())
            actual += (actual.empty() ? "" : " ") + item->Name();
        EXPECT_EQ(actual + " | " + Text(change), c.expected);
        // An item keeps the key it was filed under.
        EXPECT_EQ(resources.Item("GPIB0::5::INSTR"), resources.NewEnum()[0]);
        // The first item now bears the name GPIB1::9::INSTR, but a caller that looks it up must
        // still use the old one.
        if (c.original == "visa->gpib0::5::instr") {
            EXPECT_EQ(resources.Item("GPIB1::9::INSTR"), nullptr);
        }
    }
}

TEST(ItemCollections, UpdateFailuresAndNewInstruments) {
    const auto root = CConfigTree::Create();
    root->Add("Visa->GPIB0::5::INSTR");
    wizard::CResources resources;
    EXPECT_EQ(Raised([&] { resources.Update(Bag({})); }).Number(), 5);
    resources.Initialize(root);
    EXPECT_EQ(Raised([&] { resources.Update(nullptr); }).Description(),
              "Update's Settings parameter cannot be empty.");
    // A new item whose name is filed already is not added.
    const auto e = Raised([&] {
        // Port and address build a name that differs from the existing GPIB0::5::INSTR at most in
        // letter case, so the key is taken. The failure reaches the caller as the collection's own
        // error -1, and the count stays at one.
        resources.Update(
            Bag({{"OriginalName", "Visa->"}, {"Port", "gpib0"}, {"InstrumentAddress", "5"}}));
    });
    EXPECT_EQ(e.Number(), -1);
    EXPECT_EQ(e.Description(), "An unexpected error occurred during Update operation.");
    EXPECT_EQ(resources.NewEnum().size(), 1u);

    // A bag of nothing but an unknown instrument's name adds an instrument that is
    // deleted before it exists: it is filed under the root's name and writes nothing.
    const auto tree = CConfigTree::Create();
    wizard::CInstruments instruments;
    instruments.Initialize(tree);
    instruments.Update(Bag({{"OriginalName", "VInstr->Nobody"}}));
    ASSERT_EQ(instruments.NewEnum().size(), 1u);
    // The tree is empty, so this item can only come from the update; "\" is the name of a root
    // node.
    EXPECT_NE(instruments.Item("\\"), nullptr);

    // A save that fails is the collection's error; what was written before it stays.
    wizard::CInstruments blocked;
    const auto withOld = CConfigTree::Create();
    const auto old = withOld->Add("VInstr->Old");
    // The node that a save writes under is put in place beforehand, and with it there the Save
    // below fails.
    old->Add(wizard::kOperationNodeName);
    blocked.Initialize(withOld);
    // The name differs from the node's only in letter case, so the change goes to the existing
    // instrument instead of adding another.
    blocked.Update(Bag({{"OriginalName", "VInstr->old"}}));
    const auto failed = Raised([&] { blocked.Save(); });
    EXPECT_EQ(failed.Number(), -1);
    EXPECT_EQ(failed.Description(), "An unexpected error occurred during Save operation.");
}

// The fixture's drivers answer their models through the driver helper: tvok
// "TV1000,TV1001,TV2000", tvwarn "TVW100,TVW200", Lost none.
TEST(ItemCollections, MatchFindsTheItemsASettingsBagCallsFor) {
    WizardMachine machine;
    const auto model = machine.Model();
    const auto drivers = model->Drivers();
    const auto connections = model->Connections();
    const auto resources = model->Resources();
    // A Driver setting that names a driver wins over the model: TVWARN is chosen although TV1000
    // belongs to tvok. "Driver->tvwarn" is not such a name, so tv2000 decides. A model may be a
    // part of a listed one, as w1 is of TVW100, and an empty model takes tvok. For the others,
    // Hardware goes before the address, a ResourceDesc that is present but empty still hides the
    // Port, and COM1 is looked up as ASRL1::INSTR. The port "Serial" yields null, not an error.
    const struct {
        wizard::CSettingsPtr settings;
        std::string driver, connection, resource;  // "-" for null
    } cases[] = {
        {Bag({{"Driver", "TVWARN"}, {"InstrumentModel", "TV1000"}}), "tvwarn", "-", "-"},
        {Bag({{"Driver", "Driver->tvwarn"}, {"InstrumentModel", "tv2000"}}), "tvok", "-", "-"},
        {Bag({{"InstrumentModel", "w1"}}), "tvwarn", "-", "-"},
        {Bag({{"InstrumentModel", ""}}), "tvok", "-", "-"},
        {Bag({{"InstrumentModel", "TV3000"}}), "-", "-", "-"},
        {Bag({{"Hardware", "serial1"}, {"Port", "GPIB0"}, {"InstrumentAddress", "16"}}), "-",
         "Serial1", "GPIB0::16::INSTR"},
        {Bag({{"Hardware", "Hardware->Serial1"}, {"ResourceDesc", "gpib0::16::instr"}}), "-",
         "Gpib16", "GPIB0::16::INSTR"},
        {Bag({{"ResourceDesc", ""}, {"Port", "COM1"}}), "-", "-", "-"},
        {Bag({{"Port", "COM1"}}), "-", "Serial1", "ASRL1::INSTR"},
        {Bag({{"Port", "Ethernet"}, {"IPAddress", "10.0.0.5"}, {"Socket", "5025"}}), "-", "Lan",
         "TCPIP::10.0.0.5::5025::SOCKET"},
        // Spare uses GPIB0::9::INSTR, which the VISA configuration lacks.
        {Bag({{"Port", "GPIB0"}, {"InstrumentAddress", "9"}}), "-", "-", "-"},
        {Bag({{"Port", "Serial"}}), "-", "-", "-"},
        {Bag({}), "-", "-", "-"},
    };
    // The parameter is generic because the three collections return different item types. The null
    // test must come first, as a failed match has no settings to read.
    const auto name = [](const auto& item, const std::string& setting) {
        return item ? item->SettingValue(setting) : std::string("-");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Text(c.settings));
        EXPECT_EQ(name(drivers->Match(c.settings), "Name"), c.driver);
        EXPECT_EQ(name(connections->Match(c.settings), "Name"), c.connection);
        EXPECT_EQ(name(resources->Match(c.settings), "Name"), c.resource);
    }
}

TEST(ItemCollections, MatchEdgeCases) {
    const auto root = CConfigTree::Create();
    root->Add("Driver->NoModels");
    wizard::CDrivers drivers;
    // A Driver setting makes Match look the name up, which raises 5 before Initialize. With a
    // model alone there are no drivers to go through, and the answer is null.
    EXPECT_EQ(Raised([&] { drivers.Match(Bag({{"Driver", "x"}})); }).Number(), 5);
    EXPECT_EQ(drivers.Match(Bag({{"InstrumentModel", ""}})), nullptr);
    drivers.Initialize(root);
    // The empty model that found tvok in the table finds nothing here, because this driver has no
    // models to compare with.
    EXPECT_EQ(drivers.Match(Bag({{"InstrumentModel", ""}})), nullptr);

    // An asset without "ResourceDesc" looked at before a match ends the search.
    const auto hardware = CConfigTree::Create();
    hardware->Add("Hardware->A");
    Node(hardware, "Hardware->B", {{"ResourceDesc", "X"}});
    wizard::CConnections connections;
    connections.Initialize(hardware);
    const auto e = Raised([&] { connections.Match(Bag({{"ResourceDesc", "X"}})); });
    EXPECT_EQ(e.Number(), 3);
    EXPECT_EQ(e.Description(), "There is no setting, ResourceDesc.");

    // Without Initialize this Match gives null, unlike a lookup by driver name, which raises.
    wizard::CResources resources;
    EXPECT_EQ(resources.Match(Bag({{"ResourceDesc", "X"}})), nullptr);
}

}  // namespace
