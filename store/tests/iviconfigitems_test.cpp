// The IVI store's item operations over one file whose items refer to each other in every
// way the file has (fixtures/references.ini). Most cases are written as the edits they make
// to the text the store would write.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "StoreTesting.h"
#include "com/HResult.h"
#include "store/IviConfig.h"
#include "store/Section.h"
#include "store/moduleInstCnfg.h"
#include "testing/TestMachine.h"

using store::IviConfig;
using store_testing::Raised;

namespace {

using Op = std::function<void(IviConfig&)>;
// Text to find once and what replaces it; an empty "from" appends.
using Edit = std::pair<std::string, std::string>;

const std::string& Fixture() {
    // Read from disk at the first call and then shared; the tests take the text as their starting
    // point and change copies only.
    static const std::string text =
        testing_support::ReadAll(std::string(STORE_FIXTURES) + "/references.ini");
    return text;
}

// The fixture's text of one section, header included.
std::string SectionText(const std::string& name) {
    const std::string& text = Fixture();
    const auto from = text.find("[" + name + "]\r\n");
    EXPECT_NE(from, std::string::npos) << name;
    // The search starts at the header itself, so a section without lines ends at once. Adding 2
    // keeps the closing line end and leaves the next "[" out: for "[A]\r\nx\r\n[B]" the result is
    // the first eight characters. The last section runs to the end of the text.
    const auto to = text.find("\r\n[", from);
    return text.substr(from, to == std::string::npos ? std::string::npos : to + 2 - from);
}

Edit Cut(const std::string& name) {
    return {SectionText(name), ""};
}

// Edits apply in the order given, each to the result of the one before, and only to the first
// match. The search is exact in letter case, which keeps "Driver = Driver->D" and "Driver =
// driver->d" apart. A Cut needs its section still as in the fixture, so no earlier edit may touch
// that section.
std::string Edited(const std::vector<Edit>& edits) {
    std::string text = Fixture();
    for (const auto& [from, to] : edits) {
        if (from.empty()) {
            text += to;
            continue;
        }
        const auto at = text.find(from);
        // A text that is not found fails the test but lets the remaining edits run, so the
        // comparison that follows still shows the difference.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    }
    return text;
}

// What SaveIniFile would write, without writing it.
std::string Text(const IviConfig& ivi) {
    std::string out;
    // Tests ask IsDirty after calling this, so rendering must not clear the marks of what has
    // changed.
    for (const auto& section : ivi.Sections())
        section->Render(out);
    return out;
}

std::vector<std::string> Lines(const store::Section& section) {
    std::vector<std::string> lines;
    // Takes the raw lines, so blanks and quotes are compared too and not just names and values.
    for (const auto& key : section.Keys())
        lines.push_back(key->rawData());
    return lines;
}

class ParentView : public store::IConfigView {
  public:
    std::string SelectedParentPath() override { return "Instruments\\VInstr->P"; }
    std::string SelectedParentTag() override {
        // Acts like a tree without a selected node: asking for the tag raises, while the path is
        // still given.
        if (!selected)
            throw com::ComError::Runtime(91, "view");
        return "VInstr->P";
    }
    // Records the names so that a test can see which nodes the store asked to show.
    void DisplayNode(const std::string& itemName) override { shown.push_back(itemName); }

    bool selected = true;
    std::vector<std::string> shown;
};

class IviItemsTest : public ::testing::Test {
  protected:
    // Writes the file anew on each call, so a case never sees what an earlier one saved.
    std::unique_ptr<IviConfig> Load(const std::string& text = Fixture()) {
        auto ivi = std::make_unique<IviConfig>();
        ivi->IniFile(machine.WriteC("cfg/ivi.ini", text));
        return ivi;
    }
    std::string Saved() const { return machine.ReadC("cfg/ivi.ini"); }

    store_testing::StoreMachine machine;
};

// The nine flags stand, in order, for IsSimulationVInstr, Cache, RangeCheck, QueryInstrStatus,
// RecordCoercions, Simulate, UseSpecificSimulation, Spy and InterchangeCheck, as the lines
// expected below show. An empty name makes the store generate one.
std::string AddDefaultInstrument(IviConfig& ivi, const std::string& name = "") {
    // The flags the panel and the configurator pass.
    return ivi.AddNewInstrument(name, "", "", "", "", "", "", "", false, true, true, true, true,
                                false, true, true, true);
}

}  // namespace

TEST_F(IviItemsTest, GeneratedNamesStartAtOneAndAreGivenOutAgain) {
    struct Case {
        std::function<std::string(IviConfig&)> add;
        std::string first;
    };
    const Case cases[] = {
        {[](IviConfig& ivi) { return AddDefaultInstrument(ivi); }, "VInstr->NewInstrument1"},
        {[](IviConfig& ivi) { return ivi.AddNewDriver("", "", "", "", "", false, ""); },
         "Driver->NewDriver1"},
        {[](IviConfig& ivi) { return ivi.AddNewDefaultSetup(""); }, "DefaultSetup->NewSetup1"},
        {[](IviConfig& ivi) { return ivi.AddNewClass("", "", ""); }, "Class->NewClass1"},
        {[](IviConfig& ivi) { return ivi.AddNewHardware("", "", ""); }, "Hardware->NewHardware1"},
        {[](IviConfig& ivi) {
             // Both texts are passed by reference and filled in by the call, so each call needs
             // fresh empty ones; a name left over from the last call would be reused instead of a
             // new one generated.
             std::string name;
             std::string description;
             return ivi.AddLogicalNames("VInstr->A", name, description);
         },
         "LogicalName->NewLogicalName1"},
    };
    // One store serves all cases, since numbers are counted for each kind separately.
    const auto ivi = Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        std::string second = c.first;
        second.back() = '2';
        EXPECT_EQ(c.add(*ivi), c.first);
        EXPECT_EQ(c.add(*ivi), second);
        if (c.first.starts_with("LogicalName->")) {
            // A logical name lives in two places, its item and its line in the mapping table; this
            // call clears both, so that the name is free again.
            ivi->RemoveLogicalName("", "NewLogicalName1");
        } else {
            ivi->RemoveSection(c.first, false);
        }
        // Number 2 is still in use, so the lowest free number is given out, not the next after the
        // highest.
        EXPECT_EQ(c.add(*ivi), c.first);
        EXPECT_EQ(ivi->CurrentItemName(), c.first);
    }

    for (int i = 3; i <= 100; ++i)  // 1 and 2 are there already
        ivi->AddNewHardware("Hardware->NewHardware" + std::to_string(i), "", "");
    // All names from 1 to 100 are taken, and the search for a free one ends there with the error
    // for a name in use.
    EXPECT_EQ(Raised([&] { ivi->AddNewHardware("", "", ""); }).Number(), com::Hr(0x80040207u));
}

TEST_F(IviItemsTest, NewItemsHaveTheirLinesInOrder) {
    struct Case {
        std::function<std::string(IviConfig&)> add;
        std::string name;
        std::vector<std::string> lines;
    };
    // Texts of an instrument that are no references are written in quotes, even when empty, while
    // the reference keys and the fields of the other kinds have none. The second case turns every
    // flag round, so a flag put on the wrong line shows up.
    const Case cases[] = {
        {[](IviConfig& ivi) { return AddDefaultInstrument(ivi); },
         "VInstr->NewInstrument1",
         {"Description = ", "Hardware = ", "Driver = ", "DefaultSetup = ",
          "SimulationVInstr = \"\"", "DriverSetup = \"\"", "VirtualChannelNames = \"\"",
          "IsSimulationVInstr = False", "Cache = True", "RangeCheck = True",
          "QueryInstrStatus = True", "RecordCoercions = True", "Simulate = False",
          "UseSpecificSimulation = True", "Spy = True", "InterchangeCheck = True"}},
        {[](IviConfig& ivi) {
             return ivi.AddNewInstrument("VInstr->Named", "d", "Hardware->H", "Driver->D",
                                         "DefaultSetup->S", "B", "ds", "ch1, ch2", true, false,
                                         false, false, false, true, false, false, false);
         },
         "VInstr->Named",
         {"Description = d", "Hardware = Hardware->H", "Driver = Driver->D",
          "DefaultSetup = DefaultSetup->S", "SimulationVInstr = \"B\"", "DriverSetup = \"ds\"",
          "VirtualChannelNames = \"ch1, ch2\"", "IsSimulationVInstr = True", "Cache = False",
          "RangeCheck = False", "QueryInstrStatus = False", "RecordCoercions = False",
          "Simulate = True", "UseSpecificSimulation = False", "Spy = False",
          "InterchangeCheck = False"}},
        {[](IviConfig& ivi) {
             return ivi.AddNewDriver("", "A driver", "C:\\d\\x.dll", "xd", "IviScope", true, "C");
         },
         "Driver->NewDriver1",
         {"Description = A driver", "ModulePath = C:\\d\\x.dll", "Prefix = xd",
          "Interface = IviScope", "IsSimulationDriver = True", "Class = C"}},
        {[](IviConfig& ivi) { return ivi.AddNewDefaultSetup(""); }, "DefaultSetup->NewSetup1", {}},
        {[](IviConfig& ivi) { return ivi.AddNewClass("Class->k", "Kind", "B"); },
         "Class->k",
         {"Description = Kind", "SimulationVInstr = B"}},
        {[](IviConfig& ivi) { return ivi.AddNewHardware("", "Port", "ASRL1::INSTR"); },
         "Hardware->NewHardware1",
         {"Description = Port", "ResourceDesc = ASRL1::INSTR"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ivi = Load();
        EXPECT_EQ(c.add(*ivi), c.name);
        const auto section = ivi->FindItem(c.name);
        ASSERT_TRUE(section);
        EXPECT_EQ(Lines(*section), c.lines);
        EXPECT_EQ(section->context(), store::GetHelpContextOfType(c.name));  // typed
        // New items go to the end of the collection and so to the end of the file.
        EXPECT_EQ(ivi->Sections().Item(ivi->Sections().Count()), section);
        EXPECT_EQ(ivi->CurrentItemName(), c.name);
        EXPECT_TRUE(ivi->IsDirty());

        ivi->SaveIniFile();
        std::string written = "[" + c.name + "]\r\n";
        for (const std::string& line : c.lines)
            written += line + "\r\n";
        // New lines are written just as they were filed, with blanks round "=". All text before
        // them must be the fixture, unchanged.
        EXPECT_EQ(Saved(), Fixture() + written);
    }
    const auto ivi = Load();
    AddDefaultInstrument(*ivi);
    // The key is typed as a reference while it is still empty.
    EXPECT_EQ(ivi->FindItem("VInstr->NewInstrument1")->Keys().Find("Driver")->ValueType(),
              store::ValueType_Reference);
}

TEST_F(IviItemsTest, RefusalsLeaveTheStoreUnchanged) {
    struct Case {
        const char* what;
        Op op;
        std::uint32_t number;
    };
    const auto key = std::make_shared<store::Key>("Offset = 2");
    // Number 5 marks a bad argument, such as a text that would break its line or a removal of
    // something absent; the others are the store's own errors. A rename in letter case only is
    // refused because the lookup ignores case and finds the item itself.
    const Case cases[] = {
        {"name of another kind", [](IviConfig& i) { AddDefaultInstrument(i, "Driver->X"); },
         0x80040204},
        {"empty own name", [](IviConfig& i) { AddDefaultInstrument(i, "VInstr->"); }, 0x80040208},
        {"name in use", [](IviConfig& i) { AddDefaultInstrument(i, "vinstr->a"); }, 0x80040207},
        {"bracket in a new name", [](IviConfig& i) { i.AddNewHardware("Hardware->a]b", "", ""); },
         0x80040208},
        {"line feed in a new name", [](IviConfig& i) { i.AddNewClass("Class->a\nb", "", ""); },
         0x80040208},
        {"text that ends its line",
         [](IviConfig& i) { i.AddNewDriver("", "two\rlines", "", "", "", false, ""); }, 5},
        {"logical name with =",
         [](IviConfig& i) {
             // A logical name is the key name of its mapping line, so an "=" in it would shift
             // where the value begins.
             std::string name = "a=b";
             std::string description;
             i.AddLogicalNames("VInstr->A", name, description);
         },
         0x80040208},
        {"empty logical name", [](IviConfig& i) { i.AttachLogicalNames("VInstr->A", ""); },
         0x80040208},
        {"reference that ends its line",
         [](IviConfig& i) { i.AttachHardware("VInstr->C", "Hardware->H\r\n"); }, 5},
        {"rename in letter case only", [](IviConfig& i) { i.ChangeName("VInstr->A", "VInstr->a"); },
         0x80040207},
        {"rename to a name in use", [](IviConfig& i) { i.ChangeName("VInstr->A", "VInstr->b"); },
         0x80040207},
        {"rename to a name with brackets",
         [](IviConfig& i) { i.ChangeName("VInstr->A", "VInstr->[A]"); }, 0x80040208},
        {"rename of a logical name to one with ;",
         [](IviConfig& i) { i.ChangeName("LogicalName->Scope", "LogicalName->a;b"); }, 0x80040208},
        {"removal of a referenced item", [](IviConfig& i) { i.RemoveInstrument("VInstr->A"); },
         0x80040206},
        {"removal of hardware an instrument names",
         [](IviConfig& i) { i.RemoveHardware("Hardware->H"); }, 0x80040206},
        {"removal of a mapped instrument's node",
         [](IviConfig& i) { i.DetachNode("VInstr->B", "Instruments"); }, 0x80040206},
        {"removal of a missing item", [](IviConfig& i) { i.RemoveSection("VInstr->Gone", true); },
         5},
        {"attribute of a missing item", [&](IviConfig& i) { i.AddAttribute("VInstr->Gone", key); },
         0x80040201},
        {"VISA add without a VISA store",
         [](IviConfig& i) { i.AddNewVisaResource("Visa->GPIB0::7::INSTR", ""); }, 0x80040201},
        {"VISA removal without a VISA store",
         [](IviConfig& i) { i.RemoveSection("Visa->GPIB0::5::INSTR", false); }, 0x80040201},
        {"VISA rename without a VISA store",
         [](IviConfig& i) { i.ChangeName("Visa->GPIB0::5::INSTR", "Visa->GPIB0::6::INSTR"); },
         0x80040201},
        {"VISA field without a VISA store",
         [](IviConfig& i) { i.ChangeKeyValue("Visa->GPIB0::5::INSTR", "Enabled", "False"); },
         0x80040201},
        {"VISA node without a VISA store",
         [](IviConfig& i) { i.DetachNode("Visa->GPIB0::5::INSTR", "Visas"); }, 0x80040201},
    };
    // The cases share one store on purpose: each must leave it as it was, and a change by one
    // would show in the comparison with the fixture.
    const auto ivi = Load();
    ivi->SetCurrentItem("VInstr->B");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const com::ComError e = Raised([&] { c.op(*ivi); });
        EXPECT_EQ(e.Number(), com::Hr(c.number));
        // Argument errors may come from elsewhere, so their source is not checked.
        if (c.number != 5) {
            EXPECT_EQ(e.Source(), "IviConfig");
        }
        // A refusal has to come before the first edit: a rename or an add that fails half-way
        // would show here as changed text.
        EXPECT_EQ(Text(*ivi), Fixture());
        EXPECT_FALSE(ivi->IsDirty());
        EXPECT_EQ(ivi->CurrentItemName(), "VInstr->B");
    }
    EXPECT_EQ(Raised([&] { ivi->RemoveInstrument("VInstr->A"); }).Description(),
              "This IVI configuration information is referenced by others. Cannot remove this "
              "item.");
}

// Only full item names count: a driver's Class and a hardware item's ResourceDesc hold own
// names. A forced removal empties the keys that name the item, in any letter case.
TEST_F(IviItemsTest, RemovalChecksReferencesAndForceEmptiesThem) {
    struct Case {
        std::string name;
        bool force;
        std::vector<Edit> edits;
    };
    // The cases without force succeed because nothing names these items in full: the driver's line
    // is "Class = C", not "Class = Class->C". With force, the lines that name VInstr->A stay as
    // "Scope=" and "Dmm=" and are not taken out.
    const Case cases[] = {
        {"Class->C", false, {Cut("Class->C")}},
        {"VInstr->C", false, {Cut("VInstr->C")}},
        {"LogicalName->Scope", false, {Cut("LogicalName->Scope")}},
        {"VInstr->A",
         true,
         {{"Scope = VInstr->A\r\n", "Scope=\r\n"},
          {"Dmm = vinstr->a\r\n", "Dmm=\r\n"},
          Cut("VInstr->A")}},
        {"Driver->D",
         true,
         {{"Driver = Driver->D\r\n", "Driver=\r\n"},
          {"Driver = driver->d\r\n", "Driver=\r\n"},
          Cut("Driver->D")}},
        {"Hardware->H",
         true,
         {{"Hardware = Hardware->H\r\n", "Hardware=\r\n"}, Cut("Hardware->H")}},
        {"DefaultSetup->S",
         true,
         {{"DefaultSetup = DefaultSetup->S\r\n", "DefaultSetup=\r\n"}, Cut("DefaultSetup->S")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ivi = Load();
        ivi->RemoveSection(c.name, c.force);
        EXPECT_FALSE(ivi->FindItem(c.name));
        EXPECT_TRUE(ivi->IsDirty());
        ivi->SaveIniFile();
        // An emptied line is rendered anew without blanks, while lines that were not touched keep
        // theirs.
        EXPECT_EQ(Saved(), Edited(c.edits));
        EXPECT_FALSE(ivi->IsDirty());
    }
}

TEST_F(IviItemsTest, ChangeNameRewritesEveryReferenceAndKeepsThePlace) {
    struct Case {
        std::string oldName;
        std::string newName;
        std::vector<Edit> edits;
    };
    // References are found in any letter case and come out in the spelling of the new name: both
    // "Driver->D" and "driver->d" become "Driver->E". A logical name differs from the rest in that
    // the key name of its table line changes, not a value.
    const Case cases[] = {
        {"VInstr->A",
         "VInstr->Z",
         {{"[VInstr->A]", "[VInstr->Z]"},
          {"Scope = VInstr->A\r\n", "Scope=VInstr->Z\r\n"},
          {"Dmm = vinstr->a\r\n", "Dmm=VInstr->Z\r\n"}}},
        {"driver->d",
         "Driver->E",
         {{"[Driver->D]", "[Driver->E]"},
          {"Driver = Driver->D\r\n", "Driver=Driver->E\r\n"},
          {"Driver = driver->d\r\n", "Driver=Driver->E\r\n"}}},
        {"DefaultSetup->S",
         "DefaultSetup->T",
         {{"[DefaultSetup->S]", "[DefaultSetup->T]"},
          {"DefaultSetup = DefaultSetup->S\r\n", "DefaultSetup=DefaultSetup->T\r\n"}}},
        // The mapping line takes the new logical name.
        {"LogicalName->Scope",
         "LogicalName->Probe",
         {{"[LogicalName->Scope]", "[LogicalName->Probe]"},
          {"Scope = VInstr->A\r\n", "Probe=VInstr->A\r\n"}}},
        // The driver's Class key holds the class's own name and is left as it is.
        {"Class->C", "Class->K", {{"[Class->C]", "[Class->K]"}}},
        // The last item stays last.
        {"Hardware->Spare", "Hardware->Last", {{"[Hardware->Spare]", "[Hardware->Last]"}}},
        // A logical name with a line and no item of its own.
        {"LogicalName->Spare",
         "LogicalName->Extra",
         {{"Spare = VInstr->B\r\n", "Extra=VInstr->B\r\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oldName);
        const auto ivi = Load();
        // Taken by the old name before the rename and compared by the new one after it. For
        // LogicalName->Spare, which has no section, both lookups give the same answer for
        // "absent".
        const auto place = ivi->Sections().IndexOf(c.oldName);
        ivi->ChangeName(c.oldName, c.newName);
        EXPECT_EQ(ivi->Sections().IndexOf(c.newName), place);
        EXPECT_EQ(ivi->CurrentItemName(), c.newName);
        EXPECT_TRUE(ivi->IsDirty());
        ivi->SaveIniFile();
        EXPECT_EQ(Saved(), Edited(c.edits));
    }

    const auto ivi = Load();
    ivi->ChangeName("LogicalName->Scope", "LogicalName->Probe");
    const auto table = ivi->FindItem("IviLogicalNames");
    // The key's line in memory keeps its blanks, while the text written for the same change has
    // none. The mapping also stays the first line of the table.
    EXPECT_EQ(table->Keys().Item(1)->rawData(), "Probe = VInstr->A");
    EXPECT_FALSE(table->Keys().Find("Scope"));
    // A name equal in every letter is passed over silently and does not even become the current
    // item, whereas one that differs in letter case is refused.
    ivi->ChangeName("VInstr->B", "VInstr->B");  // unchanged name: nothing at all
    EXPECT_EQ(ivi->CurrentItemName(), "LogicalName->Probe");
}

TEST_F(IviItemsTest, LinkOperationsEditTheirLines) {
    struct Case {
        const char* what;
        Op op;
        std::vector<Edit> edits;
    };
    const auto key = std::make_shared<store::Key>("Offset = 2");
    // An empty edit list means that the call must do nothing and not raise: links and changes to
    // missing items or keys are passed over. An existing line is rewritten in place without
    // blanks, a missing one is appended with " = ".
    const Case cases[] = {
        {"attach over a value",
         [](IviConfig& i) { i.AttachDriver("VInstr->B", "Driver->D"); },
         {{"Driver = driver->d\r\n", "Driver=Driver->D\r\n"}}},
        {"attach to an empty key",
         [](IviConfig& i) { i.AttachDefaultSetup("VInstr->B", "DefaultSetup->S"); },
         {{"DefaultSetup = \r\n", "DefaultSetup=DefaultSetup->S\r\n"}}},
        {"attach without the key",
         [](IviConfig& i) { i.AttachHardware("VInstr->C", "Hardware->H"); },
         {{"Unwired\r\n", "Unwired\r\nHardware = Hardware->H\r\n"}}},
        {"attach to a missing instrument",
         [](IviConfig& i) { i.AttachDriver("VInstr->Gone", "Driver->D"); },
         {}},
        {"detach a driver",
         [](IviConfig& i) { i.DetachDriver("VInstr->A", "Driver->D"); },
         {{"Driver = Driver->D\r\n", "Driver=\r\n"}}},
        {"detach a driver from its class",
         [](IviConfig& i) { i.DetachDriver("Class->C", "Driver->D"); },
         {{"Class = C\r\n", "Class=\r\n"}}},
        {"detach a driver from hardware",
         [](IviConfig& i) { i.DetachDriver("Hardware->H", "Driver->D"); },
         {}},
        {"detach hardware",
         [](IviConfig& i) { i.DetachHardware("VInstr->A", ""); },
         {{"Hardware = Hardware->H\r\n", "Hardware=\r\n"}}},
        {"detach a default setup",
         [](IviConfig& i) { i.DetachDefaultSetup("VInstr->A", ""); },
         {{"DefaultSetup = DefaultSetup->S\r\n", "DefaultSetup=\r\n"}}},
        {"add a logical name to another instrument",
         [](IviConfig& i) {
             std::string name = "Scope";
             std::string description = "Rear";
             // Scope belongs to VInstr->A so far. A logical name maps to one instrument, so its
             // line is turned to VInstr->B instead of a second one being added, and the existing
             // item gets the new description.
             EXPECT_EQ(i.AddLogicalNames("VInstr->B", name, description), "LogicalName->Scope");
         },
         {{"Scope = VInstr->A\r\n", "Scope=VInstr->B\r\n"},
          {"Description = Front scope\r\n", "Description=Rear\r\n"}}},
        {"describe a logical name without an item",
         [](IviConfig& i) {
             // The table has a line "Dmm" but there is no item. With an empty instrument the line
             // stays as it is, and the new item is spelled as the caller wrote it.
             std::string name = "dmm";
             std::string description = "Meter";
             i.AddLogicalNames("", name, description);
         },
         {{"", "[LogicalName->dmm]\r\nDescription = Meter\r\n"}}},
        {"add a new logical name",
         [](IviConfig& i) {
             std::string name = "New";
             std::string description = "d";
             i.AddLogicalNames("VInstr->C", name, description);
         },
         {{"Spare = VInstr->B\r\n", "Spare = VInstr->B\r\nNew = VInstr->C\r\n"},
          {"", "[LogicalName->New]\r\nDescription = d\r\n"}}},
        {"attach a logical name",
         [](IviConfig& i) {
             // Returns the full item name but edits the mapping line only; for a new name such as
             // Probe in the next case no item is made either.
             EXPECT_EQ(i.AttachLogicalNames("VInstr->B", "Scope"), "LogicalName->Scope");
         },
         {{"Scope = VInstr->A\r\n", "Scope=VInstr->B\r\n"}}},
        {"attach a new logical name",
         [](IviConfig& i) { i.AttachLogicalNames("VInstr->C", "Probe"); },
         {{"Spare = VInstr->B\r\n", "Spare = VInstr->B\r\nProbe = VInstr->C\r\n"}}},
        {"detach a logical name of any instrument",
         [](IviConfig& i) { i.DetachLogicalName("VInstr->C", "scope"); },
         {{"Scope = VInstr->A\r\n", ""}}},
        {"detach an absent logical name",
         [](IviConfig& i) { i.DetachLogicalName("VInstr->A", "None"); },
         {}},
        {"remove a logical name",
         [](IviConfig& i) { i.RemoveLogicalName("", "Scope"); },
         {{"Scope = VInstr->A\r\n", ""}, Cut("LogicalName->Scope")}},
        {"change every key of a name",
         [](IviConfig& i) { i.ChangeKeyValue("vinstr->a", "description", "Main"); },
         {{"Description = Scope\r\n", "Description=Main\r\n"}}},
        {"change a missing key",
         [](IviConfig& i) { i.ChangeKeyValue("VInstr->A", "Gone", "x"); },
         {}},
        {"change a key of a missing item",
         [](IviConfig& i) { i.ChangeKeyValue("VInstr->Gone", "Description", "x"); },
         {}},
        {"remove an attribute",
         [](IviConfig& i) { i.RemoveAttribute("VInstr->A", "cache"); },
         {{"Cache = True                  ; kept on\r\n", ""}}},
        {"remove a missing attribute",
         [](IviConfig& i) { i.RemoveAttribute("VInstr->A", "Gone"); },
         {}},
        // An empty name refers to nothing: the empty keys stay empty.
        {"rename from an empty name", [](IviConfig& i) { i.ChangeName("", "VInstr->X"); }, {}},
        {"add an attribute",
         [&](IviConfig& i) { i.AddAttribute("DefaultSetup->S", key); },
         {{"Range = 10\r\n", "Range = 10\r\nOffset = 2\r\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh store for each case keeps the edits from adding up, so each list describes one
        // operation.
        const auto ivi = Load();
        c.op(*ivi);
        EXPECT_EQ(Text(*ivi), Edited(c.edits));
        // Every change shows in IsDirty, also an appended or removed line.
        EXPECT_EQ(ivi->IsDirty(), !c.edits.empty());
    }
}

TEST_F(IviItemsTest, AddLogicalNamesWithoutNameMakesTableAndItem) {
    const auto ivi = Load("[VInstr->A]\r\n");
    std::string name;
    std::string description;
    // The empty name asks for a generated one and the empty description for the standard text.
    // Both come back through the arguments, without the "LogicalName->" of the result.
    EXPECT_EQ(ivi->AddLogicalNames("VInstr->A", name, description), "LogicalName->NewLogicalName1");
    EXPECT_EQ(name, "NewLogicalName1");
    EXPECT_EQ(description, "New logical name");
    EXPECT_EQ(ivi->CurrentItemName(), "LogicalName->NewLogicalName1");
    // The file had no mapping table, so the table is made first and the item after it.
    EXPECT_EQ(Text(*ivi),
              "[VInstr->A]\r\n"
              "[IviLogicalNames]\r\nNewLogicalName1 = VInstr->A\r\n"
              "[LogicalName->NewLogicalName1]\r\nDescription = New logical name\r\n");
    EXPECT_EQ(ivi->FindItem("LogicalName->NewLogicalName1")->Keys().Item(1)->context(), 57);
}

TEST_F(IviItemsTest, DetachNodeUndoesTheLinkTheNodeStandsFor) {
    struct Case {
        std::string node;
        std::string parent;
        std::vector<Edit> edits;
    };
    // The pair of kinds decides which line is edited, and the link is the same whichever end is
    // the parent: an instrument below a driver loses its own Driver line, while other users of
    // that driver keep theirs. Below a logical name the parent alone decides, so "Dmm" goes
    // although it maps to VInstr->A and not to VInstr->B. Below a group such as "Instruments", or
    // no parent, the item itself is removed; a class, or a pair without a link, is left alone.
    const Case cases[] = {
        {"Driver->D", "VInstr->A", {{"Driver = Driver->D\r\n", "Driver=\r\n"}}},
        {"Hardware->H", "VInstr->A", {{"Hardware = Hardware->H\r\n", "Hardware=\r\n"}}},
        {"DefaultSetup->S",
         "VInstr->A",
         {{"DefaultSetup = DefaultSetup->S\r\n", "DefaultSetup=\r\n"}}},
        {"VInstr->B", "Driver->D", {{"Driver = driver->d\r\n", "Driver=\r\n"}}},
        {"VInstr->A",
         "DefaultSetup->S",
         {{"DefaultSetup = DefaultSetup->S\r\n", "DefaultSetup=\r\n"}}},
        {"VInstr->A", "Hardware->H", {{"Hardware = Hardware->H\r\n", "Hardware=\r\n"}}},
        {"Visa->GPIB0::5::INSTR",
         "Hardware->H",
         {{"Bench scope\r\nResourceDesc = GPIB0::5::INSTR\r\n",
           "Bench scope\r\nResourceDesc=\r\n"}}},
        {"Hardware->Spare",
         "Visa->GPIB0::5::INSTR",
         {{"resourcedesc = GPIB0::5::INSTR\r\n", "resourcedesc=\r\n"}}},
        {"VInstr->B", "LogicalName->Dmm", {{"Dmm = vinstr->a\r\n", ""}}},
        {"LogicalName->Scope",
         "LogicalNames",
         {{"Scope = VInstr->A\r\n", ""}, Cut("LogicalName->Scope")}},
        {"VInstr->C", "Instruments", {Cut("VInstr->C")}},
        {"Hardware->Spare", "", {Cut("Hardware->Spare")}},
        {"Class->C", "Classes", {}},
        {"Class->C", "Driver->D", {}},
        {"LogicalName->Scope", "VInstr->A", {}},
        {"Instruments", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node + " below " + c.parent);
        const auto ivi = Load();
        ivi->DetachNode(c.node, c.parent);
        // A resource below a hardware item, or the reverse, empties the hardware item's line only,
        // so no VISA store is needed for it.
        EXPECT_EQ(Text(*ivi), Edited(c.edits));
        EXPECT_EQ(ivi->IsDirty(), !c.edits.empty());
    }
}

TEST_F(IviItemsTest, CurrentItemAfterEachOperation) {
    struct Case {
        const char* what;
        Op op;
        std::string current;  // "start": unchanged
    };
    // Adding, attaching and renaming select the item concerned. Detaching and removing select the
    // tag of the view's selected parent, here "VInstr->P". Calls that find nothing to do, or only
    // change a field, keep the selection.
    const Case cases[] = {
        {"add", [](IviConfig& i) { i.AddNewHardware("", "", ""); }, "Hardware->NewHardware1"},
        {"attach", [](IviConfig& i) { i.AttachDriver("VInstr->C", "Driver->D"); }, "Driver->D"},
        {"attach to a missing instrument",
         [](IviConfig& i) { i.AttachDriver("VInstr->Gone", "Driver->D"); }, "start"},
        {"attach a logical name", [](IviConfig& i) { i.AttachLogicalNames("VInstr->C", "Probe"); },
         "LogicalName->Probe"},
        {"describe a logical name",
         [](IviConfig& i) {
             std::string name = "Scope";
             std::string description = "d";
             i.AddLogicalNames("VInstr->C", name, description);
         },
         "start"},
        {"add a logical name's item",
         [](IviConfig& i) {
             std::string name = "Dmm";
             std::string description = "d";
             i.AddLogicalNames("", name, description);
         },
         "LogicalName->Dmm"},
        {"detach", [](IviConfig& i) { i.DetachHardware("VInstr->A", ""); }, "VInstr->P"},
        {"detach from a missing instrument",
         [](IviConfig& i) { i.DetachHardware("VInstr->Gone", ""); }, "start"},
        {"detach a logical name", [](IviConfig& i) { i.DetachLogicalName("", "Spare"); },
         "VInstr->P"},
        {"detach an absent logical name", [](IviConfig& i) { i.DetachLogicalName("", "None"); },
         "start"},
        {"remove", [](IviConfig& i) { i.RemoveSection("Hardware->Spare", false); }, "VInstr->P"},
        {"rename", [](IviConfig& i) { i.ChangeName("VInstr->A", "VInstr->Z"); }, "VInstr->Z"},
        {"change a key", [](IviConfig& i) { i.ChangeKeyValue("VInstr->A", "Cache", "False"); },
         "start"},
        {"remove an attribute", [](IviConfig& i) { i.RemoveAttribute("VInstr->A", "Cache"); },
         "start"},
        {"detach nothing", [](IviConfig& i) { i.DetachNode("Class->C", "Classes"); }, "start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto ivi = Load();
        // The store does not keep a view alive, so this pointer has to live until the operation is
        // done.
        const auto view = std::make_shared<ParentView>();
        ivi->AttachView(view);
        // No item has this name; the store takes it unchecked, which makes it a clear mark for
        // "unchanged".
        ivi->SetCurrentItem("start");
        c.op(*ivi);
        EXPECT_EQ(ivi->CurrentItemName(), c.current);
    }

    // Without a view, or without a selected node, a detach leaves no current item.
    const auto ivi = Load();
    ivi->SetCurrentItem("start");
    ivi->DetachHardware("VInstr->A", "");
    EXPECT_EQ(ivi->CurrentItemName(), "");
    const auto view = std::make_shared<ParentView>();
    // SelectedParentTag now raises. The store has to absorb the error: the removal goes through
    // and the current item becomes empty.
    view->selected = false;
    ivi->AttachView(view);
    ivi->SetCurrentItem("start");
    ivi->RemoveSection("Hardware->Spare", false);
    EXPECT_EQ(ivi->CurrentItemName(), "");
    // The path was asked for separately and did not raise, so it is still set.
    EXPECT_EQ(ivi->CurrentItemParentPath(), "Instruments\\VInstr->P");
}

TEST_F(IviItemsTest, AttributesAndLookups) {
    const auto ivi = Load();
    const auto view = std::make_shared<ParentView>();
    ivi->AttachView(view);

    // The added key is typed by its item's kind and, unchanged itself, still makes the store
    // changed.
    const auto key = std::make_shared<store::Key>("Offset = 2");
    // The item is found in any letter case, and the very key passed in is filed, not a copy: the
    // checks below look at the caller's own object.
    ivi->AddAttribute("defaultsetup->s", key);
    EXPECT_EQ(key->Parent(), ivi->FindItem("DefaultSetup->S").get());
    EXPECT_EQ(key->context(), 37);
    EXPECT_FALSE(key->FixedName());
    EXPECT_TRUE(ivi->IsDirty());

    ivi->RemoveAttribute("VInstr->A", "Gone");
    // The view is asked to show the item only when a line was really removed.
    EXPECT_TRUE(view->shown.empty());
    ivi->RemoveAttribute("vinstr->a", "Cache");
    // The view gets the name as the section spells it, not as the caller wrote it.
    EXPECT_EQ(view->shown, std::vector<std::string>{"VInstr->A"});

    std::string resource = "kept";
    std::string description = "kept";
    ivi->ReadHardwareRescource("Hardware->H", resource, description);
    EXPECT_EQ(resource, "GPIB0::5::INSTR");
    EXPECT_EQ(description, "Bench scope");
    resource = "kept";
    ivi->ReadHardwareRescource("Hardware->Spare", resource, description);  // "resourcedesc"
    // Field names are matched exactly here: the item has "resourcedesc", so no resource is read
    // and the caller's text is left alone. Other lookups, such as Find, ignore letter case.
    EXPECT_EQ(resource, "kept");
    EXPECT_EQ(description, "Spare port");

    const auto names = [](const store::TextCollection& texts) {
        return std::vector<std::string>(texts.begin(), texts.end());
    };
    // The kind is given without "->" and in any letter case, and the full item names come back in
    // file order.
    EXPECT_EQ(names(ivi->ListAllAvailable("vinstr")),
              (std::vector<std::string>{"VInstr->A", "VInstr->B", "VInstr->C"}));
    EXPECT_EQ(names(ivi->ListAllAvailable("DRIVER")), std::vector<std::string>{"Driver->D"});
    EXPECT_TRUE(names(ivi->ListAllAvailable("Visa")).empty());
}

// VISA items are resources of the VISA store: the operations go there, and only a rename
// carries the new name into the hardware items.
TEST_F(IviItemsTest, VisaItemsGoToTheVisaStore) {
    // Two resources, numbered from 0: the number at the end of each key ties the lines of one
    // resource together, so "Enabled1" belongs to GPIB0::6::INSTR.
    const std::string visaFile = machine.WriteC(
        "cfg/visaconf.ini",
        "[GPIB-RSRC-ALIAS]\r\nName0 = GPIB0::5::INSTR\r\nAlias0 = scope\r\nEnabled0 = 1\r\n"
        "Static0 = 1\r\nName1 = GPIB0::6::INSTR\r\nAlias1 = \r\nEnabled1 = 1\r\nStatic1 = 1\r\n"
        "NumOfResources = 2\r\n");
    const auto resources = [](const store::VisaConfig& visa) {
        std::vector<std::string> names;
        for (const store::StringItem& item : visa.Resources())
            names.push_back(item.StrItem);
        return names;
    };
    using Names = std::vector<std::string>;

    const auto ivi = Load();
    const auto visa = std::make_shared<store::VisaConfig>(visaFile);
    ivi->VisaConfig(visa);
    ivi->SetCurrentItem("start");

    ivi->AddNewVisaResource("Visa->gpib0::7::instr", "");
    // The VISA store keeps the resource in upper case, while the current item keeps the caller's
    // spelling.
    EXPECT_EQ(resources(*visa), (Names{"GPIB0::5::INSTR", "GPIB0::6::INSTR", "GPIB0::7::INSTR"}));
    EXPECT_EQ(ivi->CurrentItemName(), "Visa->gpib0::7::instr");
    const com::ComError unknown =
        Raised([&] { ivi->AddNewVisaResource("Visa->USB0::1::INSTR", ""); });
    EXPECT_EQ(unknown.Number(), com::Hr(0x80040208u));
    // The error keeps the source of the store that raised it; the IVI store passes it on without
    // putting its own name there.
    EXPECT_EQ(unknown.Source(), "VisaConfig");

    ivi->ChangeKeyValue("Visa->GPIB0::6::INSTR", "Enabled", "False");
    // The text "False" is stored as the file's "0", in the line of the resource with number 1.
    EXPECT_EQ(visa->Sections().Find("GPIB-RSRC-ALIAS")->Keys().Find("Enabled1")->Value(), "0");

    // The new name is checked against the resources as they are now.
    ivi->ChangeName("Visa->GPIB0::5::INSTR", "Visa->GPIB0::9::INSTR");
    EXPECT_EQ(ivi->CurrentItemName(), "Visa->GPIB0::9::INSTR");
    // Hardware items hold the resource without "Visa->", so that part is taken off before the
    // lines are compared and written. Both spellings of the key are found.
    EXPECT_EQ(Text(*ivi),
              Edited({{"ResourceDesc = GPIB0::5::INSTR\r\n", "ResourceDesc=GPIB0::9::INSTR\r\n"},
                      {"resourcedesc = GPIB0::5::INSTR\r\n", "resourcedesc=GPIB0::9::INSTR\r\n"}}));
    // GPIB0::9::INSTR exists only since the rename above, so a check against the file as it was
    // read would let this pass.
    EXPECT_EQ(
        Raised([&] { ivi->ChangeName("Visa->GPIB0::6::INSTR", "Visa->gpib0::9::instr"); }).Number(),
        com::Hr(0x80040207u));
    // As with IVI items, a new spelling of the same name collides with the item itself.
    EXPECT_EQ(
        Raised([&] { ivi->ChangeName("Visa->GPIB0::6::INSTR", "Visa->gpib0::6::instr"); }).Number(),
        com::Hr(0x80040207u));
    ivi->ChangeName("Visa->GPIB0::9::INSTR", "Visa->GPIB0::5::INSTR");  // free again
    EXPECT_EQ(resources(*visa), (Names{"GPIB0::5::INSTR", "GPIB0::6::INSTR", "GPIB0::7::INSTR"}));
    // The values are back where they began, but the lines were rewritten twice and so have lost
    // their blanks.
    EXPECT_EQ(Text(*ivi),
              Edited({{"ResourceDesc = GPIB0::5::INSTR\r\n", "ResourceDesc=GPIB0::5::INSTR\r\n"},
                      {"resourcedesc = GPIB0::5::INSTR\r\n", "resourcedesc=GPIB0::5::INSTR\r\n"}}));

    // Removal takes the resource from the VISA store alone.
    ivi->SetCurrentItem("start");
    const std::string before = Text(*ivi);
    ivi->RemoveSection("Visa->GPIB0::6::INSTR", false);
    // The group "Visas" as parent means removal of the resource itself. Unlike an IVI item it may
    // go while hardware items still name it, and their lines are left as they are.
    ivi->DetachNode("Visa->GPIB0::5::INSTR", "Visas");
    EXPECT_EQ(resources(*visa), Names{"GPIB0::7::INSTR"});
    EXPECT_EQ(Text(*ivi), before);
    // Removing an IVI item would change the current item; removing a resource does not.
    EXPECT_EQ(ivi->CurrentItemName(), "start");
    EXPECT_TRUE(visa->IsDirty());
    // Only IVI sections are listed, so a resource still in the attached VISA store does not
    // appear.
    EXPECT_TRUE(ivi->ListAllAvailable("Visa").Count() == 0);
}
