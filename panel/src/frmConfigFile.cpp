// The main window's File commands (New, Open, Save, Save As), the Options dialog and its
// choices, and the About box.
#include "com/ComError.h"
#include "panel/formAbout.h"
#include "panel/formOptions.h"
#include "panel/frmConfig.h"
#include "panel/moduleInstCnfg.h"
#include "store/IviConfig.h"
#include "store/RegistryHelpers.h"
#include "store/VisaConfig.h"
#include "ui/Application.h"
#include "ui/CommonDialog.h"
#include "ui/MessageBox.h"
#include "win/Settings.h"

namespace panel {

namespace {

constexpr const char* kDialog = "cdialIVIConfiguration";
constexpr const char* kOpenFilter = ".Ini Files (*.ini)|*.ini|All Files (*.*)|*.*";
constexpr const char* kSaveFilter = "Ini Files (*.ini)|*.ini";

// Gives the IVI store that file (none: the store is emptied) and shows it.
void ShowIviFile(frmConfig& window, const std::string& fileName) {
    try {
        if (!window.IviStore())
            throw com::ComError::Runtime(91);
        window.IviStore()->IniFile(fileName);
    } catch (const com::ComError&) {
        // An unreadable file (or none) leaves the store empty under that name.
    }
    try {
        window.UpdateCaption();
        window.RefreshView();
    } catch (const com::ComError&) {
        // The tree is redrawn by the next refresh.
    }
}

}  // namespace

void frmConfig::CreateFileControls() {
    Add<ui::CommonDialog>(kDialog);
    GetMenu("menuFileNew").OnClick.Connect([this](ui::Menu&) { menuFileNew_Click(); });
    GetMenu("menuFileOpen").OnClick.Connect([this](ui::Menu&) { menuFileOpen_Click(); });
    GetMenu("menuFileSave").OnClick.Connect([this](ui::Menu&) { menuFileSave_Click(); });
    GetMenu("menuFileSaveAs").OnClick.Connect([this](ui::Menu&) { menuFileSaveAs_Click(); });
    GetMenu("menuViewOptions").OnClick.Connect([this](ui::Menu&) { menuViewOptions_Click(); });
    GetMenu("menuHelpAbout").OnClick.Connect([this](ui::Menu&) { menuHelpAbout_Click(); });
}

bool frmConfig::SaveChangesFirst(std::int32_t helpContext) {
    // Passport changes are not lost here: the list stays as it is.
    const bool dirty =
        (iviConfig_ && iviConfig_->IsDirty()) || (visaConfig_ && visaConfig_->IsDirty());
    if (!dirty)
        return true;
    const int answer = Message(5001, ui::Buttons::YesNoCancel, helpContext);
    if (answer == ui::Answer::Cancel)
        return false;
    if (answer == ui::Answer::Yes && !SaveConfiguration("")) {
        // The changes the user asked to keep stay in the store.
        Message(5007, ui::Buttons::OKOnly, 1004);
        return false;
    }
    return true;
}

void frmConfig::menuFileNew_Click() {
    if (!SaveChangesFirst(1001))
        return;
    ShowIviFile(*this, "");
}

void frmConfig::menuFileOpen_Click() {
    std::string chosen;
    try {
        auto dialog = Get<ui::CommonDialog>(kDialog);
        dialog->FileName(Ivi().IniFile());
        dialog->Filter(kOpenFilter);
        dialog->InitDir("");
        dialog->CancelError(false);
        dialog->ShowOpen();
        chosen = dialog->FileName();
    } catch (const com::ComError&) {
        // Nothing was chosen.
        return;
    }
    // The same name letter for letter is not read again; a cancelled dialog keeps it.
    if (chosen.empty() || chosen == Ivi().IniFile())
        return;
    if (!SaveChangesFirst(1002))
        return;
    ShowIviFile(*this, chosen);
}

void frmConfig::menuFileSave_Click() {
    if (!SaveConfiguration(""))
        menuFileSaveAs_Click();
}

void frmConfig::menuFileSaveAs_Click() {
    std::string chosen;
    try {
        auto dialog = Get<ui::CommonDialog>(kDialog);
        dialog->Filter(kSaveFilter);
        dialog->FileName(Ivi().IniFile());
        const std::string root = store::GetVxiPnpPath();
        dialog->InitDir(root.empty() ? "" : root + store::GetOSFolderName() + "\\niivi");
        dialog->CancelError(true);
        dialog->ShowSave();
        chosen = dialog->FileName();
    } catch (const com::ComError&) {
        // Cancelled, or the dialog could not be prepared: nothing is saved or shown.
        return;
    }
    if (Ivi().IsDefaultINIFile(chosen) &&
        Message(5008, ui::Buttons::YesNo, 1004) != ui::Answer::Yes) {
        return;
    }
    if (SaveConfiguration(chosen))
        UpdateCaption();
    else
        Message(5007, ui::Buttons::OKOnly, 1004);
}

void frmConfig::menuViewOptions_Click() {
    auto options = std::make_shared<formOptions>(*this);
    options->Show(ui::ShowStyle::Modal, this);
    SaveWizardIntroSetting();
    ApplyInstructionsMenu();
    ApplyViewTabs();
}

void frmConfig::SaveWizardIntroSetting() {
    win::SaveSetting(kIntroApplication, kIntroSection, kIntroKey,
                     GetMenu("menuViewConfigWiz").Checked() ? kShowIntro : "");
}

void frmConfig::ApplyInstructionsMenu() {
    if (GetMenu("menuViewInstructions").Checked())
        OpenInstructions();
    else
        CloseInstructions();
}

// Modeless and owned by the window; a box already open is only brought to the front.
void frmConfig::menuHelpAbout_Click() {
    std::shared_ptr<ui::Control> about;
    if (ui::Form* open = ui::App().FindForm("formAbout"))
        about = open->shared_from_this();
    else
        about = std::make_shared<formAbout>();
    std::static_pointer_cast<ui::Form>(about)->Show(ui::ShowStyle::Modeless, this);
}

}  // namespace panel
