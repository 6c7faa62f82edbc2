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

// The opening of a refused rename's message; the store's reason follows after the blank line, so
// rows expect k5005 + kNameInUse and the like. Run compares whole prompts, so the line breaks
// count too.
const std::string k5005 = "Rename operation failed. \r\n\r\n";
// A question, unlike the other texts: a row that expects it must also queue kYes or kNo through
// Answer.
const std::string k5012 =
    "This IVI configuration information is referenced by others. Are you sure that you want "
    "to delete this item?";
const std::string kNameInUse =
    "IVI configuration information with this name already exists. Names must be unique.";
const std::string kInvalidName = "The name specified is an invalid IVI Resource name.";
const std::string kInvalidVisa = "The name specified is an invalid VISA Resource name.";
// Differs from kNameInUse only in its first word, which shows that the refusal came from the VISA
// store and not the IVI store.
const std::string kVisaInUse =
    "VISA configuration information with this name already exists. Names must be unique.";
// Stands in the list of typed names for pressing Cancel. Run compares it by content, so this exact
// text cannot be used as a name to type.
const char* const kCancel = "(cancel)";
constexpr int kYes = ui::Answer::Yes;
constexpr int kNo = ui::Answer::No;

// One key expected after a command. The pointers are not owned, which suits the string literals of
// the table; text built at run time would have to outlive the row.
struct KeyValue {
    const char* section;
    const char* key;
    const char* value;  // "(none)": no such key
};

// A right click on a node and the popup item chosen, with the user's answers to what the
// command asks and the messages it is to show.
struct Gesture {
    // The number given to ShowView before the node is looked up. The rows use 1 to 7: the
    // Instruments root is in view 1, the Visas root in view 7.
    std::int32_t view;
    const char* tag;
    // Tells nodes with the same tag apart: "Driver->Attach Driver here" is looked up below
    // "VInstr->Loose". Empty where the tag is enough.
    const char* parent;
    const char* item;                 // the popup item chosen
    int index;                        // its element index, -1 for no array
    // Used up in order, so a command that opens the editor again takes the next entry: "", "COM1",
    // "asrl1::instr" and then kCancel make four openings.
    std::vector<std::string> editor;  // each opening of the editor: the name typed, or kCancel
    std::vector<int> answers;         // message box answers, in order
    // The full list of messages, in order. An empty list means that the command must show none.
    std::vector<std::string> prompts;
};

// One command of the table: the gesture, then what the stores and the tree hold after it.
struct CommandRow {
    std::string what;
    // The empty braces set the pointers to null and the index to 0, so a row is not ready for Run
    // until both At and Choose have filled it in.
    Gesture gesture{};
    // Compared for every row: a row that leaves it empty states that no section came or went, as
    // after a cancelled add. The removed ones stand before the new ones, the order in which
    // SectionChanges builds its list.
    std::vector<std::string> sections;  // sections gone ("-") and new ("+"), in order
    // Only the keys named here are looked at, so a row must also name a key that has to stay
    // unchanged, as "new instrument below hardware" does for VInstr->Dmm.
    std::vector<KeyValue> keys;
    // Compared for every row with the tree's selected node and with the store's current item; a
    // row without Selects would expect an empty tag.
    std::string selected;
    // Left empty, the VISA store is not looked at, so a row cannot use an empty list to expect a
    // store without resources.
    std::vector<std::string> visa;  // the VISA resources, when the row looks at them

    // The setters return the row itself so that a table entry reads as one chain; their order in
    // the chain makes no difference.
    CommandRow& At(std::int32_t view, const char* tag, const char* parent = "") {
        gesture.view = view;
        gesture.tag = tag;
        gesture.parent = parent;
        return *this;
    }
    // The index matters only for the menu items that form an array, such as
    // mnuSubComponentChoices; the default of -1 marks a single item.
    CommandRow& Choose(const char* item, int index = -1) {
        gesture.item = item;
        gesture.index = index;
        return *this;
    }
    CommandRow& Type(std::vector<std::string> typed) {
        gesture.editor = std::move(typed);
        return *this;
    }
    CommandRow& Answer(std::vector<int> answers) {
        gesture.answers = std::move(answers);
        return *this;
    }
    CommandRow& Shows(std::vector<std::string> prompts) {
        gesture.prompts = std::move(prompts);
        return *this;
    }
    CommandRow& Sections(std::vector<std::string> changes) {
        sections = std::move(changes);
        return *this;
    }
    // Adds to the list, so a row may call it several times; the other setters replace what was
    // there.
    CommandRow& Key(const char* section, const char* key, const char* value) {
        keys.push_back({section, key, value});
        return *this;
    }
    CommandRow& Selects(const char* tag) {
        selected = tag;
        return *this;
    }
    CommandRow& Visa(std::vector<std::string> resources) {
        visa = std::move(resources);
        return *this;
    }
};

// Starts a chain. The setters return a reference to this temporary row, which lives until the end
// of the full expression, and the array element is copied from it. Keeping that reference in a
// variable instead would leave it dangling.
CommandRow Row(const char* what) {
    CommandRow row;
    row.what = what;
    return row;
}

// Opens the panel on the bench's files and drives it by right clicks. Run performs one gesture,
// and the lookup methods then read the stores directly, so a test compares the stored data and not
// only what the tree draws.
struct TreeCommandTest : tree_testing::TreeFixture {
    // The section names that SectionChanges measures against. Reopen does not take them again,
    // since it puts the same file back; a test that adds sections as preparation must take them
    // anew.
    std::vector<std::string> original;

    void SetUp() override {
        Open();
        original = Sections();
    }

    // A fresh window on the bench's files; the one before goes without saving.
    void Reopen() {
        const auto& visa = window->VisaStore();
        // The No is queued only when one of the three stores has changes, which is when closing
        // asks about saving. Queued without a question to meet, it would wait and answer a message
        // box of the next command.
        if (Ivi().IsDirty() || (visa && visa->IsDirty()) || window->PassportList()->IsDirty())
            user.AnswerMessageBox(kNo);
        // The old window goes first and the files are put back after it, so that nothing it does
        // while closing can reach the files that Open reads next.
        window->Unload();
        machine.WriteFile(window_testing::kIviIni, tree_testing::TreeFile("ivi.ini"));
        machine.WriteFile(window_testing::kVisaIni, window_testing::Fixture("visaconf.ini"));
        Open();
    }

    // Compares the present section names with the original ones. After tvdmm is renamed to
    // tvmeter, the first loop gives "-Driver->tvdmm" and the second "+Driver->tvmeter". Names are
    // compared exactly, so a change of letter case alone would show as one removal and one
    // addition.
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

    // Tells three states apart: no such section, a section without the key, and the key's value,
    // which may be empty. A detached driver leaves "" in its instrument, while VInstr->Bare has no
    // Hardware key to begin with and gives "(none)".
    std::string KeyValueOf(const std::string& section, const std::string& key) const {
        const store::SectionPtr found = Ivi().FindSection(section);
        if (!found)
            return "(no section)";
        const store::KeyPtr k = found->Keys().Find(key);
        return k ? k->Value() : "(none)";
    }

    // Keeps the store's order, which the rows check as well: the added GPIB0::9::INSTR is expected
    // straight after GPIB0::7::INSTR and not at the end. The window must have a VISA store, since
    // the pointer is used without a test.
    std::vector<std::string> VisaResources() const {
        std::vector<std::string> names;
        for (const auto& resource : window->VisaStore()->Resources())
            names.push_back(resource.StrItem);
        return names;
    }

    // Plays one gesture. Everything the user will do is queued first, because the right click at
    // the end opens the popup, takes the item and runs the whole command, with its editors and
    // message boxes, before it returns.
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
        // Queued as well: the choice is made when the right click below opens the popup.
        user.ChoosePopupItem(row.item, row.index);
        // The driver's list of message boxes grows over the whole test, so only those after this
        // count belong to the present gesture.
        const std::size_t asked = user.MessageBoxes().size();
        // The node is looked up only now, in the view shown above.
        user.RightClick(NodeOf(row.tag, row.parent));
        std::vector<std::string> prompts;
        for (std::size_t i = asked; i < user.MessageBoxes().size(); ++i)
            prompts.push_back(user.MessageBoxes()[i].prompt);
        EXPECT_EQ(prompts, row.prompts);
        // Nothing may be left over: a command that skipped an editor or a question would otherwise
        // pass here and hand its unused answer to the next gesture.
        EXPECT_EQ(user.PendingScripts(), 0u);
    }
};

TEST_F(TreeCommandTest, EachCommandChangesTheStores) {
    // Rows do not depend on each other, as the loop puts the files back between them. Logical
    // names are checked in two places: the section list shows whether the name exists, and its key
    // in IviLogicalNames shows the instrument it points to. Detaching MyScope therefore expects
    // the key to be gone with no change of sections, while removing it expects both. For VISA
    // resources, a rename is carried into Hardware->Spare, but a delete leaves the old address
    // there and asks nothing.
    const CommandRow rows[] = {
        // Add at a root, then rename; Cancel or a refused name takes the new item back.
        Row("add an instrument")
            .At(1, "Instruments")
            .Choose("mnuRootsAdd")
            .Type({"Counter"})
            .Sections({"+VInstr->Counter"})
            .Key("VInstr->Counter", "Driver", "")
            .Key("VInstr->Counter", "Spy", "True")
            .Selects("VInstr->Counter"),
        Row("add an instrument, cancelled")
            .At(1, "Instruments")
            .Choose("mnuRootsAdd")
            .Type({kCancel})
            .Selects("Instruments"),
        Row("add an instrument under a name in use")
            .At(1, "Instruments")
            .Choose("mnuRootsAdd")
            .Type({"Dmm"})
            .Shows({k5005 + kNameInUse})
            .Selects("Instruments"),
        Row("add a driver")
            .At(2, "Drivers")
            .Choose("mnuRootsAdd")
            .Type({"tvcount"})
            .Sections({"+Driver->tvcount"})
            .Key("Driver->tvcount", "Class", "")
            .Selects("Driver->tvcount"),
        Row("add a driver to a class")
            .At(6, "Class->IviDcPwr")
            .Choose("mnuRootsAdd")
            .Type({"tvpwr"})
            .Sections({"+Driver->tvpwr"})
            .Key("Driver->tvpwr", "Class", "IviDcPwr")
            .Selects("Driver->tvpwr"),
        Row("add a class")
            .At(6, "Classes")
            .Choose("mnuRootsAdd")
            .Type({"IviCounter"})
            .Sections({"+Class->IviCounter"})
            .Selects("Class->IviCounter"),
        Row("add hardware")
            .At(4, "Hardwares")
            .Choose("mnuRootsAdd")
            .Type({"CounterGpib"})
            .Sections({"+Hardware->CounterGpib"})
            .Key("Hardware->CounterGpib", "ResourceDesc", "")
            .Selects("Hardware->CounterGpib"),
        Row("add a default setup")
            .At(5, "DefaultSetups")
            .Choose("mnuRootsAdd")
            .Type({"Slow"})
            .Sections({"+DefaultSetup->Slow"})
            .Selects("DefaultSetup->Slow"),
        Row("add a logical name")
            .At(3, "LogicalNames")
            .Choose("mnuRootsAdd")
            .Type({"Bench"})
            .Sections({"+LogicalName->Bench"})
            .Key("IviLogicalNames", "Bench", "")
            .Selects("LogicalName->Bench"),
        Row("add a logical name, cancelled")
            .At(3, "LogicalNames")
            .Choose("mnuRootsAdd")
            .Type({kCancel})
            .Key("IviLogicalNames", "NewLogicalName1", "(none)")
            .Selects("LogicalNames"),
        Row("add a logical name to an instrument")
            .At(1, "LogicalNames->", "VInstr->Dmm")
            .Choose("mnuRootsAdd")
            .Type({"MyDmm"})
            .Sections({"+LogicalName->MyDmm"})
            .Key("IviLogicalNames", "MyDmm", "VInstr->Dmm")
            .Selects("LogicalName->MyDmm"),
        // The instrument popup's Add: the new component is attached, not renamed.
        Row("add new hardware to an instrument")
            .At(1, "VInstr->Bare")
            .Choose("mnuInstrumentHardwareNew")
            .Sections({"+Hardware->NewHardware1"})
            .Key("VInstr->Bare", "Hardware", "Hardware->NewHardware1")
            .Selects("Hardware->NewHardware1"),
        Row("add a chosen default setup to an instrument")
            .At(1, "VInstr->Bare")
            .Choose("mnuInstrumentDefaultSetupChoices", 1)
            .Key("VInstr->Bare", "DefaultSetup", "DefaultSetup->Quick")
            .Selects("DefaultSetup->Quick"),
        // Attach: a chosen item fills a placeholder or replaces the reference shown.
        Row("attach a chosen driver")
            .At(1, "Driver->Attach Driver here", "VInstr->Loose")
            .Choose("mnuSubComponentChoices", 2)
            .Key("VInstr->Loose", "Driver", "Driver->tvdmm")
            .Selects("Driver->tvdmm"),
        Row("replace hardware")
            .At(1, "Hardware->ScopeGpib", "VInstr->Scope")
            .Choose("mnuSubComponentChoices", 3)
            .Key("VInstr->Scope", "Hardware", "Hardware->Spare")
            .Selects("Hardware->Spare"),
        Row("attach an instrument to a logical name")
            .At(3, "VInstr->Attach VInstr here", "LogicalName->Spare")
            .Choose("mnuSubComponentChoices", 3)
            .Key("IviLogicalNames", "Spare", "VInstr->Bare")
            .Selects("LogicalName->Spare"),
        Row("a chosen driver joins a class")
            .At(6, "Driver->tvscope", "Class->IviScope")
            .Choose("mnuSubComponentChoices", 2)
            .Key("Driver->tvdmm", "Class", "IviScope")
            .Key("Driver->tvscope", "Class", "IviScope")
            .Selects("Driver->tvscope"),
        // Attach > New: the new item is attached, then renamed; Cancel asks 5012 since the
        // instrument refers to it already.
        Row("new driver for a placeholder")
            .At(1, "Driver->Attach Driver here", "VInstr->Loose")
            .Choose("mnuSubComponentNew")
            .Type({"tvloose"})
            .Sections({"+Driver->tvloose"})
            .Key("VInstr->Loose", "Driver", "Driver->tvloose")
            .Selects("Driver->tvloose"),
        Row("new driver, cancelled and kept")
            .At(1, "Driver->Attach Driver here", "VInstr->Loose")
            .Choose("mnuSubComponentNew")
            .Type({kCancel})
            .Answer({kNo})
            .Shows({k5012})
            .Sections({"+Driver->NewDriver1"})
            .Key("VInstr->Loose", "Driver", "Driver->NewDriver1")
            .Selects("Driver->NewDriver1"),
        Row("new driver, cancelled and removed")
            .At(1, "Driver->Attach Driver here", "VInstr->Loose")
            .Choose("mnuSubComponentNew")
            .Type({kCancel})
            .Answer({kYes})
            .Shows({k5012})
            .Key("VInstr->Loose", "Driver", "")
            .Selects("VInstr->Loose"),
        Row("new instrument below hardware")
            .At(4, "VInstr->Dmm", "Hardware->DmmLan")
            .Choose("mnuSubComponentNew")
            .Type({"Counter"})
            .Sections({"+VInstr->Counter"})
            .Key("VInstr->Counter", "Hardware", "Hardware->DmmLan")
            .Key("VInstr->Dmm", "Hardware", "Hardware->DmmLan")
            .Selects("VInstr->Counter"),
        Row("new driver below a class")
            .At(6, "Driver->tvscope", "Class->IviScope")
            .Choose("mnuSubComponentNew")
            .Type({"tvscope2"})
            .Sections({"+Driver->tvscope2"})
            .Key("Driver->tvscope2", "Class", "IviScope")
            .Selects("Driver->tvscope2"),
        // Detach undoes the link the node stands for.
        Row("detach a driver")
            .At(1, "Driver->tvscope", "VInstr->Scope")
            .Choose("mnuSubComponentDetach")
            .Key("VInstr->Scope", "Driver", "")
            .Selects("VInstr->Scope"),
        Row("detach an instrument from hardware")
            .At(4, "VInstr->Dmm", "Hardware->DmmLan")
            .Choose("mnuSubComponentDetach")
            .Key("VInstr->Dmm", "Hardware", "")
            .Selects("Hardware->DmmLan"),
        Row("detach a resource from hardware")
            .At(4, "Visa->GPIB0::7::INSTR", "Hardware->ScopeGpib")
            .Choose("mnuSubComponentDetach")
            .Key("Hardware->ScopeGpib", "ResourceDesc", "")
            .Selects("Hardwares"),
        Row("detach a driver from its class")
            .At(6, "Driver->tvscope", "Class->IviScope")
            .Choose("mnuSubComponentDetach")
            .Key("Driver->tvscope", "Class", "")
            .Selects("Class->IviScope"),
        // Rename rewrites every reference; the store's refusals show after 5005.
        Row("rename a driver")
            .At(2, "Driver->tvdmm")
            .Choose("mnuSubComponentRename")
            .Type({"tvmeter"})
            .Sections({"-Driver->tvdmm", "+Driver->tvmeter"})
            .Key("VInstr->Dmm", "Driver", "Driver->tvmeter")
            .Key("VInstr->Bare", "Driver", "Driver->tvmeter")
            .Selects("Driver->tvmeter"),
        Row("rename to the same name")
            .At(2, "Driver->tvdmm")
            .Choose("mnuSubComponentRename")
            .Type({"tvdmm"})
            .Selects("Driver->tvdmm"),
        Row("rename to a name in use")
            .At(1, "VInstr->Bare")
            .Choose("mnuInstrumentNodeRename")
            .Type({"dmm"})
            .Shows({k5005 + kNameInUse})
            .Key("VInstr->Bare", "Driver", "Driver->tvdmm")
            .Selects("VInstr->Bare"),
        Row("rename to a name with brackets")
            .At(2, "Driver->tvdmm")
            .Choose("mnuSubComponentRename")
            .Type({"tv[dmm]"})
            .Shows({k5005 + kInvalidName})
            .Selects("Driver->tvdmm"),
        Row("rename to a name with a line break")
            .At(2, "Driver->tvdmm")
            .Choose("mnuSubComponentRename")
            .Type({"tv\r\ndmm"})
            .Shows({k5005 + kInvalidName})
            .Selects("Driver->tvdmm"),
        Row("rename a logical name")
            .At(3, "LogicalName->MyScope")
            .Choose("mnuLogicalNamesNodeRename")
            .Type({"Front"})
            .Sections({"-LogicalName->MyScope", "+LogicalName->Front"})
            .Key("IviLogicalNames", "Front", "VInstr->Scope")
            .Key("IviLogicalNames", "MyScope", "(none)")
            .Selects("LogicalName->Front"),
        // Delete: unreferenced at once, referenced after 5012 (No keeps, Yes forces).
        Row("delete unused hardware")
            .At(4, "Hardware->Spare")
            .Choose("mnuSubComponentDelete")
            .Sections({"-Hardware->Spare"})
            .Selects("Hardwares"),
        Row("delete a used driver, No")
            .At(2, "Driver->tvdmm")
            .Choose("mnuSubComponentDelete")
            .Answer({kNo})
            .Shows({k5012})
            .Key("VInstr->Dmm", "Driver", "Driver->tvdmm")
            .Selects("Driver->tvdmm"),
        Row("delete a used driver, Yes")
            .At(2, "Driver->tvdmm")
            .Choose("mnuSubComponentDelete")
            .Answer({kYes})
            .Shows({k5012})
            .Sections({"-Driver->tvdmm"})
            .Key("VInstr->Dmm", "Driver", "")
            .Key("VInstr->Bare", "Driver", "")
            .Selects("Drivers"),
        Row("delete an instrument a logical name names")
            .At(1, "VInstr->Scope")
            .Choose("mnuInstrumentNodeDelete")
            .Answer({kYes})
            .Shows({k5012})
            .Sections({"-VInstr->Scope"})
            .Key("IviLogicalNames", "MyScope", "")
            .Selects("Instruments"),
        // Logical names below an instrument and at the top of their view.
        Row("attach a chosen logical name")
            .At(1, "LogicalName->MyScope", "LogicalNames->")
            .Choose("mnuLogicalNameNodeChoices", 2)
            .Key("IviLogicalNames", "MyScope", "(none)")
            .Key("IviLogicalNames", "Orphan", "VInstr->Scope")
            .Selects("LogicalName->Orphan"),
        Row("new logical name for an instrument")
            .At(1, "LogicalName->MyScope", "LogicalNames->")
            .Choose("mnuLogicalNameNodeNew")
            .Type({"Front"})
            .Sections({"+LogicalName->Front"})
            .Key("IviLogicalNames", "MyScope", "(none)")
            .Key("IviLogicalNames", "Front", "VInstr->Scope")
            .Selects("LogicalName->Front"),
        Row("new logical name, cancelled, kept")
            .At(1, "LogicalName->MyScope", "LogicalNames->")
            .Choose("mnuLogicalNameNodeNew")
            .Type({kCancel})
            .Sections({"+LogicalName->NewLogicalName1"})
            .Key("IviLogicalNames", "NewLogicalName1", "VInstr->Scope")
            .Selects("LogicalName->NewLogicalName1"),
        Row("detach a logical name")
            .At(1, "LogicalName->MyScope", "LogicalNames->")
            .Choose("mnuLogicalNameNodeDetach")
            .Key("IviLogicalNames", "MyScope", "(none)")
            .Selects("LogicalNames->"),
        Row("new instrument for a logical name")
            .At(3, "LogicalName->Orphan")
            .Choose("mnuLogicalNamesNodeNew")
            .Type({"Spectrum"})
            .Sections({"+VInstr->Spectrum"})
            .Key("IviLogicalNames", "Orphan", "VInstr->Spectrum")
            .Selects("VInstr->Spectrum"),
        Row("chosen instrument for a logical name")
            .At(3, "LogicalName->Orphan")
            .Choose("mnuLogicalNamesNodeChoices", 2)
            .Key("IviLogicalNames", "Orphan", "VInstr->Dmm")
            .Selects("VInstr->Dmm"),
        Row("remove a logical name")
            .At(3, "LogicalName->MyScope")
            .Choose("mnuLogicalNamesNodeDelete")
            .Sections({"-LogicalName->MyScope"})
            .Key("IviLogicalNames", "MyScope", "(none)")
            .Selects("LogicalNames"),
        // VISA resources: the editor reopens on a refused name until OK succeeds or Cancel.
        Row("add a VISA resource")
            .At(7, "Visas")
            .Choose("mnuVISAAdd")
            .Type({"gpib0::9::instr"})
            .Selects("Visa->GPIB0::9::INSTR")
            .Visa({"GPIB0::7::INSTR", "GPIB0::9::INSTR", "ASRL1::INSTR",
                   "TCPIP::10.0.0.5::5025::SOCKET"}),
        Row("add VISA resources the store refuses")
            .At(7, "Visas")
            .Choose("mnuVISAAdd")
            .Type({"", "COM1", "asrl1::instr", kCancel})
            .Shows({kInvalidVisa, kInvalidVisa, kVisaInUse})
            .Selects("Visas")
            .Visa({"GPIB0::7::INSTR", "ASRL1::INSTR", "TCPIP::10.0.0.5::5025::SOCKET"}),
        Row("rename a VISA resource")
            .At(7, "Visa->ASRL1::INSTR")
            .Choose("mnuSubComponentRename")
            .Type({"ASRL2::INSTR"})
            .Key("Hardware->Spare", "ResourceDesc", "ASRL2::INSTR")
            .Selects("Visa->ASRL2::INSTR")
            .Visa({"GPIB0::7::INSTR", "ASRL2::INSTR", "TCPIP::10.0.0.5::5025::SOCKET"}),
        Row("delete a VISA resource")
            .At(7, "Visa->ASRL1::INSTR")
            .Choose("mnuSubComponentDelete")
            .Key("Hardware->Spare", "ResourceDesc", "ASRL1::INSTR")
            .Selects("Visas")
            .Visa({"GPIB0::7::INSTR", "TCPIP::10.0.0.5::5025::SOCKET"}),
    };
    // SetUp has already opened a window on untouched files, so only the later rows need Reopen.
    bool first = true;
    for (const CommandRow& row : rows) {
        SCOPED_TRACE(row.what);
        if (!first)
            Reopen();
        first = false;
        // The checks below do not stop the test, so one failing row still lets the others run; the
        // trace above names the row.
        Run(row.gesture);
        EXPECT_EQ(SectionChanges(), row.sections);
        for (const KeyValue& kv : row.keys)
            EXPECT_EQ(KeyValueOf(kv.section, kv.key), kv.value) << kv.section << " " << kv.key;
        EXPECT_EQ(SelectedTag(), row.selected);
        // The store keeps its own note of the current item, apart from the tree's selection, and
        // the two must agree after the redraw.
        EXPECT_EQ(Ivi().CurrentItemName(), row.selected);
        // Not every row lists VISA resources; those that do not skip this check instead of
        // expecting none.
        if (!row.visa.empty()) {
            EXPECT_EQ(VisaResources(), row.visa);
        }
    }
}

// A store operation that fails inside a command shows the store's description and the
// tree is drawn again from the store, with nothing of the command left behind.
TEST_F(TreeCommandTest, AFailingStoreOperationIsShownAndRedrawn) {
    // Every name the store would give new hardware is taken.
    for (int i = 1; i <= 100; ++i)
        Ivi().AddNewHardware("Hardware->NewHardware" + std::to_string(i), "", "");
    // The hundred items added above are part of the preparation. Taking the names again here makes
    // SectionChanges report only what the gestures do.
    original = Sections();
    // The three commands that make new hardware: from the root, for an instrument, and for a
    // placeholder. The prompt is the store's text alone, without the k5005 opening, since the add
    // fails before any name is typed; the editor lists are empty for the same reason.
    const Gesture gestures[] = {
        {4, "Hardwares", "", "mnuRootsAdd", -1, {}, {}, {kNameInUse}},
        {1, "VInstr->Bare", "", "mnuInstrumentHardwareNew", -1, {}, {}, {kNameInUse}},
        {1,
         "Hardware->Attach Hardware here",
         "VInstr->Loose",
         "mnuSubComponentNew",
         -1,
         {},
         {},
         {kNameInUse}},
    };
    // There is no Reopen between the gestures: each must leave the store as it was, so the next
    // one starts from the same state.
    for (const Gesture& gesture : gestures) {
        SCOPED_TRACE(gesture.item);
        ShowView(gesture.view);
        // A weak pointer does not keep the node alive. It shows after the command whether the tree
        // dropped its old nodes, which a shared pointer held here would prevent it from showing.
        const std::weak_ptr<ui::Node> clicked =
            NodeOf(gesture.tag, gesture.parent).shared_from_this();
        Run(gesture);
        // Expired means that the clicked node was destroyed, so the tree was really built again
        // and not just left standing with the same selection.
        EXPECT_TRUE(clicked.expired());
        EXPECT_EQ(SectionChanges(), std::vector<std::string>{});
        // Neither instrument may have been given a reference to hardware that was not made. Bare
        // had no Hardware key and must not gain one; Loose had an empty one, and it must still be
        // empty.
        EXPECT_EQ(KeyValueOf("VInstr->Bare", "Hardware"), "(none)");
        EXPECT_EQ(KeyValueOf("VInstr->Loose", "Hardware"), "");
        // Drawn again: the node right-clicked is selected in a fresh tree.
        EXPECT_EQ(SelectedTag(), gesture.tag);
    }
}

// One session of commands, then File Save: both files on disk are as expected, byte for
// byte, and the lines no command touched are as they were read.
TEST_F(TreeCommandTest, ASavedSessionWritesTheExpectedFiles) {
    // The order matters, as later steps build on earlier ones. NewHardware1 exists only after the
    // second step, and the third renames it to BareLan. The fourth attaches tvdmm to
    // VInstr->Loose, so the rename to tvmeter in the sixth has that new reference to rewrite as
    // well. ASRL1::INSTR is renamed while Hardware->Spare still refers to it, and Spare is deleted
    // after that without a question.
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
    // Unlike the command table, the steps run in one window with no Reopen, so their changes add
    // up until the save.
    for (const Gesture& step : session) {
        // The tag is part of the trace because the item alone is not enough: mnuSubComponentRename
        // occurs in three steps.
        SCOPED_TRACE(std::string(step.tag) + " " + step.item);
        Run(step);
    }
    // Stops the test when the save fails, since comparing the files would then only report the old
    // contents.
    ASSERT_TRUE(window->SaveConfiguration(""));
    // The expected files hold the result of the whole session, so a change to any step that alters
    // the stores calls for a matching change in them.
    EXPECT_EQ(machine.ReadFile(window_testing::kIviIni), tree_testing::TreeFile("saved-ivi.ini"));
    EXPECT_EQ(machine.ReadFile(window_testing::kVisaIni),
              tree_testing::TreeFile("saved-visaconf.ini"));
}

}  // namespace
