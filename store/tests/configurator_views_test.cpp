#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "StoreTesting.h"
#include "store/CTolvanerConfigurator.h"
#include "store/IviConfig.h"
#include "win/Registry.h"

namespace {

namespace fs = std::filesystem;
using store_testing::Dump;

const fs::path kViews = fs::path(STORE_FIXTURES) / "views";

std::string Fixture(const std::string& name) {
    return testing_support::ReadAll(kViews / name);
}

// The fixture configuration, with the scope driver installed so that it has a derived
// version key.
class ViewMachine : public store_testing::StoreMachine {
  public:
    explicit ViewMachine(const std::string& ivi = Fixture("ivi.ini"),
                         const std::string& visa = Fixture("visaconf.ini")) {
        WriteC(kIviConf, ivi);
        WriteC(kVisaConf, visa);
        win::HKEY key = 0;
        win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE,
                            "SOFTWARE\\Tolvaner Instruments Inc.\\TolvanerIOLayer\\"
                            "InstalledDrivers\\sd",
                            0, win::KEY_ALL_ACCESS, &key, nullptr);
        const std::string version("2.1", 4);
        win::RegSetValueEx(key, "Version", win::REG_SZ,
                           reinterpret_cast<const win::BYTE*>(version.data()),
                           static_cast<win::DWORD>(version.size()));
        win::RegCloseKey(key);
    }
};

// Every view type of the fixture, and the instruments and hardware views cut at 0, 1 and 2
// levels, against the dumps written out by hand in views.expected.
TEST(ConfiguratorViews, DumpsOfEveryViewType) {
    ViewMachine machine;
    store::CTolvanerConfigurator configurator;
    std::string actual;
    const auto dump = [&](std::int32_t view, std::int32_t levels) {
        configurator.MaxLevels(levels);
        actual += "== view " + std::to_string(view) + " maxlevels " + std::to_string(levels) + "\n";
        actual += Dump(configurator.GetView(view));
    };
    for (std::int32_t view = 0; view <= 9; ++view)
        dump(view, 10);
    for (std::int32_t levels : {-1, 0, 1, 2}) {
        dump(1, levels);
        dump(4, levels);
    }
    const std::string expected = Fixture("views.expected");
    EXPECT_EQ(actual, expected);
    if (actual != expected)
        std::ofstream(fs::temp_directory_path() / "views.actual") << actual;
}

}  // namespace

namespace {

// A node refused for a sibling of its name in other letter case is left out, and the
// rest of the view is still built.
TEST(ConfiguratorViews, ARefusedNodeIsLeftOutAndTheBuildGoesOn) {
    // The hardware's description names the resource's view item; its ResourceDesc names
    // the same resource in small letters, which adds a second node of that name.
    ViewMachine machine(
        "[Hardware->H]\r\nDescription = Visa->GPIB0::5::INSTR\r\n"
        "ResourceDesc = gpib0::5::instr\r\n"
        "[Hardware->Next]\r\nResourceDesc = GPIB0::5::INSTR\r\n");
    store::CTolvanerConfigurator configurator;
    configurator.MaxLevels(2);
    EXPECT_EQ(Dump(configurator.GetView(store::Configurator_Hardware)),
              "\\\n"
              "  Hardware->H\n"
              "    @Description=Visa->GPIB0::5::INSTR\n"
              "    @ResourceDesc=gpib0::5::instr\n"
              "    Visa->GPIB0::5::INSTR\n"
              "      @Name=GPIB0::5::INSTR\n"
              "      @Alias=scope\n"
              "      @Enabled=True\n"
              "      @Static=True\n"
              "  Hardware->Next\n"
              "    @ResourceDesc=GPIB0::5::INSTR\n"
              "    Visa->GPIB0::5::INSTR\n"
              "      @Name=GPIB0::5::INSTR\n"
              "      @Alias=scope\n"
              "      @Enabled=True\n"
              "      @Static=True\n");
}

// Attribute texts longer than the view keeps together in one piece are shown whole, and
// the texts after them too.
TEST(ConfiguratorViews, LongAttributeTextsAreShownWhole) {
    const std::string longText(70000, 'x');
    ViewMachine machine("[VInstr->Long]\r\nDescription = " + longText +
                        "\r\nDriver = Driver->D\r\n[Driver->D]\r\nPrefix = " + longText + "y\r\n");
    store::CTolvanerConfigurator configurator;
    EXPECT_EQ(Dump(configurator.GetView(store::Configurator_VirtualInstrument)),
              "\\\n"
              "  VInstr->Long\n"
              "    @Description=" +
                  longText +
                  "\n"
                  "    @Driver=Driver->D\n"
                  "    Driver->D\n"
                  "      @Prefix=" +
                  longText + "y\n");
}

// Without a readable VISA file there is no VISA store: no resources below hardware items
// and none of their own; the IVI store is read all the same.
TEST(ConfiguratorViews, WithoutAVisaStoreViewsHoldNoResources) {
    ViewMachine machine;
    std::filesystem::remove(machine.Root() / "drives/c" / store_testing::StoreMachine::kVisaConf);
    store::CTolvanerConfigurator configurator;
    EXPECT_EQ(configurator.GetVisaConfig(), nullptr);
    ASSERT_TRUE(configurator.GetIviConfig());
    EXPECT_TRUE(configurator.GetIviConfig()->IsIVIInstalled());
    configurator.MaxLevels(2);
    EXPECT_EQ(Dump(configurator.GetView(store::Configurator_VISAResource)), "\\\n");
    const std::string hardware = Dump(configurator.GetView(store::Configurator_Hardware));
    EXPECT_EQ(hardware.find("Visa->"), std::string::npos) << hardware;
    EXPECT_NE(hardware.find("  Hardware->Spare\n"), std::string::npos) << hardware;
}

// Views are snapshots: changing one changes nothing in the stores or in the next view.
TEST(ConfiguratorViews, AViewIsASnapshot) {
    ViewMachine machine;
    store::CTolvanerConfigurator configurator;
    const auto first = configurator.GetView(store::Configurator_VirtualInstrument);
    const std::string before = Dump(first);
    first->ChildAt(1)->Remove();
    first->ChildAt(1)->Value().ToObjectAs<store::CConfigTree>()->Add("Extra", "x");
    EXPECT_EQ(Dump(configurator.GetView(store::Configurator_VirtualInstrument)), before);
    EXPECT_FALSE(configurator.GetIviConfig()->IsDirty());
}

// A view's attribute trees hold the values of the moment the view was built, also when a
// client first looks at them after the stores changed; an item shown at two places has a
// value tree of its own at each.
TEST(ConfiguratorViews, AttributeTreesHoldTheValuesOfTheBuild) {
    ViewMachine machine;
    store::CTolvanerConfigurator configurator;
    const auto looked = configurator.GetView(store::Configurator_InstrumentDriver);
    const auto later = configurator.GetView(store::Configurator_InstrumentDriver);
    const std::string before = Dump(looked);
    const auto ivi = configurator.GetIviConfig();
    ivi->ChangeKeyValue("Driver->ScopeDrv", "Description", "changed");
    ivi->ChangeKeyValue("VInstr->Scope1", "Description", "changed too");
    ivi->RemoveAttribute("VInstr->Scope2", "DefaultSetup");
    EXPECT_EQ(Dump(later), before);

    // Both scopes use the scope driver: each shows it with a value tree of its own.
    const auto instruments = configurator.GetView(store::Configurator_VirtualInstrument);
    const auto driverOf = [&](std::int32_t instrument) -> store::CConfigTree::Ptr {
        const auto& node = instruments->ChildAt(instrument);
        for (std::int32_t i = 1; i <= node->ChildCount(); ++i) {
            if (node->ChildAt(i)->Name() == "Driver->ScopeDrv")
                return node->ChildAt(i);
        }
        return nullptr;
    };
    auto first = driverOf(1);
    const auto second = driverOf(2);
    ASSERT_TRUE(first && second);
    const auto firstValues = first->Value().ToObjectAs<store::CConfigTree>();
    const auto secondValues = second->Value().ToObjectAs<store::CConfigTree>();
    ASSERT_TRUE(firstValues && secondValues);
    EXPECT_NE(firstValues, secondValues);
    EXPECT_EQ(first->Value().ToObjectAs<store::CConfigTree>(), firstValues);
    firstValues->Add("Extra", "x");
    EXPECT_EQ(secondValues->ChildCount() + 1, firstValues->ChildCount());
    // Dropping one node dismantles its own value tree only.
    first->Remove();
    first.reset();
    EXPECT_EQ(firstValues->ChildCount(), 0);
    ASSERT_GE(secondValues->ChildCount(), 1);
    EXPECT_EQ(secondValues->ChildAt(1)->Value().ToString(), "changed");
}

}  // namespace
