// The wizard's creatable class: Execute shows the splash, hands the caller's
// configurator to this wizard's own model, loads and shows the wizard window without
// blocking and returns; IsDone and IsConfigurationChanged answer the caller's polls.
// Called late-bound (named arguments "configurator" and "Parent").
#pragma once

#include <memory>

#include "com/Dispatch.h"
#include "com/Guid.h"

namespace wizard {

class CConfigurator;
class frmStarting;
class frmWizard;

inline const com::CLSID CLSID_CWizard = com::MakeGuid("{C4804FC2-E8C9-435A-9993-02E7581B80B0}");
inline const com::IID IID__CWizard = com::MakeGuid("{F897B3C8-886D-460D-B886-1FA9343E8CBC}");
inline const com::GUID LIBID_TolvanerConfigWiz =
    com::MakeGuid("{F1A34D39-7866-449F-8C93-7182EFD26A3E}");
inline constexpr const char* kWizardProgId = "TolvanerConfigWiz.CWizard";

class CWizard : public com::IDispatch {
  public:
    CWizard();
    // Closes a window still open and drops this wizard's model (and, with it, the
    // configurator it holds).
    ~CWizard() override;

    // Raises what failed, after the splash is hidden again.
    bool Execute(const com::ObjectPtr& configurator, const com::ObjectPtr& parent);
    bool IsDone() const;
    bool IsConfigurationChanged() const;

    const std::shared_ptr<CConfigurator>& Model() const { return model_; }
    const std::shared_ptr<frmWizard>& Window() const { return window_; }
    const std::shared_ptr<frmStarting>& Splash() const { return splash_; }

    com::Variant Invoke(const std::string& member, com::InvokeKind kind,
                        std::vector<com::Variant> positional,
                        std::vector<com::NamedArg> named) override;

    // Objects alive, for the server's DllCanUnloadNow.
    static int LiveObjects();

  private:
    std::shared_ptr<CConfigurator> model_;
    std::shared_ptr<frmStarting> splash_;
    std::shared_ptr<frmWizard> window_;
    bool executed_ = false;
    com::DispatchTable table_;
};

}  // namespace wizard
