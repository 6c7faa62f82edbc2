/*
 * Checks which command lines count as switches and what Main does with them. SetCommandLine keeps
 * the line as shared state that the switch functions and Main read, so it must be called before
 * them, and both tests clear it at the end. Letter case does not matter, but the character in
 * front of the word does.
 */
#include <gtest/gtest.h>

#include <string>

#include "panel/moduleInstCnfg.h"
#include "testing/TestMachine.h"
#include "testing/UiDriver.h"
#include "ui/Application.h"
#include "ui/Form.h"

namespace {

struct SwitchRow {
    const char* commandLine;
    bool embedding, regServer, unregServer, htmlHelp, winHelp;
};

TEST(Switches, CommandLineTable) {
    const SwitchRow rows[] = {
        {"/Embedding", true, false, false, false, false},
        {"-REGSERVER", false, true, false, false, false},
        // REGSERVER is first found after the N of UNREGSERVER: not a switch.
        {"/UnRegServer", false, false, true, false, false},
        {"EMBEDDING", false, false, false, false, false},             // at the very start
        {"EMBEDDING /EMBEDDING", false, false, false, false, false},  // only the first counts
        {"/EMBEDDINGX", true, false, false, false, false},            // no word boundary needed
        {"x embedding", false, false, false, false, false},           // a blank is no prefix
        {"-REGSERVER /UNREGSERVER", false, true, true, false, false},
        {"/htmlhelp -WinHelp", false, false, false, true, true},
        {"", false, false, false, false, false},
    };
    // In "-REGSERVER /UNREGSERVER" the first REGSERVER follows the dash, so both server switches
    // are found; in "/UnRegServer" alone it follows an N, so only one is.
    for (const SwitchRow& r : rows) {
        panel::SetCommandLine(r.commandLine);
        EXPECT_EQ(panel::HasEmbeddingSwitch(), r.embedding) << r.commandLine;
        EXPECT_EQ(panel::HasRegServerSwitch(), r.regServer) << r.commandLine;
        EXPECT_EQ(panel::HasUnregServerSwitch(), r.unregServer) << r.commandLine;
        EXPECT_EQ(panel::HasHtmlHelpSwitch(), r.htmlHelp) << r.commandLine;
        EXPECT_EQ(panel::HasWinHelpSwitch(), r.winHelp) << r.commandLine;
    }
    // Blanks before the prefix character are passed over, but blanks alone make no prefix.
    EXPECT_TRUE(panel::IsSwitchPrefix("  /x"));
    EXPECT_FALSE(panel::IsSwitchPrefix("   "));
    EXPECT_FALSE(panel::IsSwitchPrefix("N"));
    panel::SetCommandLine("");
}

TEST(Switches, MainOpensTheWindowOnlyWithoutAServerSwitch) {
    testing_support::TestMachine machine;
    // With a server switch Main must return without having loaded a form.
    for (const char* line : {"/Embedding", "-REGSERVER", "/UnRegServer"}) {
        testing_support::UiDriver user;
        panel::SetCommandLine(line);
        panel::Main();
        EXPECT_TRUE(ui::App().Forms().empty()) << line;
    }
    // A bare word is no switch, and /WINHELP is a switch that does not hold the window back.
    for (const char* line : {"", "EMBEDDING", "/WINHELP"}) {
        testing_support::UiDriver user;
        panel::SetCommandLine(line);
        panel::Main();
        ui::Form* window = ui::App().FindForm("frmConfig");
        ASSERT_NE(window, nullptr) << line;
        EXPECT_TRUE(window->Visible());
        // The machine has no VXIplug&play root: the caption names the file in the folder.
        EXPECT_EQ(window->Caption(), "Tolvaner Configuration Panel - ivi.ini");
    }
    panel::SetCommandLine("");
}

}  // namespace
