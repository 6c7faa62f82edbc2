/*
 * Walks the wizard window as a user would and checks which step follows which, when Next is
 * enabled and what the introduction box stores. The tests open the window through the shared
 * fixture, act on its controls by name and read the outcome from the window, its buttons or the
 * stored settings. Rows of one table share a fixture object, so a row that opens the window also
 * unloads it before the next row starts. The address checks need the right page first, which is
 * why they move through the steps before filling in a box.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FormsTesting.h"
#include "ui/CheckBox.h"
#include "ui/Constants.h"
#include "ui/ListBox.h"
#include "ui/OptionButton.h"
#include "ui/TextBox.h"
#include "win/Settings.h"

namespace {

using wizard::frmWizard;

struct Steps : forms_testing::WizardFixture {};

// For each operation and bus: the steps Next visits with the buttons on each, then Back
// along the history to step 0.
TEST_F(Steps, NextFollowsTheStepGraphAndBackReturnsAlongTheHistory) {
    const struct {
        const char* name;
        int operation;
        int bus;                           // index in the bus list; -1 leaves the defaults
        std::vector<std::string> visited;  // "step:buttons"
    } rows[] = {
        {"add gpib",
         0,
         1,
         {"0:-N-", "1:BN-", "3:BN-", "4:BN-", "5:BN-", "10:BN-", "15:BN-", "16:B-F"}},
        {"add serial",
         0,
         0,
         {"0:-N-", "1:BN-", "3:BN-", "6:BN-", "7:BN-", "10:BN-", "15:BN-", "16:B-F"}},
        {"add ethernet", 0, 2, {"0:-N-", "1:BN-", "3:BN-", "8:BN-", "10:BN-", "15:BN-", "16:B-F"}},
        {"change gpib",
         1,
         -1,
         {"0:-N-", "1:BN-", "2:BN-", "3:BN-", "4:BN-", "5:BN-", "10:BN-", "15:BN-", "16:B-F"}},
        {"change to serial",
         1,
         0,
         {"0:-N-", "1:BN-", "2:BN-", "3:BN-", "6:BN-", "7:BN-", "10:BN-", "15:BN-", "16:B-F"}},
        {"delete", 2, -1, {"0:-N-", "1:BN-", "2:BN-", "16:B-F"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Open();
        std::vector<std::string> visited;
        std::vector<int> path;
        for (;;) {
            // Step and buttons are recorded on arrival, before the row's choice acts on the page;
            // "15:BN-" therefore shows Next enabled before a name is typed.
            const int step = window->CurrentStep();
            visited.push_back(std::to_string(step) + ":" + Buttons());
            path.push_back(step);
            if (step == 1)
                user.Click(Control<ui::OptionButton>("optOperation", r.operation));
            // The bus chosen here decides the branch: entry 0 leads to steps 6 and 7, entry 1 to 4
            // and 5, entry 2 to 8. With -1 the change row keeps the bus already selected, which
            // leads through 4 and 5.
            if (step == 3 && r.bus >= 0)
                user.Select(Control<ui::ListBox>("lstCommunicationPort"), r.bus);
            if (step == 15 && r.operation == 0)
                user.Type(Control<ui::TextBox>("txtInstrumentName"), " " + std::string(r.name));
            // Asked only after the choices, since they can affect the page. The walk ends where
            // Next is disabled, step 16 in the expected rows.
            if (!Nav(frmWizard::Nav_Next).Enabled())
                break;
            Next();
            // Keeps the loop from running forever if Next is enabled but does not move. A failure
            // leaves the whole test, not just this row.
            ASSERT_NE(window->CurrentStep(), step) << "Next stayed on " << step;
        }
        EXPECT_EQ(visited, r.visited);
        EXPECT_TRUE(Prompts().empty());
        // Back walks the same path in reverse; each step shows its title in the caption.
        for (auto at = path.rbegin() + 1; at != path.rend(); ++at) {
            // The window already stands on the last recorded step, so the expected steps start one
            // before it: the delete path 0, 1, 2, 16 gives 2, 1, 0.
            Back();
            EXPECT_EQ(window->CurrentStep(), *at);
        }
        EXPECT_EQ(window->Caption(), "Tolvaner Configuration Wizard - Introduction");
        window->Unload();
    }
}

// Next stays disabled while a page lacks what its step needs.
TEST_F(Steps, NextWaitsForWhatEachPageNeeds) {
    Open();
    Next();
    // Step 1: no operation until one is chosen (the window chooses Add as it loads).
    EXPECT_EQ(window->Operation(), frmWizard::Operation_Add);
    // With Add chosen, step 2 is left out, so a single Next goes from 1 to 3.
    Next();
    ASSERT_EQ(window->CurrentStep(), 3);
    EXPECT_EQ(window->Caption(), "Tolvaner Configuration Wizard - Select Communication Bus Type");
    Next();
    Next();
    ASSERT_EQ(window->CurrentStep(), 5);
    auto& address = Control<ui::TextBox>("txtGPIBInstrumentAddress");
    // Both limits are tried from each side: 0 and 30 enable Next, -1 and 31 do not. A fraction, a
    // letter or an empty box also holds it back.
    const struct {
        const char* text;
        bool next;
    } addresses[] = {{"0", true},    {"30", true}, {"31", false}, {"-1", false},
                     {"1.5", false}, {"", false},  {"x", false},  {"16", true}};
    for (const auto& a : addresses) {
        address.Text(a.text);
        EXPECT_EQ(Nav(frmWizard::Nav_Next).Enabled(), a.next) << a.text;
    }
    // Going back from 5 through 4 to 3 reaches the bus list again, where entry 2 makes the
    // following Next lead to 8.
    Back();
    Back();
    user.Select(Control<ui::ListBox>("lstCommunicationPort"), 2);
    Next();
    ASSERT_EQ(window->CurrentStep(), 8);
    auto& ip = Control<ui::TextBox>("txtIPAddress");
    auto& socket = Control<ui::TextBox>("txtIPSocket");
    // Both boxes must be acceptable at once. The port runs from 0 to 65535; the address may be a
    // host name, but not empty, nor hold a blank or "::", which separates the fields of a VISA
    // resource name.
    const struct {
        const char* ip;
        const char* socket;
        bool next;
    } sockets[] = {
        {"10.0.0.5", "65535", true}, {"10.0.0.5", "0", true},      {"10.0.0.5", "65536", false},
        {"10.0.0.5", "-1", false},   {"10.0.0.5", "12.5", false},  {"10.0.0.5", "port", false},
        {"", "1394", false},         {"10.0 .0.5", "1394", false}, {"host::x", "1394", false},
        {"scope.lab", "1394", true},
    };
    for (const auto& s : sockets) {
        ip.Text(s.ip);
        socket.Text(s.socket);
        EXPECT_EQ(Nav(frmWizard::Nav_Next).Enabled(), s.next) << s.ip << " " << s.socket;
    }
}

}  // namespace

namespace {

// The introduction box shows the setting and writes it at once when clicked.
TEST_F(Steps, TheIntroductionBoxKeepsTheSetting) {
    for (const auto& [stored, checked] : std::vector<std::pair<std::string, bool>>{
             {"ShowIntro", true}, {"showintro", true}, {"", false}}) {
        // Stored before Open because the box takes its state from the setting while the window
        // loads.
        ASSERT_TRUE(win::SaveSetting("Wizards", "TolvanerConfigurationWizard", "IntroductionScreen",
                                     stored));
        Open();
        auto& box = Control<ui::CheckBox>("chkUseConfigWizard");
        EXPECT_EQ(box.Value() == ui::CheckValue::Checked, checked) << stored;
        // Loading wrote nothing.
        EXPECT_EQ(win::GetSetting("Wizards", "TolvanerConfigurationWizard", "IntroductionScreen"),
                  stored);
        // One click flips the box, so "showintro" starts checked and ends as "", while "" ends as
        // "ShowIntro". Reading before Unload shows that the click itself wrote the value.
        user.Click(box);
        EXPECT_EQ(win::GetSetting("Wizards", "TolvanerConfigurationWizard", "IntroductionScreen"),
                  checked ? "" : "ShowIntro");
        window->Unload();
    }
}

}  // namespace
