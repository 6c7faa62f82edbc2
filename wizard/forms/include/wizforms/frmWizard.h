// The wizard's working window: one page per step, the step history, the navigation
// buttons and caption, the pages' controls and defaults, and the Finish that hands the
// collected change to the wizard's model.
//
// Every event handler runs inside a scope of the window's own model and catches what
// fails: the user sees the error's description in a message box, and nothing reaches the
// program that hosts the wizard.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "com/ComError.h"
#include "ui/Form.h"
#include "wizard/CSettings.h"
#include "wizard/CStack.h"

namespace ui {
class ListControl;
class ListView;
}  // namespace ui

namespace wizard {

class CConfigurator;

class frmWizard : public ui::Form {
  public:
    enum : int { Nav_Cancel = 1, Nav_Back = 2, Nav_Next = 3, Nav_Finish = 4 };
    enum : int {
        Operation_None = -1,
        Operation_Add = 0,
        Operation_Change = 1,
        Operation_Delete = 2
    };
    static constexpr int kSummaryStep = 16;
    // The caption's fixed first part.
    static constexpr const char* kCaption = "Tolvaner Configuration Wizard";
    // The address offered for a new instrument on TCP/IP.
    static constexpr const char* kDefaultIPAddress = "192.168.0.2";

    explicit frmWizard(std::shared_ptr<CConfigurator> model);
    ~frmWizard() override;

    const std::shared_ptr<CConfigurator>& Model() const { return model_; }
    // The failure that ended the last load, if it failed.
    const std::optional<com::ComError>& LoadError() const { return loadError_; }

    int CurrentStep() const;
    int Operation() const { return operation_; }
    const std::string& OldInstrumentName() const { return oldInstrumentName_; }
    const CSettingsPtr& ChangeSettings() const { return changeSettings_; }

    // Bus codes of a text: 1 GPIB, 0 serial, 2 Ethernet, -1 none.
    static std::int32_t BusTypeOf(const std::string& text);
    // Part n (from 1) of the text split at the delimiter into at most most parts,
    // trimmed; "" when there is none.
    static std::string SplitPart(const std::string& text, int n, const std::string& delimiter,
                                 int most);
    static std::string NormalizeName(const std::string& text);

  protected:
    void CreateControls() override;

  private:
    // Runs an event's work in the model's scope; a failure is shown, never raised.
    void Guarded(const std::function<void()>& work);

    void Form_Load();
    void Form_Unload();
    void ShowStep(int mode);
    int NextStep();
    void UpdateNavButtons();
    void UpdateCaption();
    void Navigate(int index);

    void InitControls();
    void SetupListView(ui::ListView& list);
    void LoadInstrumentIntoControls(const std::string& name);
    bool SelectPort(const std::string& portName);
    bool SelectDriverModel(const std::string& driverName);
    std::int32_t BusType() const;
    static bool IsListSelected(const ui::ListControl& list);
    std::string DefaultInstrumentName();
    bool IsValidInstrumentName(const std::string& name);
    void ShowSettings(ui::ListView& list,
                      const std::function<std::string(const std::string&)>& value,
                      const std::string& names);
    void ShowInstrumentConfiguration();
    float MeasureText(const std::string& text, const ui::Font* font);
    // The value the pages hold for a setting of the change bag; nullopt when the chosen
    // bus does not use it.
    std::optional<std::string> PageValue(const std::string& name) const;
    std::string PortEntry() const;

    CSettingsPtr BuildChangeSettings();
    bool ApplyConfiguration();
    void chkUseConfigWizard_Click();

    com::ComError DisplayError() const;

    std::shared_ptr<CConfigurator> model_;
    std::optional<com::ComError> loadError_;
    CStack stepHistory_;
    int operation_ = Operation_None;
    std::string oldInstrumentName_;
    CSettingsPtr changeSettings_;
    bool onSummaryStep_ = false;
    bool loading_ = false;
};

}  // namespace wizard
