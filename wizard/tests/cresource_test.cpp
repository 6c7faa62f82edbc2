/*
 * Checks a single VISA resource item in both directions: the name of its node gives the address
 * settings and the host type, and changed address settings give a new name. An item goes through
 * Initialize once, then Update and Save in any number, and Save writes the differences below the
 * operation node of the item's own node. Text and Operations turn bags and trees into strings, so
 * the expected values also fix the order of the settings.
 */
#include <gtest/gtest.h>

#include "WizardTesting.h"
#include "wizard/CResource.h"

namespace {

using store::CConfigTree;
using wizard::CResource;
using wizard_testing::Bag;
using wizard_testing::Node;
using wizard_testing::Operations;
using wizard_testing::Raised;
using wizard_testing::Text;

// An error from Initialize passes straight through to the test, so this suits nodes that are
// expected to load. A null node is accepted and gives a resource without a name.
std::shared_ptr<CResource> ResourceOn(const CConfigTree::Ptr& node) {
    auto resource = std::make_shared<CResource>();
    resource->Initialize(node);
    return resource;
}

TEST(CResource, DerivesTheAddressFromTheName) {
    const auto root = CConfigTree::Create();
    // GPIB names give host type 1, TCPIP gives 2, and a kind that is not known gives -1 without
    // any address. Serial names split by number: ASRL9 gives COM9 and type 0, while ASRL12 gives
    // type 3 and no Port. The port comes out in capitals, gpib0 as GPIB0, though Name keeps its
    // letters, and the secondary address in GPIB0::5::2::INSTR appears in no setting.
    const struct {
        std::string name;
        std::int32_t hostType;
        std::string address;  // the settings after IVIType and Name
    } cases[] = {
        {"GPIB1::16::INSTR", 1, "Port=GPIB1\nInstrumentAddress=16\n"},
        {"gpib0::5::instr", 1, "Port=GPIB0\nInstrumentAddress=5\n"},
        {"GPIB10::3::INSTR", 1, "Port=GPIB10\nInstrumentAddress=3\n"},
        {"GPIB0::5::2::INSTR", 1, "Port=GPIB0\nInstrumentAddress=5\n"},
        {"ASRL3::INSTR", 0, "Port=COM3\n"},
        {"ASRL9::INSTR", 0, "Port=COM9\n"},
        {"ASRL12::INSTR", 3, ""},
        {"TCPIP::10.0.0.5::5025::SOCKET", 2, "Port=Ethernet\nIPAddress=10.0.0.5\nSocket=5025\n"},
        {"VXI0::1::INSTR", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The alias is there to show the order: settings read from the node come first and the
        // derived address is appended after them.
        const auto resource = ResourceOn(Node(root, "Visa->" + c.name, {{"Alias", "a"}}));
        EXPECT_EQ(resource->HostType(), c.hostType);
        EXPECT_EQ(resource->Name(), c.name);
        EXPECT_EQ(Text(resource->Settings()),
                  "IVIType=Visa\nName=" + c.name + "\nAlias=a\n" + c.address);
    }
    // A name its kind cannot read fails the Initialize, which leaves the item unusable.
    for (const std::string bad : {"GPIB0", "TCPIP::10.0.0.5", "ASRLx::INSTR", "ASRL99999::INSTR"}) {
        CResource resource;
        EXPECT_NE(Raised([&] { resource.Initialize(root->Add("Visa->" + bad)); }).Number(), 0)
            << bad;
        // The half-read item must not be used: HostType raises 5, as it would had Initialize never
        // been called.
        EXPECT_EQ(Raised([&] { resource.HostType(); }).Number(), 5) << bad;
    }
}

TEST(CResource, BuildsNamesFromAddressSettings) {
    const CResource builder;  // needs no Initialize
    // The port decides which other settings are read. COM2 ignores the address beside it, GPIB
    // needs InstrumentAddress, and Ethernet or TCPIP needs IPAddress and Socket; one that is
    // missing raises 3. LPT1 and ASRL11 give an empty name without an error, so a caller must be
    // ready for that. COM without a number and GPIB40000 both raise -1.
    const struct {
        wizard::CSettingsPtr bag;
        std::string name;  // "!" and the error number when it fails
    } cases[] = {
        {Bag({{"Port", "COM2"}, {"InstrumentAddress", "7"}}), "ASRL2::INSTR"},
        {Bag({{"Port", "com12"}}), "ASRL12::INSTR"},
        {Bag({{"Port", "GPIB1"}, {"InstrumentAddress", "16"}}), "GPIB1::16::INSTR"},
        {Bag({{"Port", "Ethernet"}, {"IPAddress", "10.1.1.1"}, {"Socket", "1394"}}),
         "TCPIP::10.1.1.1::1394::SOCKET"},
        {Bag({{"Port", "TCPIP"}, {"IPAddress", "h"}, {"Socket", "1"}}), "TCPIP::h::1::SOCKET"},
        {Bag({{"Port", "LPT1"}}), ""},
        {Bag({{"Port", "ASRL11"}}), ""},
        {Bag({{"Port", "Ethernet"}, {"IPAddress", "10.1.1.1"}}), "!3"},
        {Bag({{"Port", "GPIB1"}}), "!3"},
        {Bag({{"InstrumentAddress", "1"}}), "!3"},
        {Bag({{"Port", "Serial1"}}), "!16389"},
        {Bag({{"Port", "COM"}}), "!-1"},
        {Bag({{"Port", "GPIB40000"}, {"InstrumentAddress", "1"}}), "!-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string built;
        // Raised reports number 0 when nothing was thrown. That keeps an empty name, which is a
        // valid result, apart from a failure, which leaves the string empty as well.
        const auto e = Raised([&] { built = builder.BuildName(c.bag); });
        EXPECT_EQ(e.Number() == 0 ? built : "!" + std::to_string(e.Number()), c.name);
    }
    const auto e = Raised([&] { builder.BuildName(Bag({{"Port", "COM"}})); });
    EXPECT_EQ(e.Description(),
              "An unexpected error occured while trying to get a port ID from COM.");
    EXPECT_EQ(e.Source(), "CResource");
}

TEST(CResource, AnUpdateRebuildsTheNameAndTheSaveWritesOnlyVisaKeys) {
    const auto root = CConfigTree::Create();
    const auto node =
        Node(root, "Visa->GPIB0::5::INSTR", {{"Name", "GPIB0::5::INSTR"}, {"Alias", "dmm"}});
    const auto resource = ResourceOn(node);
    // Setting names are matched without regard to case, so "port" replaces Port. Name is taken out
    // of the bag but not used, since the name follows from the address.
    const auto change = Bag({{"port", "COM1"},
                             {"Name", "ignored"},
                             {"BaudRate", "9600"},
                             {"Driver", "tvok"},
                             {"Alias", "DMM"}});
    resource->Update(change);
    // A resource removes the settings it knows and leaves the rest, here Driver, for whoever
    // handles the bag next.
    EXPECT_EQ(Text(change), "Driver=tvok\n");
    EXPECT_EQ(resource->HostType(), 0);
    // Going from GPIB0 to COM1 drops InstrumentAddress and puts the new Port at the end. Alias
    // stays "dmm" because "DMM" differs only in letter case and does not count as a change.
    EXPECT_EQ(Text(resource->Settings()),
              "IVIType=Visa\nName=ASRL1::INSTR\nAlias=dmm\nBaudRate=9600\nPort=COM1\n");

    EXPECT_EQ(resource->Save(), node);
    // Alias is missing since it did not change, and Port is missing since the name already carries
    // the address. The entry bears the new name although the node keeps its old one.
    EXPECT_EQ(Operations(node),
              "TolvanerConfiguratorOperation\n"
              "  Visa->ASRL1::INSTR\n"
              "    @Name=ASRL1::INSTR\n"
              "    @BaudRate=9600\n");
    // The address settings left with the save; a second save adds nothing.
    EXPECT_EQ(resource->Setting("Port"), nullptr);
    // The host type outlives the Port setting, so it can still be asked for after a save.
    // BuildName cannot do without Port and raises 3.
    EXPECT_EQ(resource->HostType(), 0);
    EXPECT_EQ(Raised([&] { resource->BuildName(resource->Settings()); }).Number(), 3);
    resource->Save();
    EXPECT_EQ(wizard::FindOperationNode(node)->ChildCount(), 1);
}

TEST(CResource, NewDeletedAndRejectedResources) {
    const auto root = CConfigTree::Create();
    // A new resource on the root: its entry bears the type word, without an IVIType leaf.
    const auto fresh = ResourceOn(root);
    fresh->Update(Bag({{"Port", "GPIB2"}, {"InstrumentAddress", "4"}}));
    fresh->Save();
    EXPECT_EQ(
        Operations(root),
        "TolvanerConfiguratorOperation\n  Visa->GPIB2::4::INSTR\n    @Name=GPIB2::4::INSTR\n");

    // A deleted one writes only the marker, whatever its settings.
    const auto node = Node(root, "Visa->ASRL1::INSTR", {{"Alias", "a"}});
    const auto gone = ResourceOn(node);
    gone->Update(Bag({{"Alias", "b"}}));
    // A null bag marks the resource as deleted. The alias changed just before is therefore not
    // written, and the entry is "Visa->" with nothing after it.
    gone->Update(nullptr);
    gone->Save();
    EXPECT_EQ(Operations(node), "TolvanerConfiguratorOperation\n  Visa->\n");
    // An update brings it back.
    gone->Update(Bag({}));
    // Deleting does not clear the name, so an empty bag is enough to restore the item as it was.
    EXPECT_EQ(gone->Name(), "ASRL1::INSTR");

    // Without a node: "Visa" and no name, and nothing to write under.
    const auto none = ResourceOn(nullptr);
    EXPECT_EQ(Text(none->Settings()), "IVIType=Visa\nName=\n");
    EXPECT_EQ(none->HostType(), -1);
    EXPECT_EQ(none->Save(), nullptr);

    CResource wrong;
    const auto e = Raised([&] { wrong.Initialize(root->Add("Hardware->H")); });
    EXPECT_EQ(e.Number(), 3);
    EXPECT_EQ(e.Description(),
              "Initialize's Configurator argument does not contain resource configuration "
              "information.");
    // The node's kind is checked before a bag is attached, so after this failure Settings is null
    // and Update reports an item that is not initialised.
    EXPECT_EQ(wrong.Settings(), nullptr);
    EXPECT_EQ(Raised([&] { wrong.Update(Bag({})); }).Description(),
              "This instance of CResource is not initialized.");
    EXPECT_EQ(Raised([&] { fresh->Initialize(root); }).Number(), 5);
    // BuildName raises errors of its own, such as 16389 for Serial1, but a caller of Update sees
    // -1 with Update's own message.
    const auto failed = Raised([&] { fresh->Update(Bag({{"Port", "Serial"}})); });
    EXPECT_EQ(failed.Number(), -1);
    EXPECT_EQ(failed.Description(), "UpdateConfiguration encountered an unexpected error.");
    EXPECT_EQ(Raised([&] { fresh->SettingValue("Socket"); }).Description(),
              "There is no setting, Socket.");
}

// The name is rebuilt only when the address moves: an update that only repeats the
// address (as the wizard window sends it, "TCPIP" for "Ethernet") keeps a secondary
// address, an INSTR form and the letters of the name.
TEST(CResource, TheNameIsRebuiltOnlyWhenTheAddressChanges) {
    // Only the part that moved is replaced. With address 7 instead of 5, GPIB0::5::3::INSTR
    // becomes GPIB0::7::3::INSTR and keeps the 3; inst0 survives a new IP address in the same way.
    // A Socket sent to an INSTR name is ignored, as that form has no place for it. Moving from
    // GPIB to COM3 changes the kind, so the name is built from nothing and the secondary address
    // is lost.
    const struct {
        std::string name;
        wizard::CSettingsPtr change;
        std::string after;
    } cases[] = {
        {"GPIB0::5::3::INSTR", Bag({{"Port", "GPIB0"}, {"InstrumentAddress", "5"}}),
         "GPIB0::5::3::INSTR"},
        {"GPIB0::5::3::INSTR", Bag({{"Port", "GPIB0"}, {"InstrumentAddress", "7"}}),
         "GPIB0::7::3::INSTR"},
        {"GPIB0::5::3::INSTR", Bag({{"Port", "GPIB2"}, {"InstrumentAddress", "5"}}),
         "GPIB2::5::3::INSTR"},
        {"gpib0::5::instr", Bag({{"Port", "GPIB0"}, {"InstrumentAddress", "5"}, {"Alias", "x"}}),
         "gpib0::5::instr"},
        {"TCPIP::10.0.0.5::INSTR",
         Bag({{"Port", "TCPIP"}, {"IPAddress", "10.0.0.5"}, {"Socket", "1394"}}),
         "TCPIP::10.0.0.5::INSTR"},
        {"TCPIP0::10.0.0.5::inst0::INSTR",
         Bag({{"Port", "TCPIP"}, {"IPAddress", "10.0.0.9"}, {"Socket", "1394"}}),
         "TCPIP0::10.0.0.9::inst0::INSTR"},
        {"TCPIP::10.0.0.5::5025::SOCKET",
         Bag({{"Port", "TCPIP"}, {"IPAddress", "10.0.0.5"}, {"Socket", "5025"}}),
         "TCPIP::10.0.0.5::5025::SOCKET"},
        {"TCPIP::10.0.0.5::5025::SOCKET",
         Bag({{"Port", "TCPIP"}, {"IPAddress", "10.0.0.5"}, {"Socket", "80"}}),
         "TCPIP::10.0.0.5::80::SOCKET"},
        {"ASRL1::INSTR", Bag({{"Port", "COM1"}, {"Name", "ASRL9::INSTR"}}), "ASRL1::INSTR"},
        {"GPIB0::5::3::INSTR", Bag({{"Port", "COM3"}}), "ASRL3::INSTR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + Text(c.change));
        // Several rows start from the same name, and a tree refuses a name that is taken, so each
        // row gets its own root.
        const auto root = CConfigTree::Create();
        const auto resource = ResourceOn(Node(root, "Visa->" + c.name, {{"Alias", "a"}}));
        resource->Update(c.change);
        EXPECT_EQ(resource->Name(), c.after);
    }
    // An INSTR resource over TCP/IP has no socket setting.
    const auto root = CConfigTree::Create();
    EXPECT_EQ(ResourceOn(Node(root, "Visa->TCPIP::h::INSTR", {}))->Setting("Socket"), nullptr);
}

}  // namespace
