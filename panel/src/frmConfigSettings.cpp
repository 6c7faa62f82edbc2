// The main window's per-user settings: which views have tabs, the instructions choice, the
// selected view and the window's size and state.
#include <cmath>
#include <limits>

#include "com/ComError.h"
#include "com/Variant.h"
#include "panel/frmConfig.h"
#include "panel/moduleInstCnfg.h"
#include "store/IviConfig.h"
#include "store/moduleInstCnfg.h"
#include "ui/Application.h"
#include "ui/TabStrip.h"
#include "win/Settings.h"

namespace panel {

namespace {

// Store text 10 also heads the window's caption in UpdateCaption. Changing that text moves the
// settings to another name, and those saved under the old one are no longer found.
std::string Application() {
    return store::StoreText(10);
}

// A refused write raises error 5, so SaveUserSettings stops there with the earlier settings
// already stored.
void SaveText(const std::string& application, const std::string& key, const std::string& value) {
    if (!win::SaveSetting(application, kSettingsSection, key, value))
        throw com::ComError::Runtime(5);
}

void SaveNumber(const std::string& application, const std::string& key, double value) {
    SaveText(application, key, com::Variant(value).ToString());
}

// A stored number within [low, high]; text that is no number raises 13, a number out of
// range 380.
double ReadNumber(const std::string& application, const std::string& key, double defaultValue,
                  double low, double high) {
    // The default is turned into text too, so a missing setting goes through the same parsing and
    // range check as a stored one.
    const std::string text =
        win::GetSetting(application, kSettingsSection, key, com::Variant(defaultValue).ToString());
    double value = 0;
    // NaN has to be caught here: both comparisons below are false for it, so it would pass as in
    // range.
    if (!com::ParseNumber(text, &value) || !std::isfinite(value))
        throw com::ComError::Runtime(13);
    // The check comes before the callers round. With a low bound of 1, a stored 0.9 raises 380
    // although it would round to 1.
    if (value < low || value > high)
        throw com::ComError::Runtime(380);
    return value;
}

constexpr double kLargestSize = std::numeric_limits<std::int32_t>::max();

}  // namespace

// Sets only the checks of the View menu and answers whether saved settings were found. The tabs
// follow those checks once ApplyViewTabs runs.
bool frmConfig::LoadViewSettings() {
    const bool saved = GetSettingBool(Application(), kSettingsSection, "UserSettings", false);
    if (saved) {
        ReadViewSettings(Application());
    } else {
        DefaultViewSettings();
    }
    return saved;
}

void frmConfig::DefaultViewSettings() {
    GetMenu("menuViewInstructions").Checked(true);
    // The VISA view is the first choice only when IVI is not installed and a VISA configuration
    // exists, because ApplyViewTabs gives VISA no tab without one.
    if (Ivi().IsIVIInstalled() || !visaConfig_) {
        GetMenu("menuViewBy", store::Kind_VInstr).Checked(true);
    } else {
        GetMenu("menuViewBy", store::Kind_Visa).Checked(true);
    }
}

// The setting keys are the menu items' tags, so BuildViewMenus must have set the tags before this
// runs.
void frmConfig::ReadViewSettings(const std::string& application) {
    const auto read = [&](ui::Menu& item, bool defaultValue) {
        item.Checked(GetSettingBool(application, kSettingsSection, item.Tag(), defaultValue));
    };
    read(GetMenu("menuViewInstructions"), true);
    read(GetMenu("menuViewAll"), false);
    for (std::int32_t kind = store::Kind_VInstr; kind <= store::Kind_Visa; ++kind)
        read(GetMenu("menuViewBy", kind), kind == store::Kind_VInstr);
}

void frmConfig::RestoreSelectedView() {
    const std::string defaultKey =
        store::GetViewItemKey(Ivi().IsIVIInstalled() ? store::Kind_VInstr : store::Kind_Visa);
    const std::string key =
        win::GetSetting(Application(), kSettingsSection, "SelectedView", defaultKey);
    // The key is the one AddViewTab gave the tab, so the tabs must be built first.
    Get<ui::TabStrip>("TabStrip1")->Tabs().Item(key).Selected(true);
}

void frmConfig::RestoreWindowPlacement() {
    const std::string application = Application();
    if (!GetSettingBool(application, kSettingsSection, "UserSettings", false))
        return;
    const ui::Screen& screen = ui::App().Screen();
    float width = static_cast<float>(
        std::nearbyint(ReadNumber(application, "Width", Width(), 1, kLargestSize)));
    // A size saved on a larger screen is cut to this one: a stored 20000 on a screen 15360 wide
    // becomes 15360.
    if (screen.Width() < width)
        width = std::nearbyint(screen.Width());
    Width(width);
    float height = static_cast<float>(
        std::nearbyint(ReadNumber(application, "Height", Height(), 1, kLargestSize)));
    if (screen.Height() < height)
        height = std::nearbyint(screen.Height());
    Height(height);
    // The state comes last, so that the width and height above are applied before the window is
    // maximized or minimized.
    WindowState(static_cast<int>(
        std::nearbyint(ReadNumber(application, "WindowState", ui::WindowState::Normal,
                                  ui::WindowState::Normal, ui::WindowState::Maximized))));
}

void frmConfig::SaveUserSettings() {
    const std::string application = Application();
    // LoadViewSettings and RestoreWindowPlacement ignore the other saved values unless this flag
    // is set.
    SaveSettingBool(application, kSettingsSection, "UserSettings", true);
    // With no tab selected, the view saved earlier stays in place.
    if (const ui::Tab* tab = Get<ui::TabStrip>("TabStrip1")->SelectedItem()) {
        SaveText(application, "SelectedView", store::GetViewItemKey(tab->Tag().ToInt32()));
    }
    // Must be written before the reset below, after which the state would read as Normal.
    SaveNumber(application, "WindowState", WindowState());
    // The size written is the normal one, which the next start restores before the state.
    if (WindowState() != ui::WindowState::Normal)
        WindowState(ui::WindowState::Normal);
    SaveNumber(application, "Width", Width());
    SaveNumber(application, "Height", Height());
    SaveNumber(application, "Top", Top());
    SaveNumber(application, "Left", Left());
    SaveViewSettings(application);
}

// Mirrors ReadViewSettings: both must cover the same items under the same tags, or a choice is
// lost between runs.
void frmConfig::SaveViewSettings(const std::string& application) {
    const auto save = [&](const ui::Menu& item) {
        SaveSettingBool(application, kSettingsSection, item.Tag(), item.Checked());
    };
    save(GetMenu("menuViewInstructions"));
    save(GetMenu("menuViewAll"));
    for (std::int32_t kind = store::Kind_VInstr; kind <= store::Kind_Visa; ++kind)
        save(GetMenu("menuViewBy", kind));
}

}  // namespace panel
