// The wizard as the panel really starts it: created by its ProgID from the registered
// server, driven through its window, and the result saved by the panel.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "WindowTesting.h"
#include "com/Activation.h"
#include "panel/frmConfig.h"
#include "store/CConfigTree.h"
#include "store/CTolvanerConfigurator.h"
#include "store/IviConfig.h"
#include "store/VisaConfig.h"
#include "ui/Application.h"
#include "ui/CommandButton.h"
#include "ui/ListBox.h"
#include "ui/OptionButton.h"
#include "ui/TextBox.h"
#include "ui/TreeView.h"
#include "win/Loader.h"

namespace {

using window_testing::kIviIni;
using window_testing::kVisaIni;

// Indexes into the wizard's cmdNav control array, in the form Press takes them.
enum : int { kCancel = 1, kBack = 2, kNext = 3, kFinish = 4 };

// The window machine with the wizard's server registered, as the installer leaves it.
class WizardRun : public window_testing::WindowFixture<> {
  protected:
    // The wizard is created by ProgID, so its server must be in the registry before a test asks
    // for it. A fatal failure here makes GoogleTest skip the test body, so no test goes on without
    // the server.
    void SetUp() override {
        const auto server = win::LoadLibrary("TVCfgWiz.dll");
        ASSERT_NE(server, nullptr);
        const auto registerServer =
            win::GetProc<com::DllRegisterServerProc>(server, "DllRegisterServer");
        ASSERT_TRUE(registerServer);
        ASSERT_EQ(registerServer(), com::S_OK);
        Open();
        // Both files are read after Open, so whatever opening the panel does to them belongs to
        // the baseline and is not taken for the wizard's work.
        iviBefore = machine.ReadFile(kIviIni);
        visaBefore = machine.ReadFile(kVisaIni);
    }

    // Help > Show Wizard and the timer's first tick: the wizard's window is up.
    ui::Form& StartWizard() {
        // The menu item only requests the wizard. The window comes up on the timer tick, which is
        // why 250 ms must pass before the form is looked up.
        user.Choose(MenuItem("menuHelpShowWizard"));
        user.Advance(250);
        ui::Form* wizard = ui::App().FindForm("frmWizard");
        // An ASSERT macro needs a function returning void, and this one returns a reference, so a
        // missing window is reported by throwing, which ends the test.
        if (!wizard || !wizard->Visible())
            throw std::logic_error("the wizard did not open");
        // While the wizard runs the panel takes no input but stays loaded. Poll checks the reverse
        // once the wizard has gone.
        EXPECT_FALSE(window->Enabled());
        EXPECT_TRUE(wizard->AcceptsInput());
        return *wizard;
    }
    void Press(ui::Form& wizard, int button) {
        user.Click(*wizard.Get<ui::CommandButton>("cmdNav", button));
    }
    // The page in view is the frame whose Left is 0, so the first listed frame found there gives
    // the step. The numbers have gaps: with a page outside the list in view, such as 9 or 12, the
    // result is -1 and a comparison with a real step fails.
    int Step(ui::Form& wizard) const {
        for (int step : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 15, 16}) {
            if (wizard.Find("fraStep", step)->Left() == 0)
                return step;
        }
        return -1;
    }
    // The panel's next poll sees the wizard done and takes its lock back.
    void Poll() {
        // Call this only after the wizard has finished or been closed, since it expects wizard
        // mode to end within one tick. A null EditLockView would mean that the panel did not get
        // its lock back.
        user.Advance(250);
        EXPECT_TRUE(window->Enabled());
        EXPECT_FALSE(window->IsWizardMode());
        EXPECT_NE(window->EditLockView(), nullptr);
    }
    bool Drawn(const std::string& tag) const {
        for (ui::Node* node : window->Get<ui::TreeView>("tvTree")->Nodes().All()) {
            if (node->Tag().ToString() == tag)
                return true;
        }
        return false;
    }
    void Save() { user.Choose(MenuItem("menuFileSave")); }
    // The section of the file as text, from its header to the next one.
    static std::string Section(const std::string& file, const std::string& name) {
        // The brackets are part of the search, so "VInstr->Dmm" does not match a section named
        // "VInstr->Dmm2". With "[A]\r\nx=1\r\n[B]" and the name A, the result is "[A]\r\nx=1". The
        // last section runs to the end of the file, and a missing one gives "", which the delete
        // test relies on.
        const auto at = file.find("[" + name + "]");
        if (at == std::string::npos)
            return "";
        const auto end = file.find("\r\n[", at);
        return file.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }

    // The value of a key of the section, without quotes ("" when absent).
    static std::string Value(const std::string& section, const std::string& key) {
        // The key must directly follow a line break and be followed by optional spaces and "=", so
        // asking for Driver passes over a longer key such as DriverX. From the line Driver =
        // "Driver->tvdmm" the result is Driver->tvdmm: the space after "=" goes first, then the
        // pair of quotes.
        std::size_t at = 0;
        while ((at = section.find("\r\n" + key, at)) != std::string::npos) {
            std::size_t eq = at + 2 + key.size();
            while (eq < section.size() && section[eq] == ' ')
                ++eq;
            if (eq < section.size() && section[eq] == '=') {
                const auto end = section.find("\r\n", eq);
                // On the section's last line end is npos. The count is then still larger than what
                // is left, and substr stops at the end of the text.
                std::string value = section.substr(eq + 1, end - eq - 1);
                // For a value of spaces only, find_first_not_of gives npos and erase empties the
                // string.
                value.erase(0, value.find_first_not_of(' '));
                // The size check keeps a lone quote from counting as both the opening and the
                // closing one.
                if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                    value = value.substr(1, value.size() - 2);
                return value;
            }
            // Steps over this line break, so that the next search finds a later line and not the
            // same one again.
            at += 2;
        }
        return "";
    }
    // Every node of a view with its attribute values, one line each.
    static void Dump(const store::CConfigTree& node, std::string& out) {
        // Writes depth first: the name, then the value, then the children, whose indexes start at
        // 1. A value that is itself a tree is written out in place, and a null value adds no line,
        // so it differs from an empty one, which adds "=".
        out += node.Name() + "\n";
        if (node.Value().IsObject())
            Dump(*node.Value().ToObjectAs<store::CConfigTree>(), out);
        else if (!node.Value().IsNull())
            out += "=" + node.Value().ToString() + "\n";
        for (std::int32_t i = 1; i <= node.ChildCount(); ++i)
            Dump(*node.ChildAt(i), out);
    }
    // Joins views 1 to 7 into one text, so a single comparison of two such texts shows a change in
    // any of them.
    std::string Views() const {
        std::string out;
        for (std::int32_t view = 1; view <= 7; ++view)
            Dump(*window->Configurator()->GetView(view), out);
        return out;
    }

    std::string iviBefore;
    std::string visaBefore;
};

// Takes the wizard's own proposals except for the driver and the name, then follows the new
// instrument from the panel's tree into both saved files.
TEST_F(WizardRun, AddsAGpibInstrumentThatThePanelShowsAndSaves) {
    ui::Form& wizard = StartWizard();
    EXPECT_EQ(wizard.Owner(), window.get());
    Press(wizard, kNext);
    EXPECT_TRUE(wizard.Get<ui::OptionButton>("optOperation", 0)->Value());
    Press(wizard, kNext);
    ASSERT_EQ(Step(wizard), 3);
    EXPECT_EQ(wizard.Get<ui::ListBox>("lstCommunicationPort")->Text(), "GPIB");
    Press(wizard, kNext);
    EXPECT_EQ(wizard.Get<ui::ListBox>("lstGPIBHostPort")->Text(), "GPIB1");
    Press(wizard, kNext);
    EXPECT_EQ(wizard.Get<ui::TextBox>("txtGPIBInstrumentAddress")->Text(), "16");
    Press(wizard, kNext);
    ASSERT_EQ(Step(wizard), 10);
    user.Select(*wizard.Get<ui::ListBox>("lstInstrumentModels"), "tvdmm - Multimeter driver");
    Press(wizard, kNext);
    auto& name = *wizard.Get<ui::TextBox>("txtInstrumentName");
    // The proposed name is put together from the earlier pages: the driver's description, the
    // board GPIB1 and the address 16.
    EXPECT_EQ(name.Text(), "Multimeter driver at GPIB1 16");
    // Cleared first, so that the typed name replaces the proposal.
    name.Text("");
    user.Type(name, "My DMM");
    Press(wizard, kNext);
    ASSERT_EQ(Step(wizard), 16);
    Press(wizard, kFinish);
    EXPECT_FALSE(wizard.IsLoaded());
    Poll();
    EXPECT_TRUE(Prompts().empty());
    // The space typed in "My DMM" is an underscore in the tag, and the saved section has the same
    // name.
    EXPECT_TRUE(Drawn("VInstr->My_DMM"));

    Save();
    const std::string ivi = machine.ReadFile(kIviIni);
    const std::string instrument = Section(ivi, "VInstr->My_DMM");
    EXPECT_EQ(Value(instrument, "Driver"), "Driver->tvdmm") << instrument;
    // The Hardware value is itself a section name, so the address takes two lookups: instrument to
    // hardware section, then its ResourceDesc. Board GPIB1 and address 16 make GPIB1::16::INSTR.
    const std::string asset = Value(instrument, "Hardware");
    EXPECT_EQ(Value(Section(ivi, asset), "ResourceDesc"), "GPIB1::16::INSTR") << ivi;
    EXPECT_NE(machine.ReadFile(kVisaIni).find("GPIB1::16::INSTR"), std::string::npos);
}

TEST_F(WizardRun, ChangesTheAddressOfAnInstrument) {
    ui::Form& wizard = StartWizard();
    Press(wizard, kNext);
    user.Click(*wizard.Get<ui::OptionButton>("optOperation", 1));
    Press(wizard, kNext);
    // Adding goes from the operation page straight to page 3. Changing an instrument first asks
    // which one, on page 2.
    ASSERT_EQ(Step(wizard), 2);
    user.Select(*wizard.Get<ui::ListBox>("lstInstrumentNames"), "Scope");
    Press(wizard, kNext);
    // The instrument's own bus, board and address are on the pages.
    EXPECT_EQ(wizard.Get<ui::ListBox>("lstCommunicationPort")->Text(), "GPIB");
    Press(wizard, kNext);
    EXPECT_EQ(wizard.Get<ui::ListBox>("lstGPIBHostPort")->Text(), "GPIB0");
    Press(wizard, kNext);
    auto& address = *wizard.Get<ui::TextBox>("txtGPIBInstrumentAddress");
    EXPECT_EQ(address.Text(), "7");
    // Only the address changes, from 7 to 9. The pages after it are accepted as they stand, so the
    // saved resource must be GPIB0::9::INSTR with the driver as before.
    address.Text("");
    user.Type(address, "9");
    Press(wizard, kNext);
    EXPECT_EQ(wizard.Get<ui::ListBox>("lstInstrumentModels")->Text(),
              "tvscope - Oscilloscope driver");
    Press(wizard, kNext);
    EXPECT_EQ(wizard.Get<ui::TextBox>("txtInstrumentName")->Text(), "Scope");
    Press(wizard, kNext);
    Press(wizard, kFinish);
    Poll();
    EXPECT_TRUE(Prompts().empty());
    Save();
    const std::string ivi = machine.ReadFile(kIviIni);
    const std::string instrument = Section(ivi, "VInstr->Scope");
    EXPECT_EQ(Value(instrument, "Driver"), "Driver->tvscope") << instrument;
    const std::string asset = Value(instrument, "Hardware");
    EXPECT_EQ(Value(Section(ivi, asset), "ResourceDesc"), "GPIB0::9::INSTR") << ivi;
    EXPECT_NE(machine.ReadFile(kVisaIni).find("GPIB0::9::INSTR"), std::string::npos);
    // The instrument keeps what the wizard does not touch.
    EXPECT_EQ(Value(instrument, "DefaultSetup"), "DefaultSetup->Quick");
}

TEST_F(WizardRun, DeletesAnInstrument) {
    ui::Form& wizard = StartWizard();
    Press(wizard, kNext);
    user.Click(*wizard.Get<ui::OptionButton>("optOperation", 2));
    Press(wizard, kNext);
    user.Select(*wizard.Get<ui::ListBox>("lstInstrumentNames"), "Dmm");
    Press(wizard, kNext);
    // Deleting needs no port, address, driver or name, so a single Next leads from the list to the
    // last page.
    ASSERT_EQ(Step(wizard), 16);
    Press(wizard, kFinish);
    Poll();
    EXPECT_FALSE(Drawn("VInstr->Dmm"));
    EXPECT_TRUE(Drawn("VInstr->Scope"));
    Save();
    const std::string ivi = machine.ReadFile(kIviIni);
    // An empty text means that the header itself is gone from the file, not merely that the
    // section has no keys.
    EXPECT_EQ(Section(ivi, "VInstr->Dmm"), "");
    EXPECT_NE(Section(ivi, "VInstr->Scope"), "");
    // Its driver and hardware stay.
    EXPECT_NE(Section(ivi, "Hardware->DmmLan"), "");
}

// Cancel (or the close box) midway: nothing reaches the store or the files, and the
// panel has its edit lock again.
TEST_F(WizardRun, CancelMidwayChangesNothing) {
    // Taken before the first start and compared after both passes, so a change left by either one
    // shows.
    const std::string views = Views();
    // Both passes use the same panel window, so the second also shows that the wizard can be
    // started again after Cancel.
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        ui::Form& wizard = StartWizard();
        Press(wizard, kNext);
        Press(wizard, kNext);
        Press(wizard, kNext);
        Press(wizard, kNext);
        // Four presses of Next lead to the address page. Answers have been given by then, but
        // Finish has not been reached.
        ASSERT_EQ(Step(wizard), 5);
        if (closeBox)
            EXPECT_TRUE(user.Close(wizard));
        else
            Press(wizard, kCancel);
        EXPECT_FALSE(wizard.IsLoaded());
        Poll();
        EXPECT_TRUE(Prompts().empty());
        EXPECT_FALSE(window->Configurator()->GetIviConfig()->IsDirty());
        EXPECT_FALSE(window->Configurator()->GetVisaConfig()->IsDirty());
        // Compares the contents as well as the dirty flags, so a change made without setting a
        // flag would still be found.
        EXPECT_EQ(Views(), views);
        EXPECT_EQ(machine.ReadFile(kIviIni), iviBefore);
        EXPECT_EQ(machine.ReadFile(kVisaIni), visaBefore);
    }
}

}  // namespace
