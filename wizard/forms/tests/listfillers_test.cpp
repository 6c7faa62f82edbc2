/*
 * Checks what the wizard's lists hold for a known set of IVI, VISA and passport data, and which
 * entries a change preselects. The fixture puts the configuration texts, registry entries and
 * passport INI files in place before a test opens the window, since the lists are compared right
 * after Open. The first test compares whole lists, the second follows one instrument from its
 * stored references to the settings collected at the summary step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormsTesting.h"
#include "store/Passport.h"
#include "ui/ListBox.h"
#include "ui/OptionButton.h"
#include "win/Registry.h"

namespace {

using wizard::frmWizard;

// Each driver section is a separate case for the model list, and the order matters: tv34 stands
// before tv3, so a search for text containing "tv3" would stop at the wrong driver. VInstr->Small
// refers to tv3 and, through H3, to GPIB2::3::INSTR.
const char* const kIvi =
    "[IviLogicalNames]\r\n"
    "[VInstr->Small]\r\nDescription = \r\nHardware = Hardware->H3\r\nDriver = Driver->tv3\r\n"
    "[Driver->tv34]\r\nDescription = Big meter\r\nModulePath = nosuch_32.dll\r\nPrefix = tv34\r\n"
    "[Driver->tv3]\r\nDescription = Small meter\r\nModulePath = nosuch_32.dll\r\nPrefix = tv3\r\n"
    "[Driver->empty]\r\nDescription = Offers nothing\r\nModulePath = tvsim_32.dll\r\n"
    "Prefix = tvempty\r\n"
    "[Driver->tvok]\r\nDescription = Meter\r\nModulePath = tvsim_32.dll\r\nPrefix = tvok\r\n"
    "[Driver->listed]\r\nDescription = Has a list\r\nModulePath = nosuch_32.dll\r\n"
    "Prefix = listed\r\nInstrumentModel = L1,L 2\r\n"
    "[Driver->blank]\r\nDescription = Lists none\r\nModulePath = nosuch_32.dll\r\n"
    "Prefix = blank\r\nInstrumentModel = \r\n"
    "[Hardware->H3]\r\nDescription = \r\nResourceDesc = GPIB2::3::INSTR\r\n";
const char* const kVisa =
    "[GPIB-RSRC-ALIAS]\r\nName0 = GPIB2::3::INSTR\r\nAlias0 = small\r\nEnabled0 = 1\r\n"
    "Static0 = 1\r\nNumOfResources = 1\r\n";

struct Fillers : forms_testing::WizardFixture {
    Fillers() : WizardFixture(kIvi, kVisa) {
        // The LMX passport serves GPIB2 (and an alias section); the INES one is disabled.
        for (const auto& [entry, enabled] : std::vector<std::pair<std::string, std::uint32_t>>{
                 {"TnViLmx.dll", 1}, {"TnViInes.dll", 0}}) {
            win::HKEY key = 0;
            win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE,
                                std::string(store::kPassportListKey) + "\\" + entry, 0,
                                win::KEY_ALL_ACCESS, &key, nullptr);
            // The value is held in a 32-bit integer so that its address and size fit REG_DWORD,
            // which takes four bytes.
            win::RegSetValueEx(key, "LibraryEnabled", win::REG_DWORD,
                               reinterpret_cast<const win::BYTE*>(&enabled), sizeof enabled);
            win::RegCloseKey(key);
        }
        machine.WriteFile("drives/c/VXIPNP/winNT/TnViLmx/TnViLmx.ini",
                          "[GPIB2]\r\nMyAddress = 0\r\n[GPIB2::3::INSTR]\r\npad = 3\r\n");
        // This file names GPIB0, but its passport is disabled, so the board list must show GPIB0
        // without a label.
        machine.WriteFile("drives/c/VXIPNP/winNT/TnViInes/TnViInes.ini", "[GPIB0]\r\n");
    }
    // Keeps the list's own order, so the comparisons check the order of entries as well as their
    // text.
    std::vector<std::string> Entries(const char* name) const {
        std::vector<std::string> entries;
        const auto& list = Control<ui::ListBox>(name);
        for (int i = 0; i < list.ListCount(); ++i)
            entries.push_back(list.List(i));
        return entries;
    }
};

TEST_F(Fillers, DriverModelsAndLabelledBoards) {
    Open();
    // A driver with no models to offer appears once with its description, as tv34, tv3 and empty
    // do. "L1,L 2" is split at the comma and keeps its inner blank, while blank, whose model list
    // is present but empty, adds no entry.
    EXPECT_EQ(Entries("lstInstrumentModels"),
              (std::vector<std::string>{"tv34 - Big meter", "tv3 - Small meter",
                                        "empty - Offers nothing", "tvok - TV1000", "tvok - TV1001",
                                        "tvok - TV2000", "listed - L1", "listed - L 2"}));
    EXPECT_EQ(Control<ui::ListBox>("lstInstrumentModels").ListIndex(), 0);
    EXPECT_EQ(Entries("lstGPIBHostPort"),
              (std::vector<std::string>{"GPIB0", "GPIB1",
                                        "GPIB2 - Tolvaner Instruments (ISA or PCI)", "GPIB3"}));
    EXPECT_EQ(Entries("lstInstrumentNames"), (std::vector<std::string>{"Small"}));
}

// Changing an instrument selects its labelled board and its own driver, not the first
// entry that merely contains the driver's name.
TEST_F(Fillers, ChangeSelectsTheLabelledBoardAndTheExactDriver) {
    Open();
    Next();
    user.Click(Control<ui::OptionButton>("optOperation", frmWizard::Operation_Change));
    Next();
    Next();
    ASSERT_EQ(window->CurrentStep(), 3);
    EXPECT_EQ(Control<ui::ListBox>("lstGPIBHostPort").Text(),
              "GPIB2 - Tolvaner Instruments (ISA or PCI)");
    EXPECT_EQ(Control<ui::ListBox>("lstInstrumentModels").Text(), "tv3 - Small meter");
    // Five moves lead from step 3 through 4, 5, 10 and 15 to the summary.
    Next();
    Next();
    Next();
    Next();
    Next();
    ASSERT_EQ(window->CurrentStep(), frmWizard::kSummaryStep);
    // The collected values are the bare parts of the displayed entries: "tv3 - Small meter" gives
    // driver and model separately, and the board label is dropped to leave GPIB2. Address 3 comes
    // from GPIB2::3::INSTR.
    EXPECT_EQ(wizard_testing::Text(window->ChangeSettings()),
              "OriginalName=VInstr->Small\nName=Small\nInstrumentModel=Small meter\nDriver=tv3\n"
              "Port=GPIB2\nInstrumentAddress=3\n");
}

}  // namespace
