/*
 * Walks the wizard's pages with simulated clicks and checks what they show, when Next is enabled
 * and which settings the summary collects. Tests open a window, move through it with Begin and
 * NextTo, then read controls or ChangeSettings. None clicks Finish, so the change bag is examined
 * without being committed. Two further fixtures start from configurations of their own, one
 * without instruments and one whose default names are taken.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormsTesting.h"
#include "store/VisaConfig.h"
#include "ui/ComboBox.h"
#include "ui/ListBox.h"
#include "ui/ListView.h"
#include "ui/OptionButton.h"
#include "ui/TextBox.h"

namespace {

using wizard::frmWizard;
using wizard_testing::Text;

// Helpers that navigate an opened window; Open has to come first, as they all reach controls
// through it.
struct Pages : forms_testing::WizardFixture {
    // Steps 0 and 1 with the operation; for Change and Delete step 2 with the instrument.
    void Begin(int operation, const std::string& instrument = "") {
        Next();
        user.Click(Control<ui::OptionButton>("optOperation", operation));
        Next();
        // Leaves the wizard on step 2 with the instrument selected; the caller makes the Next that
        // loads its settings into the pages. With Add there is no step 2 and Begin ends on step 3.
        if (!instrument.empty())
            user.Select(Control<ui::ListBox>("lstInstrumentNames"), instrument);
    }
    // Next until the step is reached (or Next is disabled).
    void NextTo(int step) {
        // Stopping at a disabled Next keeps the loop from spinning forever when the path skips the
        // wanted step; the check below then reports it.
        while (window->CurrentStep() != step && Nav(frmWizard::Nav_Next).Enabled())
            Next();
        ASSERT_EQ(window->CurrentStep(), step);
    }
    std::string Shown(const char* list) const { return Control<ui::ListBox>(list).Text(); }
    // The rows of a settings list as "name=value" lines.
    std::string Rows(const char* list) const {
        std::string out;
        for (const auto& item : Control<ui::ListView>(list).ListItems())
            out += item->Text() + "=" + item->SubItems(1) + "\n";
        return out;
    }
};

// A new instrument's pages start from the defaults, however an earlier Change left them.
TEST_F(Pages, AddStartsFromTheDefaults) {
    Open();
    EXPECT_EQ(Control<ui::ListBox>("lstInstrumentNames").ListCount(), 4);
    EXPECT_EQ(Shown("lstInstrumentNames"), "Dmm1");
    // The preselected instrument's settings are filled in by the load itself, before any page is
    // turned.
    EXPECT_EQ(Rows("lvwInstrumentConfiguration"),
              "Driver=tvok\nPort=GPIB0\nInstrumentAddress=16\n");
    Begin(frmWizard::Operation_Change, "Scope1");
    EXPECT_EQ(Rows("lvwInstrumentConfiguration"),
              "Driver=tvwarn\nPort=COM1\nBaudRate=9600\nFlowCtrl=None\n");
    Next();
    EXPECT_EQ(Shown("lstCommunicationPort"), "Serial");
    EXPECT_EQ(Shown("lstSerialPort"), "COM1");
    EXPECT_EQ(Control<ui::ComboBox>("cboSerialFlowControl").Text(), "None");
    EXPECT_EQ(window->OldInstrumentName(), "Scope1");
    Back();
    Back();
    // Two Backs lead from step 3 over step 2 to the operation page. Switching to Add there must
    // drop what Scope1 put into the pages.
    user.Click(Control<ui::OptionButton>("optOperation", frmWizard::Operation_Add));
    Next();
    ASSERT_EQ(window->CurrentStep(), 3);
    EXPECT_EQ(window->OldInstrumentName(), "");
    EXPECT_EQ(Shown("lstCommunicationPort"), "GPIB");
    // Dmm1 uses GPIB0, so GPIB1 shows that the default is not taken from the first instrument.
    EXPECT_EQ(Shown("lstGPIBHostPort"), "GPIB1");
    EXPECT_EQ(Control<ui::TextBox>("txtGPIBInstrumentAddress").Text(), "16");
    EXPECT_EQ(Shown("lstSerialPort"), "COM1");
    EXPECT_EQ(Control<ui::ComboBox>("cboSerialBaudRate").Text(), "9600");
    // This is the telling serial value: Scope1 had None here, while its COM1 and 9600 equal the
    // defaults and would look right even if left over.
    EXPECT_EQ(Control<ui::ComboBox>("cboSerialFlowControl").Text(), "Xon/Xoff");
    EXPECT_EQ(Control<ui::TextBox>("txtIPAddress").Text(), frmWizard::kDefaultIPAddress);
    EXPECT_EQ(Control<ui::TextBox>("txtIPSocket").Text(), "1394");
    EXPECT_EQ(Control<ui::TextBox>("txtInstrumentName").Text(), "");
    EXPECT_EQ(Control<ui::ComboBox>("cboSerialBaudRate").ListCount(), 13);
    EXPECT_EQ(Control<ui::ListBox>("lstInstrumentModels").List(0), "tvok - TV1000");
}

// The change bag of each path, as the summary shows it and Finish hands it on.
TEST_F(Pages, EachPathBuildsItsChangeBag) {
    // bus is an index in lstCommunicationPort: 0 serial, 1 GPIB, 2 Ethernet, and -1 keeps the port
    // already loaded. A null typedName keeps the name on the page. Bags are compared whole, so a
    // setting of another port type or a changed order fails the row.
    const struct {
        const char* name;
        int operation;
        const char* instrument;
        int bus;
        const char* typedName;
        std::string bag;
    } rows[] = {
        {"add gpib", 0, "", 1, "My DMM",
         "OriginalName=VInstr->\nName=My_DMM\nInstrumentModel=TV1000\nDriver=tvok\nPort=GPIB1\n"
         "InstrumentAddress=16\n"},
        {"add serial", 0, "", 0, "Line",
         "OriginalName=VInstr->\nName=Line\nInstrumentModel=TV1000\nDriver=tvok\nPort=COM1\n"
         "BaudRate=9600\nFlowCtrl=Xon/Xoff\n"},
        {"add ethernet", 0, "", 2, "Net",
         "OriginalName=VInstr->\nName=Net\nInstrumentModel=TV1000\nDriver=tvok\nPort=TCPIP\n"
         "IPAddress=192.168.0.2\nSocket=1394\n"},
        {"change serial keeps the hidden pages out", 1, "Scope1", -1, nullptr,
         "OriginalName=VInstr->Scope1\nName=Scope1\nInstrumentModel=TVW100\nDriver=tvwarn\n"
         "Port=COM1\nBaudRate=9600\nFlowCtrl=None\n"},
        {"delete", 2, "Dmm1", -1, nullptr, "OriginalName=VInstr->Dmm1\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Open();
        Begin(r.operation, r.instrument);
        // Delete goes from step 2 straight to the summary, so it has no port or name page to fill
        // in.
        if (r.operation != frmWizard::Operation_Delete) {
            NextTo(3);
            if (r.bus >= 0)
                user.Select(Control<ui::ListBox>("lstCommunicationPort"), r.bus);
            NextTo(15);
            if (r.typedName) {
                // The page may already hold a suggested name, so the box is emptied before typing.
                // "My DMM" typed here reaches the bag as "My_DMM".
                Control<ui::TextBox>("txtInstrumentName").Text("");
                user.Type(Control<ui::TextBox>("txtInstrumentName"), r.typedName);
            }
        }
        NextTo(16);
        ASSERT_NE(window->ChangeSettings(), nullptr);
        EXPECT_EQ(Text(window->ChangeSettings()), r.bag);
        EXPECT_EQ(window->Caption(),
                  "Tolvaner Configuration Wizard - Instrument Configuration Summary");
        window->Unload();
    }
}

// The default name from model, port and address takes the first free number.
TEST_F(Pages, TheDefaultNameAndTheNameRule) {
    Open();
    Begin(frmWizard::Operation_Add);
    // The box is read only after the Next that leaves step 10, because that move fills in the
    // suggestion. The reference stays good, as the window is the same.
    NextTo(10);
    auto& name = Control<ui::TextBox>("txtInstrumentName");
    Next();
    // Model TV1000, port GPIB1 and address 16 give this name; it is free in the fixture, so no
    // number follows.
    EXPECT_EQ(name.Text(), "TV1000 at GPIB1 16");
    // Refused are an empty name, a name in use in any letter case, brackets and control
    // characters. The name ends up in a section header such as [VInstr->Dmm1], which a bracket or
    // line break would break up.
    const struct {
        const char* text;
        bool valid;
    } names[] = {
        {"My DMM", true},        {"", false},       {"Dmm1", false},      {"dmm1", false},
        {"Has [bracket", false}, {"a]b", false},    {"line\nend", false}, {"cr\rx", false},
        {"tab\tx", false},       {"Scope 2", true},
    };
    for (const auto& n : names) {
        // Setting the text is enough to have Next re-evaluated, without a click or a page change.
        name.Text(n.text);
        EXPECT_EQ(Nav(frmWizard::Nav_Next).Enabled(), n.valid) << n.text;
    }
    name.Text("x");
    // The explicit length 5 keeps the zero character and the x behind it; without it the string
    // would end at "nul" and the test would miss its case.
    name.Text(std::string("nul\0x", 5));
    EXPECT_FALSE(Nav(frmWizard::Nav_Next).Enabled());
}

// Changing keeps the instrument's name valid in any letter case; another's is taken.
TEST_F(Pages, ChangingMayKeepItsOwnName) {
    Open();
    Begin(frmWizard::Operation_Change, "Dmm1");
    NextTo(15);
    auto& name = Control<ui::TextBox>("txtInstrumentName");
    EXPECT_EQ(name.Text(), "Dmm1");
    // DMM1 differs from the instrument's own name only in case and passes, whereas adding refuses
    // dmm1 because there it belongs to another instrument.
    for (const auto& [text, valid] : std::vector<std::pair<std::string, bool>>{
             {"DMM1", true}, {"Scope1", false}, {"Dmm 2", true}}) {
        name.Text(text);
        EXPECT_EQ(Nav(frmWizard::Nav_Next).Enabled(), valid) << text;
    }
}

// Next on step 2 needs an instrument; with none configured Change and Delete wait.
struct EmptyPages : forms_testing::WizardFixture {
    // The configuration has no VInstr section, hence an empty instrument list. The alias may be
    // used before its declaration because member initialisers are compiled with the whole class
    // known.
    EmptyPages() : WizardFixture("[IviLogicalNames]\r\n", WizardMachine::Fixture("visaconf.ini")) {}
    using WizardMachine = wizard_testing::WizardMachine;
};
TEST_F(EmptyPages, ChangeAndDeleteNeedAnInstrument) {
    for (const int operation : {frmWizard::Operation_Change, frmWizard::Operation_Delete}) {
        Open();
        Next();
        user.Click(Control<ui::OptionButton>("optOperation", operation));
        Next();
        EXPECT_EQ(window->CurrentStep(), 2);
        EXPECT_EQ(Control<ui::ListBox>("lstInstrumentNames").ListCount(), 0);
        EXPECT_FALSE(Nav(frmWizard::Nav_Next).Enabled());
        window->Unload();
    }
    // Covers both rounds, as user keeps its message boxes across the two windows.
    EXPECT_TRUE(Prompts().empty());
}

}  // namespace

namespace {

// The default name takes the first number free after the names already used.
struct TakenNames : forms_testing::WizardFixture {
    // The two sections occupy the plain default name and the one numbered 1, written with
    // underscores as stored. The driver section supplies the TV1000 model from which the name is
    // formed.
    TakenNames()
        : WizardFixture(
              "[IviLogicalNames]\r\n"
              "[VInstr->TV1000_at_GPIB1_16]\r\nDescription = \r\nHardware = \r\nDriver = \r\n"
              "[VInstr->TV1000_at_GPIB1_16_1]\r\nDescription = \r\nHardware = \r\nDriver = \r\n"
              "[Driver->tvok]\r\nDescription = Meter\r\nModulePath = tvsim_32.dll\r\n"
              "Prefix = tvok\r\n",
              wizard_testing::WizardMachine::Fixture("visaconf.ini")) {}
};

TEST_F(TakenNames, TheDefaultNameSkipsTheNamesInUse) {
    Open();
    // No operation is clicked: the one selected at the start is used, and it leads along the pages
    // for adding.
    Next();
    Next();
    while (window->CurrentStep() != 15 && Nav(frmWizard::Nav_Next).Enabled())
        Next();
    ASSERT_EQ(window->CurrentStep(), 15);
    // The suggestion is matched in its stored form: TV1000_at_GPIB1_16 and TV1000_at_GPIB1_16_1
    // are taken, so 2 is the first free number. The page still shows the spaces.
    EXPECT_EQ(Control<ui::TextBox>("txtInstrumentName").Text(), "TV1000 at GPIB1 16_2");
    Next();
    // Leaving the name page builds the bag, where the spaces have become underscores.
    EXPECT_EQ(window->ChangeSettings()->SettingValue("Name"), "TV1000_at_GPIB1_16_2");
}

}  // namespace
