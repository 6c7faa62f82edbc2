/*
 * Tests the driver item: reading a driver node, asking the registered helper for the instrument
 * models of its library, merging changes and writing them back. The models are kept as the setting
 * InstrumentModel, which Update can change in memory but Save does not write. Initialize has to
 * come before Update and works once per object.
 */
#include <gtest/gtest.h>

#include "WizardTesting.h"
#include "wizard/CDriver.h"

namespace {

using store::CConfigTree;
using wizard::CDriver;
using wizard_testing::Bag;
using wizard_testing::Node;
using wizard_testing::Operations;
using wizard_testing::Raised;
using wizard_testing::Text;
using wizard_testing::WizardMachine;

// Makes a new object on each call, since a second Initialize on the same one raises.
std::shared_ptr<CDriver> DriverOn(const CConfigTree::Ptr& node) {
    auto driver = std::make_shared<CDriver>();
    driver->Initialize(node);
    return driver;
}

// The models come from the real driver helper, which loads the test driver library.
TEST(CDriver, AsksTheDriverHelperForItsModels) {
    WizardMachine machine;
    const auto root = CConfigTree::Create();
    // The prefix picks the list within a library: tvok and tvwarn share tvsim_32.dll yet give
    // different models. For a library that does not exist, and for the prefixes tvempty and
    // tvinitfail, the setting is absent altogether, not present with an empty value.
    const struct {
        CConfigTree::Ptr node;
        std::string models;  // "-" for no "InstrumentModel"
    } cases[] = {
        {Node(root, "Driver->a", {{"Prefix", "tvok"}, {"ModulePath", "tvsim_32.dll"}}),
         "TV1000,TV1001,TV2000"},
        {Node(root, "Driver->b", {{"Prefix", "tvwarn"}, {"ModulePath", "tvsim_32.dll"}}),
         "TVW100,TVW200"},
        {Node(root, "Driver->c", {{"Prefix", "tvok"}, {"ModulePath", "nosuch_32.dll"}}), "-"},
        {Node(root, "Driver->d", {{"Prefix", "tvempty"}, {"ModulePath", "tvsim_32.dll"}}), "-"},
        {Node(root, "Driver->e", {{"Prefix", "tvinitfail"}, {"ModulePath", "tvsim_32.dll"}}), "-"},
        // The node's own list stands; the helper's answer is dropped.
        {Node(root, "Driver->f",
              {{"Prefix", "tvok"}, {"ModulePath", "tvsim_32.dll"}, {"InstrumentModel", "Mine"}}),
         "Mine"},
        {root, "-"},
        {nullptr, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node ? c.node->Name() : "none");
        const auto driver = DriverOn(c.node);
        // Setting answers null for an absent name, where SettingValue raises, so absence can be
        // shown as "-".
        const auto models = driver->Setting("InstrumentModel");
        EXPECT_EQ(models ? models->Value() : "-", c.models);
    }
    // Without a node the driver still has a type and an empty name, and Save has no node to
    // answer. On a tree's root the name is a single backslash and the type is Root.
    const auto bare = DriverOn(nullptr);
    EXPECT_EQ(Text(bare->Settings()), "IVIType=Driver\nName=\n");
    EXPECT_EQ(bare->Prefix(), "");
    EXPECT_EQ(bare->Save(), nullptr);
    EXPECT_EQ(Text(DriverOn(root)->Settings()), "Name=\\\nIVIType=Root\n");
}

// A plain TestMachine does not register the helper. Initialize gets past that: the model list is
// missing, but what the node itself states, such as ModulePath, is there.
TEST(CDriver, WithoutTheHelperRegisteredADriverStillLoads) {
    testing_support::TestMachine machine;
    const auto root = CConfigTree::Create();
    const auto driver =
        DriverOn(Node(root, "Driver->a", {{"Prefix", "tvok"}, {"ModulePath", "tvsim_32.dll"}}));
    EXPECT_EQ(driver->Setting("InstrumentModel"), nullptr);
    EXPECT_EQ(driver->ModulePath(), "tvsim_32.dll");
}

TEST(CDriver, MergesWhatItKnowsAndNeverWritesTheModelList) {
    WizardMachine machine;
    const auto root = CConfigTree::Create();
    const auto node =
        Node(root, "Driver->tvok", {{"Prefix", "tvok"}, {"ModulePath", "tvsim_32.dll"}});
    const auto driver = DriverOn(node);

    const auto description = std::make_shared<wizard::CSetting>("Description", "Meter");
    auto change = Bag({{"Port", "GPIB0"}, {"InstrumentModel", "tv1000,tv1001,tv2000"}});
    change->Add(description);
    // Port is not the driver's and remains in the bag. A model list differing only in letter case
    // is used up without replacing the stored one, so the upper-case text stays; "TV1001" alone is
    // a real difference and replaces it.
    driver->Update(change);
    EXPECT_EQ(Text(change), "Port=GPIB0\n");
    EXPECT_EQ(driver->Setting("description"), description);  // the same object moved
    EXPECT_EQ(driver->SettingValue("InstrumentModel"), "TV1000,TV1001,TV2000");
    driver->Update(Bag({{"InstrumentModel", "TV1001"}}));
    EXPECT_EQ(driver->SettingValue("InstrumentModel"), "TV1001");

    // Only Description is written. The chosen model is held back, and after the save that setting
    // is gone from the driver.
    driver->Save();
    EXPECT_EQ(Operations(node),
              "TolvanerConfiguratorOperation\n  Driver->tvok\n    @Description=Meter\n");
    EXPECT_EQ(driver->Setting("InstrumentModel"), nullptr);

    // A save whose only change was the model list writes nothing.
    const auto other =
        Node(root, "Driver->b", {{"Prefix", "tvwarn"}, {"ModulePath", "tvsim_32.dll"}});
    const auto chosen = DriverOn(other);
    chosen->Update(Bag({{"InstrumentModel", "TVW200"}}));
    chosen->Save();
    EXPECT_EQ(Operations(other), "");

    // None marks it deleted; an empty bag does not.
    const auto gone = Node(root, "Driver->c", {});
    const auto deleted = DriverOn(gone);
    // The marker is a "Driver->" entry with no name after the arrow and no settings below it.
    deleted->Update(nullptr);
    deleted->Save();
    EXPECT_EQ(Operations(gone), "TolvanerConfiguratorOperation\n  Driver->\n");

    CDriver fresh;
    EXPECT_EQ(Raised([&] { fresh.Update(Bag({})); }).Description(),
              "This instance of CDriver is not initialized.");
    // A completed save does not make the driver ready for another Initialize, even on the same
    // node.
    EXPECT_EQ(Raised([&] { driver->Initialize(node); }).Description(),
              "This instance of CDriver is already initialized.");
    EXPECT_EQ(Raised([&] { fresh.Initialize(root->Add("Hardware->x")); }).Description(),
              "Initialize's Configurator argument does not contain driver configuration "
              "information.");
    EXPECT_EQ(Raised([&] { driver->SettingValue("Class"); }).Number(), 3);
}

}  // namespace
