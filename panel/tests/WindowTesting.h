// Helpers shared by the main window's tests: a machine folder with the window's fixture
// configuration, and a window shown on it with a scripted user.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "help/HelpEngines.h"
#include "panel/frmConfig.h"
#include "testing/TestMachine.h"
#include "testing/UiDriver.h"
#include "ui/Application.h"
#include "ui/Menu.h"
#include "ui/TabStrip.h"
#include "win/Registry.h"
#include "win/Settings.h"

namespace window_testing {

inline constexpr const char* kApplication = "Tolvaner Configuration Panel";
inline constexpr const char* kIviIni = "drives/c/VXIPNP/winNT/niivi/ivi.ini";
inline constexpr const char* kVisaIni = "drives/c/VXIPNP/winNT/nivisa/visaconf.ini";

inline std::string Fixture(const std::string& name) {
    return testing_support::ReadAll(std::string(PANEL_WINDOW_FIXTURES) + "/" + name);
}

// The VXIplug&play root C:\VXIPNP\ with the fixture's ivi.ini and (unless told otherwise)
// visaconf.ini, two passports, the help system installed (the panel's help file is found in
// the program's folder), and the wizard's introduction switched off.
class WindowMachine : public testing_support::TestMachine {
  public:
    explicit WindowMachine(bool visa = true, int passports = 2) {
        WriteFile("windows/win.ini", "[VXIPNP]\r\nVXIPNPPATH=C:\\VXIPNP\r\n");
        WriteFile(kIviIni, Fixture("ivi.ini"));
        if (visa)
            WriteFile(kVisaIni, Fixture("visaconf.ini"));
        std::string reg = "REGEDIT4\n\n";
        for (int i = 1; i <= passports; ++i) {
            reg +=
                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\National Instruments\\NI-VISA for Windows "
                "95/NT\\CurrentVersion\\IoLibraries\\Passport" +
                std::to_string(i) + "]\n\"LibraryDescription\"=\"Passport & " + std::to_string(i) +
                "\"\n\"LibraryPath\"=\"Passport" + std::to_string(i) +
                ".dll\"\n\"LibraryEnabled\"=dword:0000000" + std::to_string(i % 2) + "\n\n";
        }
        EXPECT_TRUE(win::ImportRegText(reg));
        EXPECT_TRUE(help::RegisterHelpSystem());
        Intro("");
    }
    static void Intro(const std::string& value) {
        EXPECT_TRUE(win::SaveSetting("Wizards", "TolvanerConfigurationWizard", "IntroductionScreen",
                                     value));
    }
    static void Setting(const std::string& key, const std::string& value) {
        EXPECT_TRUE(win::SaveSetting(kApplication, "Startup", key, value));
    }
    // The stored text, or "(absent)".
    static std::string Setting(const std::string& key) {
        return win::GetSetting(kApplication, "Startup", key, "(absent)");
    }
};

// The tab keys, in order.
inline std::vector<std::string> TabKeys(const panel::frmConfig& window) {
    std::vector<std::string> keys;
    for (const auto& tab : window.Get<ui::TabStrip>("TabStrip1")->Tabs())
        keys.push_back(tab->Key());
    return keys;
}

inline std::string SelectedTab(const panel::frmConfig& window) {
    const ui::Tab* tab = window.Get<ui::TabStrip>("TabStrip1")->SelectedItem();
    return tab ? tab->Key() : "(none)";
}

// Each test gets a scripted user (made first, so it resets the window layer) and a
// machine folder; Open shows the main window on it.
template <typename Machine = WindowMachine>
struct WindowFixture : ::testing::Test {
    testing_support::UiDriver user;
    Machine machine;
    std::shared_ptr<panel::frmConfig> window;

    void Open() {
        window = std::make_shared<panel::frmConfig>();
        window->Show();
    }
    ui::Menu& MenuItem(const std::string& name, int index = -1) {
        return window->GetMenu(name, index);
    }
    // The message boxes shown so far, by their text.
    std::vector<std::string> Prompts() const {
        std::vector<std::string> texts;
        for (const auto& box : user.MessageBoxes())
            texts.push_back(box.prompt);
        return texts;
    }
};

}  // namespace window_testing
