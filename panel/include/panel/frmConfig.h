// The panel's main window: tabs of the configuration views above a tree and an attribute
// list, the View and Passports menus, a status bar, the close prompt, the user's settings,
// saving, the edit lock and the start of the wizard.
//
// The window makes one configurator when it loads and keeps it for its life; it takes the
// IVI and VISA stores from it and has the IVI view draw them into the tree and the list.
// Loading and laying out skip a failing step and go on with the next one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "com/Variant.h"
#include "store/CConfigTree.h"
#include "store/Key.h"
#include "ui/Form.h"

namespace store {
class CTolvanerConfigurator;
class IviConfig;
class Passports;
class VisaConfig;
}  // namespace store

namespace ui {
class ListItem;
class Node;
class ToolbarButton;
}  // namespace ui

namespace panel {

class CHelp;
class IviConfigView;
class clsHistory;
class formHelp;
class frmKeyEdit;
class frmSelectDriver;

// The wizard component the window starts.
inline constexpr const char* kWizardProgId = "TolvanerConfigWiz.CWizard";
// Per-user settings of the window: application string 10, this section.
inline constexpr const char* kSettingsSection = "Startup";

class frmConfig : public ui::Form {
  public:
    frmConfig();
    ~frmConfig() override;

    // The node selected in the tree, or null.
    ui::Node* SelectedTreeNode() const;
    // The help context, 1 while it is not above 0.
    std::int32_t CurrentHelpContext() const;
    // The view kind of the selected tab; 0 when none is selected or it cannot be read.
    std::int32_t CurrentDisplayMode() const;

    // The shell.
    // Scales the "Logo" image to the status bar's height into the bar's "Logo" panel.
    void ShowStatusLogo();
    // Help contexts of the menus, the View-by items 1 to 7 and one Passports item per
    // passport of the list.
    void BuildViewMenus();
    // One tab per checked view (every view while "All" is checked; the VISA view only with
    // a VISA store), then the tab of the view shown, else the first; no tab at all raises.
    void ApplyViewTabs();
    void AddViewTab(std::int32_t kind);
    void ShowFeedback(const std::string& text);
    // The title alone for the default IVI file, else with " - " and the file, or " - [.ini]"
    // when the store has no file.
    void UpdateCaption();
    // Draws the view of the selected tab anew and lists the selected node's attributes.
    void RefreshView();

    // The user's settings (application string 10, section "Startup").
    bool LoadViewSettings();
    void DefaultViewSettings();
    void ReadViewSettings(const std::string& application);
    void RestoreSelectedView();
    // Width, height and window state, each number range-checked: a bad one raises and
    // leaves the rest undone.
    void RestoreWindowPlacement();
    // Every setting; without a selected tab "SelectedView" is left as it was.
    void SaveUserSettings();
    void SaveViewSettings(const std::string& application);

    // Saving, the edit lock and the wizard.
    // Passports, then the IVI store (an empty name: its own file), then the VISA store;
    // true when the IVI file was written. A failed passport save shows the error, a failed
    // VISA save message 5004. Raises nothing.
    bool SaveConfiguration(const std::string& fileName);
    // Opens a transaction of the instruments view as the edit lock; false when the
    // configurator refuses.
    bool AcquireExclusiveAccess();
    // Rolls the configurator's transaction back; false when it refuses.
    bool ReleaseExclusiveAccess();
    void EnterWizardMode();
    void LeaveWizardMode();
    bool StartWizard();
    // Rolls back what the wizard left open and takes the edit lock again (without it the
    // window is read-only), then answers whether the wizard changed the configuration.
    bool FinishWizard();

    // What the window holds.
    const std::shared_ptr<store::CTolvanerConfigurator>& Configurator() const {
        return configurator_;
    }
    const std::shared_ptr<store::IviConfig>& IviStore() const { return iviConfig_; }
    const std::shared_ptr<store::VisaConfig>& VisaStore() const { return visaConfig_; }
    const std::shared_ptr<store::Passports>& PassportList() const { return passports_; }
    const std::shared_ptr<IviConfigView>& ConfigView() const { return view_; }
    const store::CConfigTree::Ptr& EditLockView() const { return editLockView_; }
    bool IsLoading() const { return loading_; }
    bool IsWizardMode() const { return wizardMode_; }
    bool InstructionsShown() const { return instructionsShown_; }
    // The Instructions item is checked and enabled.
    bool ViewInstructions() const;
    // Opens the instructions (the docked pane with the embedded help viewer) or closes them.
    void OpenInstructions();
    void CloseInstructions();

    // Online help and the instructions (frmConfigHelp.cpp).
    // Chooses the help file (".chm" or ".hlp") and sets up the help object; on failure
    // message 5002 and the help items disabled.
    void InitializeHelpSystem();
    void ShowInstructionViewer();
    void HideInstructionViewer();
    void ShowHelpWindowTopic();
    void CloseHelpWindow();
    void StartContextLookup();
    // The window's outer width less its inner width.
    float GetBorderWidth() const;
    void FloatInstructions();
    void DockInstructions();
    void UpdateHistoryButtons();
    // The program's help file name ("TVCfgLib.chm"); empty when help is off.
    const std::string& HelpFile() const { return helpFile_; }
    const std::shared_ptr<CHelp>& HelpObject() const { return help_; }
    const std::shared_ptr<clsHistory>& History() const { return history_; }
    void History(std::shared_ptr<clsHistory> history) { history_ = std::move(history); }
    const std::shared_ptr<formHelp>& FloatingInstructions() const { return formHelp_; }
    bool EmbeddedViewer() const { return embeddedViewer_; }
    bool InstructionsDocked() const { return instructionsDocked_; }
    std::int32_t InstructionsContextShown() const { return instructionsContextShown_; }

    // The File commands, Options and About.
    // Writes the wizard's introduction setting from the Configuration Wizard item's check.
    void SaveWizardIntroSetting();
    // Opens or closes the instructions by the Instructions item's check.
    void ApplyInstructionsMenu();

    // The attribute list and its editor.
    // The attribute editor, made on first use and kept for the window's life.
    frmKeyEdit& KeyEditor();
    // The hidden window whose list the choice menus fill; loaded when it is not.
    frmSelectDriver& SelectDriverForm();
    // Replaces the elements above the lowest of the menu array by one per item of that
    // type word (full item names as captions, in the store's order).
    void FillChoicesMenu(const std::string& menuArray, const std::string& typeWord);
    // Makes the row (none: no row) the attribute list's selected row.
    void SelectAttributeItem(ui::ListItem* row);
    // Edits the attribute of the selected item with the choices it calls for, then carries
    // the edit on to the stores. visaResourceAdded: a hardware item's ResourceDesc was
    // confirmed (and its resource offered to the VISA store), so the whole view is to be
    // redrawn. True when the editor was confirmed and the key is changed. Raises nothing.
    bool EditAttribute(const store::KeyPtr& key, bool& visaResourceAdded);

    // The tree's context menus and the item commands behind them.
    // Opens the popup for the node (while the edit lock is held), its items set afresh.
    void ShowTreeContextMenu(ui::Node& node);
    // The instrument popup for the selected instrument of the instruments view.
    void PrepareInstrumentNodeMenu();
    // Fills mnuSubComponentChoices with the items of that type word.
    void FillComponentChoices(const std::string& typeWord);
    // Whether a child of the node (placeholders included) has that type word.
    static bool NodeHasComponent(const ui::Node& node, const std::string& typeWord);
    // Renames the item (empty: the selected node's) through the attribute editor; true
    // when the editor was confirmed and the store took the name. A failure shows 5005.
    bool DoRename(const std::string& itemName = "");
    // Attaches element index of the instrument popup's choice list of that kind word
    // ("Driver", "Hardware", "DefaultSetup") to the selected instrument.
    void AttachChosenComponent(std::int32_t index, const std::string& kindWord);
    void RemoveSelectedLogicalName();

  protected:
    void CreateControls() override;
    // The configurator the window loads with: a new one, which reads the files.
    virtual std::shared_ptr<store::CTolvanerConfigurator> NewConfigurator();

  private:
    void Form_Initialize();
    void Form_Load();
    void Form_Resize();
    void Form_QueryUnload(int& cancel, int unloadMode);
    void Form_Unload(int& cancel);

    void LayOutControls();
    void TakeTheEditLock();
    void BindTheView();
    void OpenOrHideInstructionsAtLoad();
    void StartTheWizardIfAsked();
    void StopContextLookup();
    void CloseRequest(int& cancel);
    void Teardown();
    void DisableSaving();

    void TabStrip1_Click();
    void TabStrip1_GotFocus();
    void menuViewBy_Click(ui::Menu& item);
    void menuPassportList_Click(ui::Menu& item);
    void timerShowWizard_Timer();
    void tvTree_Expand(ui::Node& node);
    void tvTree_Collapse(ui::Node& node);

    // The File menu's dialog and commands, Options and About.
    void CreateFileControls();
    void menuFileNew_Click();
    void menuFileOpen_Click();
    void menuFileSave_Click();
    void menuFileSaveAs_Click();
    void menuViewOptions_Click();
    void menuHelpAbout_Click();
    // Before changes are dropped: asks whether to save them; false when the user cancelled
    // or the save failed (the changes are then still there).
    bool SaveChangesFirst(std::int32_t helpContext);

    // The attribute list's events, its popup and the popup's commands.
    void CreateAttributeControls();

    // Online help.
    void CreateHelpControls();
    void LoadEmbeddedViewer();
    void ShowOnlineHelp(std::int32_t (CHelp::*show)());
    void timerContextLookup_Timer();
    void toolInstructions_ButtonClick(ui::ToolbarButton& button);
    void HelpXtender1_OnNavComplete();
    void UnloadFloatingInstructions();
    void DropHelpObject();
    // Centred on the screen, or beside the floating instructions when they are shown.
    void PlaceTheWindowAtLoad();
    void lvAttributes_DblClick();
    void lvAttributes_GotFocus();
    void lvAttributes_ItemClick(ui::ListItem& item);
    void lvAttributes_MouseDown(int button, int shift, float x, float y);
    void lvAttributes_MouseMove(int button, int shift, float x, float y);
    void lvAttributes_MouseUp(int button, int shift, float x, float y);
    void AddAttributeWithEditor();
    void mnuRemoveKey_Click();
    void UnloadSelectDriverForm();

    // The tree's events, its popups and their commands.
    void CreateTreeControls();
    void tvTree_GotFocus();
    void tvTree_NodeClick(ui::Node& node);
    void tvTree_MouseMove(int button, int shift, float x, float y);
    void tvTree_MouseUp(int button, int shift, float x, float y);
    void RunTreeCommand(const std::function<void()>& command);
    // Removes the item, asking 5012 before a forced removal; true when it went.
    bool DeleteItem(const std::string& itemName);
    // Offers the new item for renaming; takes it back when the rename does not happen.
    void RenameNewItem(const std::string& itemName);
    void AddNewComponentToInstrument(const std::string& kindWord);
    void mnuRootsAdd_Click();
    void mnuSubComponentNew_Click();
    void mnuSubComponentChoices_Click(std::int32_t index);
    void mnuSubComponentDetach_Click();
    void mnuLogicalNameNodeNew_Click();
    void mnuLogicalNameNodeChoices_Click(std::int32_t index);
    void mnuLogicalNameNodeDetach_Click();
    void mnuLogicalNamesNodeNew_Click();
    void mnuLogicalNamesNodeChoices_Click(std::int32_t index);
    void mnuVISAAdd_Click();

    // The IVI view; raises 91 when there is none.
    IviConfigView& View() const;
    store::IviConfig& Ivi() const;
    // A message box with the panel's title and help file.
    int Message(const std::string& prompt, int buttons, std::int32_t helpContext) const;
    int Message(std::int32_t stringId, int buttons, std::int32_t helpContext) const;

    std::shared_ptr<store::IviConfig> iviConfig_;
    std::shared_ptr<store::VisaConfig> visaConfig_;
    std::shared_ptr<store::CTolvanerConfigurator> configurator_;
    std::shared_ptr<store::Passports> passports_;
    std::shared_ptr<IviConfigView> view_;
    store::CConfigTree::Ptr editLockView_;
    std::int32_t helpContext_ = 0;
    bool instructionsShown_ = true;
    bool instructionsDocked_ = true;
    bool loading_ = true;
    bool firstTabStripFocus_ = true;
    bool embeddedViewer_ = false;
    bool wizardMode_ = false;
    com::ObjectPtr wizard_;
    std::shared_ptr<frmKeyEdit> keyEditor_;
    std::shared_ptr<frmSelectDriver> selectDriver_;
    // The program's help file; empty until online help is set up.
    std::string helpFile_;
    std::shared_ptr<CHelp> help_;
    std::shared_ptr<clsHistory> history_;
    std::shared_ptr<formHelp> formHelp_;
    std::int32_t instructionsContextShown_ = 0;
};

}  // namespace panel
