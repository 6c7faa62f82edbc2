// The main window's saving, its edit lock on the configurator, and the start of the
// wizard, which runs in this process and is driven late-bound from the wizard timer.
#include "com/Activation.h"
#include "com/ComError.h"
#include "com/Dispatch.h"
#include "panel/IviConfigView.h"
#include "panel/frmConfig.h"
#include "panel/moduleInstCnfg.h"
#include "store/CTolvanerConfigurator.h"
#include "store/IviConfig.h"
#include "store/Passports.h"
#include "store/VisaConfig.h"
#include "store/moduleInstCnfg.h"
#include "ui/Constants.h"
#include "ui/MessageBox.h"
#include "ui/Timer.h"
#include "ui/TreeView.h"

namespace panel {

namespace {

constexpr std::int32_t kWizardInterval = 250;

}  // namespace

bool frmConfig::SaveConfiguration(const std::string& fileName) {
    if (passports_) {
        try {
            passports_->Save();
        } catch (const com::ComError& e) {
            // The user learns that the passport changes were not kept; the files still go.
            Message(e.Description(), ui::Buttons::OKOnly, 1003);
        }
    }
    bool saved = false;
    try {
        Ivi().SaveIniFile(fileName);
        saved = true;
    } catch (const com::ComError&) {
        // Reported through the result.
    }
    if (!visaConfig_)
        return saved;
    try {
        visaConfig_->SaveIniFile();
    } catch (const com::ComError&) {
        Message(5004, ui::Buttons::OKOnly, 1003);
    }
    return saved;
}

bool frmConfig::AcquireExclusiveAccess() {
    try {
        if (!configurator_)
            throw com::ComError::Runtime(91);
        // The lock's view is never read, only held: it is not built.
        editLockView_ = configurator_->TakeEditLock(store::Configurator_VirtualInstrument);
        return true;
    } catch (const com::ComError&) {
        // Error 5: the configurator's token is out.
        return false;
    }
}

bool frmConfig::ReleaseExclusiveAccess() {
    try {
        if (!configurator_)
            throw com::ComError::Runtime(91);
        // The view a roll-back answers would be dropped at once: none is built.
        configurator_->ReturnEditLock();
        return true;
    } catch (const com::ComError&) {
        // No transaction to hand back, or a stale one.
        return false;
    }
}

void frmConfig::EnterWizardMode() {
    wizardMode_ = true;
    Enabled(false);
    MousePointer(ui::MousePointer::Hourglass);
    auto timer = Get<ui::Timer>("timerShowWizard");
    timer->Interval(kWizardInterval);
    timer->Enabled(true);
}

void frmConfig::LeaveWizardMode() {
    wizardMode_ = false;
    auto timer = Get<ui::Timer>("timerShowWizard");
    timer->Enabled(false);
    timer->Interval(0);
    MousePointer(ui::MousePointer::Default);
    Enabled(true);
    Get<ui::TreeView>("tvTree")->SetFocus();
}

bool frmConfig::StartWizard() {
    try {
        ReleaseExclusiveAccess();
        wizard_ = com::CreateObject(kWizardProgId);
        if (!wizard_)
            return false;
        com::Variant configurator{com::ObjectPtr(configurator_)};
        const com::Variant result =
            com::Invoke(wizard_, "Execute", com::InvokeKind::Method, {},
                        {{"Parent", com::Variant(com::ObjectPtr(shared_from_this()))},
                         {"configurator", com::Variant::Ref(configurator)}});
        const com::ObjectPtr returned = configurator.ToObject();
        auto held = std::dynamic_pointer_cast<store::CTolvanerConfigurator>(returned);
        if (returned && !held)
            throw com::ComError::Runtime(13);
        configurator_ = held;
        return result.ToBool();
    } catch (const com::ComError&) {
        // Not installed, not registered, or Execute refused: the wizard did not start.
        return false;
    }
}

bool frmConfig::FinishWizard() {
    bool changed = false;
    try {
        // A transaction the wizard left open would keep the lock from the window.
        ReleaseExclusiveAccess();
        if (!AcquireExclusiveAccess()) {
            editLockView_.reset();
            DisableSaving();
        }
        if (wizard_) {
            changed = com::Invoke(wizard_, "IsConfigurationChanged", com::InvokeKind::PropertyGet)
                          .ToBool();
            GetMenu("menuViewConfigWiz").Checked(ShowIntroScreen());
        }
    } catch (const com::ComError&) {
        // What was read so far is the answer.
    }
    wizard_.reset();
    return changed;
}

void frmConfig::timerShowWizard_Timer() {
    if (!wizardMode_)
        return;
    try {
        if (!wizard_) {
            if (StartWizard())
                return;
            LeaveWizardMode();
            FinishWizard();
            ui::MsgBox(store::StoreText(5015), ui::Buttons::OKOnly, store::StoreText(10));
            return;
        }
        if (!com::Invoke(wizard_, "IsDone", com::InvokeKind::PropertyGet).ToBool())
            return;
        LeaveWizardMode();
        if (FinishWizard())
            RefreshView();
    } catch (const com::ComError&) {
        // A failing tick ends quietly; the next one tries again.
    }
}

}  // namespace panel
