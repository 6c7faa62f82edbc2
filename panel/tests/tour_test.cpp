#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "WindowTesting.h"
#include "com/Activation.h"
#include "win/Loader.h"
#include "win/Paths.h"

namespace {

using window_testing::WindowMachine;

// The real program on the fixture's machine folder, with every view switched on, walks
// the views and leaves a picture of each in the build folder.
TEST(Tour, TheProgramShowsEveryViewAndCloses) {
    WindowMachine machine;
    WindowMachine::Setting("UserSettings", "True");
    WindowMachine::Setting("ViewAll", "True");
    // The wizard's server registered, as the demo machine has it.
    const auto wizardServer = win::LoadLibrary("TVCfgWiz.dll");
    ASSERT_NE(wizardServer, nullptr);
    const auto registerWizard =
        win::GetProc<com::DllRegisterServerProc>(wizardServer, "DllRegisterServer");
    ASSERT_TRUE(registerWizard && registerWizard() == com::S_OK);
    const std::filesystem::path shots = std::filesystem::path(PANEL_SHOT_DIR) / "panel-tour";
    std::filesystem::remove_all(shots);
    const std::filesystem::path out = machine.Root() / "tour.txt";
    const std::filesystem::path errors = machine.Root() / "tour-errors.txt";
    const std::string program = (win::ProgramFolder() / "TVCfgLib").string();
    const int status = std::system(("TVIO_PANEL_TOUR='" + shots.string() + "' '" + program +
                                    "' >'" + out.string() + "' 2>'" + errors.string() + "'")
                                       .c_str());
    const std::string printed = testing_support::ReadAll(out);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << printed << testing_support::ReadAll(errors);

    const std::vector<std::string> keys = {"VInstr",       "Driver", "LogicalName", "Hardware",
                                           "DefaultSetup", "Class",  "Visa"};
    std::istringstream lines(printed);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string key;
        int nodes = 0, rows = 0;
        ASSERT_TRUE(lines >> key >> nodes >> rows) << printed;
        EXPECT_EQ(key, keys[i]);
        // The root and at least one item, whose attributes are listed.
        EXPECT_GT(nodes, 1) << key;
        EXPECT_GT(rows, 0) << key;
        const auto shot = shots / ("panel-" + std::to_string(i + 1) + "-" + key + ".png");
        ASSERT_TRUE(std::filesystem::exists(shot)) << shot;
        EXPECT_GT(std::filesystem::file_size(shot), 1000u) << shot;
    }
    // An instrument right-clicked first: its popup, drawn open over the window.
    std::string word, popup;
    ASSERT_TRUE(lines >> word >> popup) << printed;
    EXPECT_EQ(word + " " + popup, "popup mnuInstrumentNode");
    const auto shot = shots / "panel-popup-VInstr.png";
    ASSERT_TRUE(std::filesystem::exists(shot)) << shot;
    EXPECT_GT(std::filesystem::file_size(shot), 1000u) << shot;
    // Then the two dialogs.
    std::string dialogs;
    int dialogFailures = -1;
    ASSERT_TRUE(lines >> dialogs >> dialogFailures) << printed;
    EXPECT_EQ(dialogs, "dialogs");
    EXPECT_EQ(dialogFailures, 0);
    for (const char* name : {"about.png", "options.png"}) {
        ASSERT_TRUE(std::filesystem::exists(shots / name)) << name;
        EXPECT_GT(std::filesystem::file_size(shots / name), 1000u) << name;
    }
    // Then the instructions, docked, floating and docked again, and Help, Contents: the
    // topic of the help context of the view shown, and the help file's start topic.
    std::string instructions, docked, floating, contents;
    ASSERT_TRUE(lines >> instructions >> docked >> floating >> contents) << printed;
    EXPECT_EQ(instructions, "instructions");
    EXPECT_EQ(docked, "tab_visa.htm");
    EXPECT_EQ(floating, docked);
    EXPECT_EQ(contents, "welcome.htm");
    for (const char* name :
         {"instructions-docked.png", "instructions-floating.png", "help-contents.png"}) {
        ASSERT_TRUE(std::filesystem::exists(shots / name)) << name;
        EXPECT_GT(std::filesystem::file_size(shots / name), 1000u) << name;
    }
    // Then the wizard's Add, one picture a step, cancelled on the summary.
    std::string wizard;
    int steps = 0, wizardFailures = -1;
    ASSERT_TRUE(lines >> wizard >> steps >> wizardFailures) << printed;
    EXPECT_EQ(wizard, "wizard");
    EXPECT_EQ(steps, 8);
    EXPECT_EQ(wizardFailures, 0);
    int n = 0;
    for (const char* step : {"0", "1", "3", "4", "5", "10", "15", "16"}) {
        const auto picture = shots / ("wizard-" + std::to_string(++n) + "-step" + step + ".png");
        ASSERT_TRUE(std::filesystem::exists(picture)) << picture;
        EXPECT_GT(std::filesystem::file_size(picture), 1000u) << picture;
    }
    // Closed by the close box: the settings of the last view were written.
    EXPECT_EQ(WindowMachine::Setting("SelectedView"), "Visa");
}

}  // namespace
