/*
 * Implements the wizard's creatable object on top of a model, a splash form and the wizard window.
 * Late-bound calls enter through Invoke and the dispatch table, which forwards them to Execute,
 * IsDone and IsConfigurationChanged. Execute passes the configurator to the model before it loads
 * the window, and both polls afterwards read the state of that same model.
 */
#include "wizforms/CWizard.h"

#include <atomic>

#include "com/ComError.h"
#include "store/CTolvanerConfigurator.h"
#include "ui/Application.h"
#include "ui/Constants.h"
#include "wizard/CConfigurator.h"
#include "wizard/modWizard.h"
#include "wizforms/frmStarting.h"
#include "wizforms/frmWizard.h"

namespace wizard {

namespace {

std::atomic<int> liveObjects{0};

}  // namespace

// The window is built from model_, so model_ must stay declared before window_ in the class. The
// table's handlers capture this and take their arguments in the order of the names listed,
// Configurator first.
CWizard::CWizard()
    : model_(std::make_shared<CConfigurator>()),
      splash_(std::make_shared<frmStarting>()),
      window_(std::make_shared<frmWizard>(model_)) {
    ++liveObjects;
    table_.Member("Execute", com::InvokeKind::Method, {{"Configurator", true}, {"Parent", true}},
                  [this](std::vector<com::Variant>& args) {
                      return com::Variant(Execute(args[0].ToObject(), args[1].ToObject()));
                  });
    table_.Member("IsDone", com::InvokeKind::PropertyGet, {},
                  [this](std::vector<com::Variant>&) { return com::Variant(IsDone()); });
    table_.Member(
        "IsConfigurationChanged", com::InvokeKind::PropertyGet, {},
        [this](std::vector<com::Variant>&) { return com::Variant(IsConfigurationChanged()); });
}

// The scope makes this wizard's model current while the forms unload. Errors are swallowed because
// an exception leaving a destructor would end the program.
CWizard::~CWizard() {
    --liveObjects;
    ModelScope scope(model_);
    try {
        if (window_->IsLoaded())
            window_->Unload();
        if (splash_->IsLoaded())
            splash_->Unload();
    } catch (const com::ComError&) {
        // Going away regardless.
    }
}

int CWizard::LiveObjects() {
    return liveObjects;
}

bool CWizard::Execute(const com::ObjectPtr& configurator, const com::ObjectPtr& parent) {
    ModelScope scope(model_);
    // Stays null for a missing parent and for one that is not a ui::Form; the window is then shown
    // without an owner.
    ui::Form* owner = dynamic_cast<ui::Form*>(parent.get());
    try {
        splash_->Load();
        CenterForm(*splash_, parent);
        splash_->Show(ui::ShowStyle::Modeless);
        ui::App().Touch();

        auto held = std::dynamic_pointer_cast<store::CTolvanerConfigurator>(configurator);
        // A null configurator is let through to the model; only an object of another class raises.
        if (configurator && !held)
            throw com::ComError::Runtime(13, kWizardProgId);
        model_->Configurator(held);

        window_->Load();
        // A failed load is recorded in the window, so it has to be asked for. The error is copied
        // first because failed refers into the window about to be unloaded.
        if (const auto& failed = window_->LoadError()) {
            const com::ComError error = *failed;
            window_->Unload();
            throw error;
        }
        CenterForm(*window_, parent);
        // Owned, not a child: the window stays usable while its owner is disabled.
        window_->Show(ui::ShowStyle::Modeless, owner && owner->IsLoaded() ? owner : nullptr);
        // Set only after the window is shown: if the first Execute fails, IsDone keeps answering
        // false.
        executed_ = true;
    } catch (const com::ComError&) {
        splash_->Hide();
        throw;
    }
    splash_->Hide();
    return true;
}

bool CWizard::IsDone() const {
    return executed_ && !model_->UIActive();
}

// A commit that was attempted counts, also one that failed part-way: the configurator
// may hold some of its operations, so the caller redraws from it.
bool CWizard::IsConfigurationChanged() const {
    return model_->State() == CConfigurator::State_Saved || model_->CommitAttempted();
}

com::Variant CWizard::Invoke(const std::string& member, com::InvokeKind kind,
                             std::vector<com::Variant> positional,
                             std::vector<com::NamedArg> named) {
    return table_.Invoke(member, kind, std::move(positional), std::move(named));
}

}  // namespace wizard
