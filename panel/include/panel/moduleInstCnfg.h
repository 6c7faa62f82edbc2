// The start-up module of the panel program: the start-up routine, the command-line
// switch tests, the introduction setting, Boolean per-user settings, window placement and
// the help file's folder.
#pragma once

#include <string>

namespace ui {
class Form;
}

namespace panel {

// The argument text of the process, without the program's path. The program sets it
// once at start; tests set their own.
const std::string& CommandLine();
void SetCommandLine(const std::string& text);

// Unless the command line asks for COM service or registration, loads the main window
// and shows it.
void Main();

// Whether the word, upper-cased, occurs in the upper-cased command line right after "-"
// or "/" (only its first occurrence counts).
bool HasEmbeddingSwitch();
bool HasRegServerSwitch();
bool HasUnregServerSwitch();
bool HasHtmlHelpSwitch();
bool HasWinHelpSwitch();
// The text, trimmed, starts with "-" or "/".
bool IsSwitchPrefix(const std::string& text);

// The wizard's introduction setting asks for the wizard (absent counts as yes).
bool ShowIntroScreen();
inline constexpr const char* kIntroApplication = "Wizards";
inline constexpr const char* kIntroSection = "TolvanerConfigurationWizard";
inline constexpr const char* kIntroKey = "IntroductionScreen";
inline constexpr const char* kShowIntro = "ShowIntro";

// Per-user Boolean settings, stored as "True" and "False"; only "True" exactly reads true.
// Writing raises 5 when the setting cannot be stored.
bool GetSettingBool(const std::string& application, const std::string& section,
                    const std::string& key, bool defaultValue);
void SaveSettingBool(const std::string& application, const std::string& section,
                     const std::string& key, bool value);

// Centres the form on the screen, or on a rectangle of the owner's size at the screen's
// origin, keeping it on the screen's top-left and within that size.
void CenterForm(ui::Form& form, const ui::Form* owner);
// Puts the form against a side of the reference window (0 above, 1 below, 2 left, 3
// right), taking the reference's width or height; then the reference gets the focus.
void PlaceFormBeside(ui::Form& form, ui::Form& reference, int side);
// Puts the two side by side (form on that side of the reference) and centres the pair on
// the screen along that axis; then the reference gets the focus.
void PlaceFormBesideOnScreen(ui::Form& form, ui::Form& reference, int side);

// The full path of a help file: the folder named for it under the HTML Help or Help
// registry key, else the program's folder. Never fails.
std::string GetHelpFilePath(const std::string& helpFileName);
// Removes the suffix from the end of the text when EndsWith holds.
void RemoveSuffix(std::string& text, const std::string& suffix);
// The suffix is not empty, strictly shorter than the text, and ends it (case counts).
bool EndsWith(const std::string& text, const std::string& suffix);

}  // namespace panel
