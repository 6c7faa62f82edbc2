/*
 * Decides from the command line whether the program opens its main window, and supplies helpers
 * for true/false settings, window placement and help file paths. The switch tests share the text
 * stored by SetCommandLine, so it must be set before Main runs; Main returns without a window when
 * an embedding or server registration switch is present. The help path is built with the suffix
 * helpers at the end.
 */
#include "panel/moduleInstCnfg.h"

#include <cmath>
#include <memory>
#include <optional>

#include "com/ComError.h"
#include "panel/frmConfig.h"
#include "store/RegistryHelpers.h"
#include "store/cRegistry.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "win/Paths.h"
#include "win/Settings.h"
#include "win/Text.h"

namespace panel {

namespace {

std::string& CommandLineText() {
    static std::string text;
    return text;
}

// The word must be given in upper case, since the line is upper-cased before the search. The first
// occurrence decides, and the character just before it must be a dash or slash: in "-UNREGSERVER"
// the search for REGSERVER finds "N" there and answers false. A word at position 0 has no prefix
// and does not count.
bool HasSwitch(const std::string& word) {
    const std::string line = win::UpperAscii(CommandLine());
    const auto at = line.find(word);
    if (at == std::string::npos || at == 0)
        return false;
    return IsSwitchPrefix(line.substr(at - 1, 1));
}

// To whole twips, halves to even.
float Round(float twips) {
    return std::nearbyint(twips);
}

}  // namespace

const std::string& CommandLine() {
    return CommandLineText();
}
void SetCommandLine(const std::string& text) {
    CommandLineText() = text;
}

void Main() {
    const bool embedding = HasEmbeddingSwitch();
    const bool regServer = HasRegServerSwitch();
    const bool unregServer = HasUnregServerSwitch();
    if (embedding || regServer || unregServer)
        return;
    auto window = std::make_shared<frmConfig>();
    window->Show();
}

bool HasEmbeddingSwitch() {
    return HasSwitch("EMBEDDING");
}
bool HasRegServerSwitch() {
    return HasSwitch("REGSERVER");
}
bool HasUnregServerSwitch() {
    return HasSwitch("UNREGSERVER");
}
bool HasHtmlHelpSwitch() {
    return HasSwitch("HTMLHELP");
}
bool HasWinHelpSwitch() {
    return HasSwitch("WINHELP");
}

bool IsSwitchPrefix(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return false;
    return text[first] == '-' || text[first] == '/';
}

bool ShowIntroScreen() {
    return win::SameText(win::GetSetting(kIntroApplication, kIntroSection, kIntroKey, kShowIntro),
                         kShowIntro);
}

bool GetSettingBool(const std::string& application, const std::string& section,
                    const std::string& key, bool defaultValue) {
    // Just the exact text "True" counts as true; a stored "1" or "true" reads as false even when
    // the default is true.
    return win::GetSetting(application, section, key, defaultValue ? "True" : "False") == "True";
}

void SaveSettingBool(const std::string& application, const std::string& section,
                     const std::string& key, bool value) {
    if (!win::SaveSetting(application, section, key, value ? "True" : "False")) {
        throw com::ComError::Runtime(5);
    }
}

void CenterForm(ui::Form& form, const ui::Form* owner) {
    ui::Screen& screen = ui::App().Screen();
    const float height = Round(owner ? owner->Height() : screen.Height());
    const float width = Round(owner ? owner->Width() : screen.Width());
    form.Left((width - form.Width()) / 2);
    form.Top((height - form.Height()) / 2);
    if (form.Left() < 0)
        form.Left(0);
    if (form.Top() < 0)
        form.Top(0);
    // The size is cut after the position is set: a form 14000 wide in a width of 12000 gets Left
    // -1000, is moved to 0 and then narrowed to 12000, so it fills the width.
    if (form.Height() > height)
        form.Height(height);
    if (form.Width() > width)
        form.Width(width);
}

// Sides 0 to 3 put the form above, below, left of or right of the reference, and it takes the
// reference's width or height along the shared edge. Another side moves nothing, but the reference
// still gets the focus.
void PlaceFormBeside(ui::Form& form, ui::Form& reference, int side) {
    switch (side) {
        case 0:
            form.Width(reference.Width());
            form.Left(reference.Left());
            form.Top(reference.Top() - form.Height());
            break;
        case 1:
            form.Width(reference.Width());
            form.Left(reference.Left());
            form.Top(reference.Top() + reference.Height());
            break;
        case 2:
            form.Height(reference.Height());
            form.Left(reference.Left() - form.Width());
            form.Top(reference.Top());
            break;
        case 3:
            form.Height(reference.Height());
            form.Left(reference.Left() + reference.Width());
            form.Top(reference.Top());
            break;
        default:
            break;
    }
    reference.SetFocus();
}

void PlaceFormBesideOnScreen(ui::Form& form, ui::Form& reference, int side) {
    ui::Screen& screen = ui::App().Screen();
    const bool vertical = side == 0 || side == 1;
    if (vertical || side == 2 || side == 3) {
        const float total =
            Round(vertical ? form.Height() + reference.Height() : form.Width() + reference.Width());
        const float size = vertical ? screen.Height() : screen.Width();
        // The same margin at both outer edges makes the two windows meet: on a screen 12000 high,
        // heights of 3000 and 5000 give a margin of 2000, so the upper one ends at 5000, where the
        // lower begins. When together they exceed the screen, the margin is 0 and they overlap.
        const float m = size > total ? Round((size - total) / 2) : 0;
        switch (side) {
            case 0:
                form.Top(m);
                reference.Top(screen.Height() - reference.Height() - m);
                break;
            case 1:
                reference.Top(m);
                form.Top(screen.Height() - form.Height() - m);
                break;
            case 2:
                form.Left(m);
                reference.Left(screen.Width() - reference.Width() - m);
                break;
            default:
                reference.Left(m);
                form.Left(screen.Width() - form.Width() - m);
                break;
        }
    }
    reference.SetFocus();
}

std::string GetHelpFilePath(const std::string& helpFileName) {
    std::string folder;
    std::optional<store::cRegistry> registry;
    try {
        registry.emplace("TVCfgLib");
    } catch (const com::ComError&) {
        // No registry accessor: the program's own folder serves.
    }
    if (registry) {
        // The first key whose value, named after the help file, holds a non-empty folder wins.
        for (const char* key :
             {"SOFTWARE\\Microsoft\\Windows\\HTML Help", "SOFTWARE\\Microsoft\\Windows\\Help"}) {
            try {
                registry->ClassKey(store::HKEY_LOCAL_MACHINE);
                registry->SectionKey(key);
                registry->ValueKey(helpFileName);
                folder = registry->Value().ToString();
            } catch (const com::ComError&) {
                // A value that cannot be read names no folder; the next place is tried.
                folder.clear();
            }
            if (!folder.empty())
                break;
        }
    }
    if (folder.empty())
        folder = win::WindowsPath(win::ProgramFolder());
    RemoveSuffix(folder, "\\");
    return folder + "\\" + helpFileName;
}

void RemoveSuffix(std::string& text, const std::string& suffix) {
    if (text.empty() || suffix.empty() || !EndsWith(text, suffix))
        return;
    text.resize(text.size() - suffix.size());
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    // The suffix must be shorter than the text, so a text equal to it does not count; testing the
    // sizes first also keeps the subtraction from wrapping around.
    return !suffix.empty() && suffix.size() < text.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace panel
