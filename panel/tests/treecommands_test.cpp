// The commands behind the tree's popups: what each leaves in the IVI and VISA stores, the
// node the redraw selects, the messages asked, and, after a session of them and a save,
// the files on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TreeTesting.h"
#include "store/Key.h"
#include "store/Passports.h"
#include "store/Section.h"
#include "store/VisaConfig.h"
#include "ui/MessageBox.h"

namespace {

const std::string k5005 = "Rename operation failed. \r\n\r\n";
const std::string k5012 =
    "This IVI configuration information is referenced by others. Are you sure that you want "
    "to delete this item?";
const std::string kNameInUse =
    "IVI configuration information with this name already exists. Names must be unique.";
const std::string kInvalidName = "The name specified is an invalid IVI Resource name.";
const std::string kInvalidVisa = "The name specified is an invalid VISA Resource name.";
const std::string kVisaInUse =
    "VISA configuration information with this name already exists. Names must be unique.";
const char* const kCancel = "(cancel)";
constexpr int kYes = ui::Answer::Yes;
constexpr int kNo = ui::Answer::No;

struct KeyValue {
    const char* section;
    const char* key;
    const char* value;  // "(none)": no such key
};

// A right click on a node and the popup item chosen, with the user's answers to what the
// command asks and the messages it is to show.
struct Gesture {
    std::int32_t view;
    const char* tag;
    const char* parent;
    const char* item;                 // the popup item chosen
    int index;                        // its element index, -1 for no array
    std::vector<std::string> editor;  // each opening of the editor: the name typed, or kCancel
    std::vector<int> answers;         // message box answers, in order
    std::vector<std::string> prompts;
};

struct CommandRow {
    const char* what;
    std::int32_t view;
    const char* tag;
    const char* parent;
    const char* item;
    int index;
    std::vector<std::string> editor;
    std::vector<int> answers;
    std::vector<std::string> prompts;
    std::vector<std::string> sections;  // sections gone ("-") and new ("+"), in order
    std::vector<KeyValue> keys;
    const char* selected;
    std::vector<std::string> visa = {};  // the VISA resources, when the row looks at them
};

struct TreeCommandTest : tree_testing::TreeFixture {
    std::vector<std::string> original;

    void SetUp() override {
        Open();
        original = Sections();
    }

    // A fresh window on the bench's files; the one before goes without saving.
    void Reopen() {
        const auto& visa = window->VisaStore();
        if (Ivi().IsDirty() || (visa && visa->IsDirty()) || window->PassportList()->IsDirty())
            user.AnswerMessageBox(kNo);
        window->Unload();
        machine.WriteFile(window_testing::kIviIni, tree_testing::TreeFile("ivi.ini"));
        machine.WriteFile(window_testing::kVisaIni, window_testing::Fixture("visaconf.ini"));
        Open();
    }

    std::vector<std::string> SectionChanges() const {
        const std::vector<std::string> now = Sections();
        std::vector<std::string> changes;
        for (const std::string& name : original) {
            if (std::find(now.begin(), now.end(), name) == now.end())
                changes.push_back("-" + name);
        }
        for (const std::string& name : now) {
            if (std::find(original.begin(), original.end(), name) == original.end())
                changes.push_back("+" + name);
        }
        return changes;
    }

    std::string KeyValueOf(const std::string& section, const std::string& key) const {
        const store::SectionPtr found = Ivi().FindSection(section);
        if (!found)
            return "(no section)";
        const store::KeyPtr k = found->Keys().Find(key);
        return k ? k->Value() : "(none)";
    }

    std::vector<std::string> VisaResources() const {
        std::vector<std::string> names;
        for (const auto& resource : window->VisaStore()->Resources())
            names.push_back(resource.StrItem);
        return names;
    }

    void Run(const CommandRow& row) {
        Run(Gesture{row.view, row.tag, row.parent, row.item, row.index, row.editor, row.answers,
                    row.prompts});
    }
    void Run(const Gesture& row) {
        ShowView(row.view);
        for (const std::string& typed : row.editor) {
            if (typed == kCancel)
                CancelEditor();
            else
                Rename(typed);
        }
        for (int answer : row.answers)
            user.AnswerMessageBox(answer);
        user.ChoosePopupItem(row.item, row.index);
        const std::size_t asked = user.MessageBoxes().size();
        user.RightClick(NodeOf(row.tag, row.parent));
        std::vector<std::string> prompts;
        for (std::size_t i = asked; i < user.MessageBoxes().size(); ++i)
            prompts.push_back(user.MessageBoxes()[i].prompt);
        EXPECT_EQ(prompts, row.prompts);
        EXPECT_EQ(user.PendingScripts(), 0u);
    }
};

TEST_F(TreeCommandTest, EachCommandChangesTheStores) {
    const CommandRow rows[] = {
        // Add at a root, then rename; Cancel or a refused name takes the new item back.
        {"add an instrument",
         1,
         "Instruments",
         "",
         "mnuRootsAdd",
         -1,
         {"Counter"},
         {},
         {},
         {"+VInstr->Counter"},
         {{"VInstr->Counter", "Driver", ""}, {"VInstr->Counter", "Spy", "True"}},
         "VInstr->Counter"},
        {"add an instrument, cancelled",
         1,
         "Instruments",
         "",
         "mnuRootsAdd",
         -1,
         {kCancel},
         {},
         {},
         {},
         {},
         "Instruments"},
        {"add an instrument under a name in use",
         1,
         "Instruments",
         "",
         "mnuRootsAdd",
         -1,
         {"Dmm"},
         {},
         {k5005 + kNameInUse},
         {},
         {},
         "Instruments"},
        {"add a driver",
         2,
         "Drivers",
         "",
         "mnuRootsAdd",
         -1,
         {"tvcount"},
         {},
         {},
         {"+Driver->tvcount"},
         {{"Driver->tvcount", "Class", ""}},
         "Driver->tvcount"},
        {"add a driver to a class",
         6,
         "Class->IviDcPwr",
         "",
         "mnuRootsAdd",
         -1,
         {"tvpwr"},
         {},
         {},
         {"+Driver->tvpwr"},
         {{"Driver->tvpwr", "Class", "IviDcPwr"}},
         "Driver->tvpwr"},
        {"add a class",
         6,
         "Classes",
         "",
         "mnuRootsAdd",
         -1,
         {"IviCounter"},
         {},
         {},
         {"+Class->IviCounter"},
         {},
         "Class->IviCounter"},
        {"add hardware",
         4,
         "Hardwares",
         "",
         "mnuRootsAdd",
         -1,
         {"CounterGpib"},
         {},
         {},
         {"+Hardware->CounterGpib"},
         {{"Hardware->CounterGpib", "ResourceDesc", ""}},
         "Hardware->CounterGpib"},
        {"add a default setup",
         5,
         "DefaultSetups",
         "",
         "mnuRootsAdd",
         -1,
         {"Slow"},
         {},
         {},
         {"+DefaultSetup->Slow"},
         {},
         "DefaultSetup->Slow"},
        {"add a logical name",
         3,
         "LogicalNames",
         "",
         "mnuRootsAdd",
         -1,
         {"Bench"},
         {},
         {},
         {"+LogicalName->Bench"},
         {{"IviLogicalNames", "Bench", ""}},
         "LogicalName->Bench"},
        {"add a logical name, cancelled",
         3,
         "LogicalNames",
         "",
         "mnuRootsAdd",
         -1,
         {kCancel},
         {},
         {},
         {},
         {{"IviLogicalNames", "NewLogicalName1", "(none)"}},
         "LogicalNames"},
        {"add a logical name to an instrument",
         1,
         "LogicalNames->",
         "VInstr->Dmm",
         "mnuRootsAdd",
         -1,
         {"MyDmm"},
         {},
         {},
         {"+LogicalName->MyDmm"},
         {{"IviLogicalNames", "MyDmm", "VInstr->Dmm"}},
         "LogicalName->MyDmm"},

        // The instrument popup's Add: the new component is attached, not renamed.
        {"add new hardware to an instrument",
         1,
         "VInstr->Bare",
         "",
         "mnuInstrumentHardwareNew",
         -1,
         {},
         {},
         {},
         {"+Hardware->NewHardware1"},
         {{"VInstr->Bare", "Hardware", "Hardware->NewHardware1"}},
         "Hardware->NewHardware1"},
        {"add a chosen default setup to an instrument",
         1,
         "VInstr->Bare",
         "",
         "mnuInstrumentDefaultSetupChoices",
         1,
         {},
         {},
         {},
         {},
         {{"VInstr->Bare", "DefaultSetup", "DefaultSetup->Quick"}},
         "DefaultSetup->Quick"},

        // Attach: a chosen item fills a placeholder or replaces the reference shown.
        {"attach a chosen driver",
         1,
         "Driver->Attach Driver here",
         "VInstr->Loose",
         "mnuSubComponentChoices",
         2,
         {},
         {},
         {},
         {},
         {{"VInstr->Loose", "Driver", "Driver->tvdmm"}},
         "Driver->tvdmm"},
        {"replace hardware",
         1,
         "Hardware->ScopeGpib",
         "VInstr->Scope",
         "mnuSubComponentChoices",
         3,
         {},
         {},
         {},
         {},
         {{"VInstr->Scope", "Hardware", "Hardware->Spare"}},
         "Hardware->Spare"},
        {"attach an instrument to a logical name",
         3,
         "VInstr->Attach VInstr here",
         "LogicalName->Spare",
         "mnuSubComponentChoices",
         3,
         {},
         {},
         {},
         {},
         {{"IviLogicalNames", "Spare", "VInstr->Bare"}},
         "LogicalName->Spare"},
        {"a chosen driver joins a class",
         6,
         "Driver->tvscope",
         "Class->IviScope",
         "mnuSubComponentChoices",
         2,
         {},
         {},
         {},
         {},
         {{"Driver->tvdmm", "Class", "IviScope"}, {"Driver->tvscope", "Class", "IviScope"}},
         "Driver->tvscope"},

        // Attach > New: the new item is attached, then renamed; Cancel asks 5012 since the
        // instrument refers to it already.
        {"new driver for a placeholder",
         1,
         "Driver->Attach Driver here",
         "VInstr->Loose",
         "mnuSubComponentNew",
         -1,
         {"tvloose"},
         {},
         {},
         {"+Driver->tvloose"},
         {{"VInstr->Loose", "Driver", "Driver->tvloose"}},
         "Driver->tvloose"},
        {"new driver, cancelled and kept",
         1,
         "Driver->Attach Driver here",
         "VInstr->Loose",
         "mnuSubComponentNew",
         -1,
         {kCancel},
         {kNo},
         {k5012},
         {"+Driver->NewDriver1"},
         {{"VInstr->Loose", "Driver", "Driver->NewDriver1"}},
         "Driver->NewDriver1"},
        {"new driver, cancelled and removed",
         1,
         "Driver->Attach Driver here",
         "VInstr->Loose",
         "mnuSubComponentNew",
         -1,
         {kCancel},
         {kYes},
         {k5012},
         {},
         {{"VInstr->Loose", "Driver", ""}},
         "VInstr->Loose"},
        {"new instrument below hardware",
         4,
         "VInstr->Dmm",
         "Hardware->DmmLan",
         "mnuSubComponentNew",
         -1,
         {"Counter"},
         {},
         {},
         {"+VInstr->Counter"},
         {{"VInstr->Counter", "Hardware", "Hardware->DmmLan"},
          {"VInstr->Dmm", "Hardware", "Hardware->DmmLan"}},
         "VInstr->Counter"},
        {"new driver below a class",
         6,
         "Driver->tvscope",
         "Class->IviScope",
         "mnuSubComponentNew",
         -1,
         {"tvscope2"},
         {},
         {},
         {"+Driver->tvscope2"},
         {{"Driver->tvscope2", "Class", "IviScope"}},
         "Driver->tvscope2"},

        // Detach undoes the link the node stands for.
        {"detach a driver",
         1,
         "Driver->tvscope",
         "VInstr->Scope",
         "mnuSubComponentDetach",
         -1,
         {},
         {},
         {},
         {},
         {{"VInstr->Scope", "Driver", ""}},
         "VInstr->Scope"},
        {"detach an instrument from hardware",
         4,
         "VInstr->Dmm",
         "Hardware->DmmLan",
         "mnuSubComponentDetach",
         -1,
         {},
         {},
         {},
         {},
         {{"VInstr->Dmm", "Hardware", ""}},
         "Hardware->DmmLan"},
        {"detach a resource from hardware",
         4,
         "Visa->GPIB0::7::INSTR",
         "Hardware->ScopeGpib",
         "mnuSubComponentDetach",
         -1,
         {},
         {},
         {},
         {},
         {{"Hardware->ScopeGpib", "ResourceDesc", ""}},
         "Hardwares"},
        {"detach a driver from its class",
         6,
         "Driver->tvscope",
         "Class->IviScope",
         "mnuSubComponentDetach",
         -1,
         {},
         {},
         {},
         {},
         {{"Driver->tvscope", "Class", ""}},
         "Class->IviScope"},

        // Rename rewrites every reference; the store's refusals show after 5005.
        {"rename a driver",
         2,
         "Driver->tvdmm",
         "",
         "mnuSubComponentRename",
         -1,
         {"tvmeter"},
         {},
         {},
         {"-Driver->tvdmm", "+Driver->tvmeter"},
         {{"VInstr->Dmm", "Driver", "Driver->tvmeter"},
          {"VInstr->Bare", "Driver", "Driver->tvmeter"}},
         "Driver->tvmeter"},
        {"rename to the same name",
         2,
         "Driver->tvdmm",
         "",
         "mnuSubComponentRename",
         -1,
         {"tvdmm"},
         {},
         {},
         {},
         {},
         "Driver->tvdmm"},
        {"rename to a name in use",
         1,
         "VInstr->Bare",
         "",
         "mnuInstrumentNodeRename",
         -1,
         {"dmm"},
         {},
         {k5005 + kNameInUse},
         {},
         {{"VInstr->Bare", "Driver", "Driver->tvdmm"}},
         "VInstr->Bare"},
        {"rename to a name with brackets",
         2,
         "Driver->tvdmm",
         "",
         "mnuSubComponentRename",
         -1,
         {"tv[dmm]"},
         {},
         {k5005 + kInvalidName},
         {},
         {},
         "Driver->tvdmm"},
        {"rename to a name with a line break",
         2,
         "Driver->tvdmm",
         "",
         "mnuSubComponentRename",
         -1,
         {"tv\r\ndmm"},
         {},
         {k5005 + kInvalidName},
         {},
         {},
         "Driver->tvdmm"},
        {"rename a logical name",
         3,
         "LogicalName->MyScope",
         "",
         "mnuLogicalNamesNodeRename",
         -1,
         {"Front"},
         {},
         {},
         {"-LogicalName->MyScope", "+LogicalName->Front"},
         {{"IviLogicalNames", "Front", "VInstr->Scope"}, {"IviLogicalNames", "MyScope", "(none)"}},
         "LogicalName->Front"},

        // Delete: unreferenced at once, referenced after 5012 (No keeps, Yes forces).
        {"delete unused hardware",
         4,
         "Hardware->Spare",
         "",
         "mnuSubComponentDelete",
         -1,
         {},
         {},
         {},
         {"-Hardware->Spare"},
         {},
         "Hardwares"},
        {"delete a used driver, No",
         2,
         "Driver->tvdmm",
         "",
         "mnuSubComponentDelete",
         -1,
         {},
         {kNo},
         {k5012},
         {},
         {{"VInstr->Dmm", "Driver", "Driver->tvdmm"}},
         "Driver->tvdmm"},
        {"delete a used driver, Yes",
         2,
         "Driver->tvdmm",
         "",
         "mnuSubComponentDelete",
         -1,
         {},
         {kYes},
         {k5012},
         {"-Driver->tvdmm"},
         {{"VInstr->Dmm", "Driver", ""}, {"VInstr->Bare", "Driver", ""}},
         "Drivers"},
        {"delete an instrument a logical name names",
         1,
         "VInstr->Scope",
         "",
         "mnuInstrumentNodeDelete",
         -1,
         {},
         {kYes},
         {k5012},
         {"-VInstr->Scope"},
         {{"IviLogicalNames", "MyScope", ""}},
         "Instruments"},

        // Logical names below an instrument and at the top of their view.
        {"attach a chosen logical name",
         1,
         "LogicalName->MyScope",
         "LogicalNames->",
         "mnuLogicalNameNodeChoices",
         2,
         {},
         {},
         {},
         {},
         {{"IviLogicalNames", "MyScope", "(none)"}, {"IviLogicalNames", "Orphan", "VInstr->Scope"}},
         "LogicalName->Orphan"},
        {"new logical name for an instrument",
         1,
         "LogicalName->MyScope",
         "LogicalNames->",
         "mnuLogicalNameNodeNew",
         -1,
         {"Front"},
         {},
         {},
         {"+LogicalName->Front"},
         {{"IviLogicalNames", "MyScope", "(none)"}, {"IviLogicalNames", "Front", "VInstr->Scope"}},
         "LogicalName->Front"},
        {"new logical name, cancelled, kept",
         1,
         "LogicalName->MyScope",
         "LogicalNames->",
         "mnuLogicalNameNodeNew",
         -1,
         {kCancel},
         {},
         {},
         {"+LogicalName->NewLogicalName1"},
         {{"IviLogicalNames", "NewLogicalName1", "VInstr->Scope"}},
         "LogicalName->NewLogicalName1"},
        {"detach a logical name",
         1,
         "LogicalName->MyScope",
         "LogicalNames->",
         "mnuLogicalNameNodeDetach",
         -1,
         {},
         {},
         {},
         {},
         {{"IviLogicalNames", "MyScope", "(none)"}},
         "LogicalNames->"},
        {"new instrument for a logical name",
         3,
         "LogicalName->Orphan",
         "",
         "mnuLogicalNamesNodeNew",
         -1,
         {"Spectrum"},
         {},
         {},
         {"+VInstr->Spectrum"},
         {{"IviLogicalNames", "Orphan", "VInstr->Spectrum"}},
         "VInstr->Spectrum"},
        {"chosen instrument for a logical name",
         3,
         "LogicalName->Orphan",
         "",
         "mnuLogicalNamesNodeChoices",
         2,
         {},
         {},
         {},
         {},
         {{"IviLogicalNames", "Orphan", "VInstr->Dmm"}},
         "VInstr->Dmm"},
        {"remove a logical name",
         3,
         "LogicalName->MyScope",
         "",
         "mnuLogicalNamesNodeDelete",
         -1,
         {},
         {},
         {},
         {"-LogicalName->MyScope"},
         {{"IviLogicalNames", "MyScope", "(none)"}},
         "LogicalNames"},

        // VISA resources: the editor reopens on a refused name until OK succeeds or Cancel.
        {"add a VISA resource",
         7,
         "Visas",
         "",
         "mnuVISAAdd",
         -1,
         {"gpib0::9::instr"},
         {},
         {},
         {},
         {},
         "Visa->GPIB0::9::INSTR",
         {"GPIB0::7::INSTR", "GPIB0::9::INSTR", "ASRL1::INSTR", "TCPIP::10.0.0.5::5025::SOCKET"}},
        {"add VISA resources the store refuses",
         7,
         "Visas",
         "",
         "mnuVISAAdd",
         -1,
         {"", "COM1", "asrl1::instr", kCancel},
         {},
         {kInvalidVisa, kInvalidVisa, kVisaInUse},
         {},
         {},
         "Visas",
         {"GPIB0::7::INSTR", "ASRL1::INSTR", "TCPIP::10.0.0.5::5025::SOCKET"}},
        {"rename a VISA resource",
         7,
         "Visa->ASRL1::INSTR",
         "",
         "mnuSubComponentRename",
         -1,
         {"ASRL2::INSTR"},
         {},
         {},
         {},
         {{"Hardware->Spare", "ResourceDesc", "ASRL2::INSTR"}},
         "Visa->ASRL2::INSTR",
         {"GPIB0::7::INSTR", "ASRL2::INSTR", "TCPIP::10.0.0.5::5025::SOCKET"}},
        {"delete a VISA resource",
         7,
         "Visa->ASRL1::INSTR",
         "",
         "mnuSubComponentDelete",
         -1,
         {},
         {},
         {},
         {},
         {{"Hardware->Spare", "ResourceDesc", "ASRL1::INSTR"}},
         "Visas",
         {"GPIB0::7::INSTR", "TCPIP::10.0.0.5::5025::SOCKET"}},
    };
    bool first = true;
    for (const CommandRow& row : rows) {
        SCOPED_TRACE(row.what);
        if (!first)
            Reopen();
        first = false;
        Run(row);
        EXPECT_EQ(SectionChanges(), row.sections);
        for (const KeyValue& kv : row.keys)
            EXPECT_EQ(KeyValueOf(kv.section, kv.key), kv.value) << kv.section << " " << kv.key;
        EXPECT_EQ(SelectedTag(), row.selected);
        EXPECT_EQ(Ivi().CurrentItemName(), row.selected);
        if (!row.visa.empty()) {
            EXPECT_EQ(VisaResources(), row.visa);
        }
    }
}

// One session of commands, then File Save: both files on disk are as expected, byte for
// byte, and the lines no command touched are as they were read.
TEST_F(TreeCommandTest, ASavedSessionWritesTheExpectedFiles) {
    const Gesture session[] = {
        {1, "Instruments", "", "mnuRootsAdd", -1, {"Counter"}, {}, {}},
        {1, "VInstr->Bare", "", "mnuInstrumentHardwareNew", -1, {}, {}, {}},
        {4, "Hardware->NewHardware1", "", "mnuSubComponentRename", -1, {"BareLan"}, {}, {}},
        {1, "Driver->Attach Driver here", "VInstr->Loose", "mnuSubComponentChoices", 2, {}, {}, {}},
        {1, "Driver->tvscope", "VInstr->Scope", "mnuSubComponentDetach", -1, {}, {}, {}},
        {2, "Driver->tvdmm", "", "mnuSubComponentRename", -1, {"tvmeter"}, {}, {}},
        {5, "DefaultSetup->Quick", "", "mnuSubComponentDelete", -1, {}, {kYes}, {k5012}},
        {1, "LogicalNames->", "VInstr->Dmm", "mnuRootsAdd", -1, {"MyDmm"}, {}, {}},
        {3, "LogicalName->Orphan", "", "mnuLogicalNamesNodeDelete", -1, {}, {}, {}},
        {7, "Visa->ASRL1::INSTR", "", "mnuSubComponentRename", -1, {"ASRL3::INSTR"}, {}, {}},
        {4, "Hardware->Spare", "", "mnuSubComponentDelete", -1, {}, {}, {}},
        {7, "Visas", "", "mnuVISAAdd", -1, {"GPIB0::9::INSTR"}, {}, {}},
    };
    for (const Gesture& step : session) {
        SCOPED_TRACE(std::string(step.tag) + " " + step.item);
        Run(step);
    }
    ASSERT_TRUE(window->SaveConfiguration(""));
    EXPECT_EQ(machine.ReadFile(window_testing::kIviIni), tree_testing::TreeFile("saved-ivi.ini"));
    EXPECT_EQ(machine.ReadFile(window_testing::kVisaIni),
              tree_testing::TreeFile("saved-visaconf.ini"));
}

}  // namespace
