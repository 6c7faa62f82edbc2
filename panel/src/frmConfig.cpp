/*
 * Builds the main configuration window and carries it from creation through load and resizing to
 * closing. Creation sets the flags and reads the passport list; load then makes the configurator,
 * takes two configurations from it, binds a view of the IVI one to the tree and attribute list,
 * and restores settings. While loading_ is set, resizing is ignored. Closing first asks about
 * unsaved changes and stores the settings; the teardown then gives back the edit lock and drops
 * the shared objects. Handlers find controls by name, so names given at creation must match those
 * looked up later.
 */
#include "panel/frmConfig.h"

#include <cmath>
#include <functional>

#include "PassOver.h"
#include "com/ComError.h"
#include "panel/IviConfigView.h"
#include "panel/SplitPanel.h"
#include "panel/moduleInstCnfg.h"
#include "store/CTolvanerConfigurator.h"
#include "store/IviConfig.h"
#include "store/Passports.h"
#include "store/VisaConfig.h"
#include "store/moduleInstCnfg.h"
#include "ui/Application.h"
#include "ui/Frame.h"
#include "ui/ImageList.h"
#include "ui/ListView.h"
#include "ui/MessageBox.h"
#include "ui/StatusBar.h"
#include "ui/TabStrip.h"
#include "ui/Timer.h"
#include "ui/Toolbar.h"
#include "ui/TreeView.h"
#include "win/Resources.h"

namespace panel {

namespace {

// The tree's images, drawn for the window (resources/TVCfgLib/images), and the logo.
constexpr const char* kImageKeys[] = {"Close",        "Open",   "Driver",      "Hardware", "Visa",
                                      "DefaultSetup", "VInstr", "LogicalName", "Class",    "Logo"};

// The designed size of the window, in twips.
constexpr float kDesignWidth = 10800;
constexpr float kDesignHeight = 7800;
constexpr float kStatusBarHeight = 330;
constexpr float kInstructionsWidth = 3600;

}  // namespace

frmConfig::frmConfig() : Form("frmConfig") {
    OnInitialize.Connect([this] { Form_Initialize(); });
    OnLoad.Connect([this] { Form_Load(); });
    OnResize.Connect([this] { Form_Resize(); });
    OnQueryUnload.Connect([this](int& cancel, int mode) { Form_QueryUnload(cancel, mode); });
    OnUnload.Connect([this](int& cancel) { Form_Unload(cancel); });
}

frmConfig::~frmConfig() = default;

// Controls come first and connections last, because the connecting code, CreateAttributeControls
// included, fetches the controls by name and needs them to exist.
void frmConfig::CreateControls() {
    Caption(store::StoreText(10));
    StartUpPosition(ui::StartUpPosition::Manual);
    Move(0, 0, kDesignWidth, kDesignHeight);

    auto images = Add<ui::ImageList>("imgIviConfig");
    const win::ResourceSet& resources = win::Resources(store::kStoreResources);
    for (const char* key : kImageKeys) {
        // An image without a file is left out without an error, so its key is then missing from
        // the image list.
        if (auto file = resources.File(std::string("images/") + key + ".png")) {
            images->ListImages().Add(key, ui::Picture::FromBytes(std::string(*file)));
        }
    }

    auto status = Add<ui::StatusBar>("sbUserFeedback");
    status->Align(ui::Align::Bottom);
    status->Height(kStatusBarHeight);
    auto& logo = status->Panels().Add(std::nullopt, "Logo");
    logo.Bevel(0);
    logo.AutoSize(0);
    status->Panels().Add(std::nullopt, "Feedback").AutoSize(1);

    auto frame = Add<ui::Frame>("frameConfigurator");
    frame->BorderStyle(0);
    frame->Move(0, 0, 7200, 6600);
    auto tabs = frame->Add<ui::TabStrip>("TabStrip1");
    tabs->Move(0, 0, 7200, 6600);
    auto split = std::make_shared<SplitPanel>();
    frame->Adopt(split, "SplitPanel1");
    split->InitProperties();
    auto tree = split->Add<ui::TreeView>("tvTree");
    tree->HideSelection(false);
    tree->LabelEdit(ui::LabelEditStyle::Manual);
    split->Add<ui::ListView>("lvAttributes");

    auto instructions = Add<ui::Frame>("frameInstructions");
    instructions->BorderStyle(0);
    instructions->Visible(false);
    // Docked at the right edge: 10800 - 3600 = 7200, just where the configurator frame ends.
    instructions->Move(kDesignWidth - kInstructionsWidth, 0, kInstructionsWidth, 6600);
    auto toolbar = instructions->Add<ui::Toolbar>("toolInstructions");
    for (const char* key : {"Back", "Forward", "Home", "Float"})
        toolbar->Buttons().Add(std::nullopt, key, key);

    Add<ui::Timer>("timerContextLookup");
    Add<ui::Timer>("timerShowWizard");

    auto file = AddMenu("menuFile", "&File");
    file->Add("menuFileNew", "&New");
    file->Add("menuFileOpen", "&Open...");
    file->Add("menuFileSeperator1", "-");
    file->Add("menuFileSave", "&Save");
    file->Add("menuFileSaveAs", "Save &As...");
    file->Add("menuFileSeperator3", "-");
    file->Add("menuFileExit", "E&xit");
    auto view = AddMenu("menuView", "&View");
    view->Add("menuViewOptions", "&Options...");
    view->Add("menuViewConfigWiz", "Configuration &Wizard");
    view->Add("menuViewInstructions", "I&nstructions");
    view->Add("menuViewAll", "&All");
    view->Add("menuViewBy", "-", 0);
    view->Add("menuViewBy", "By &Instruments", 1);
    auto passports = AddMenu("menuPassports", "&Passports");
    passports->Add("menuPassportList", "Passport &List", 0);
    auto help = AddMenu("menuHelp", "&Help");
    help->Add("menuHelpShowWizard", "Show &Wizard...");
    help->Add("menuHelpSeperator1", "-");
    help->Add("menuHelpContents", "&Contents...");
    help->Add("menuHelpIndex", "&Index...");
    help->Add("menuHelpSearch", "&Search...");
    help->Add("menuHelpSeperator2", "-");
    help->Add("menuHelpAbout", "&About...");

    tabs->OnClick.Connect([this] { TabStrip1_Click(); });
    tabs->OnGotFocus.Connect([this] { TabStrip1_GotFocus(); });
    tree->OnExpand.Connect([this](ui::Node& node) { tvTree_Expand(node); });
    tree->OnCollapse.Connect([this](ui::Node& node) { tvTree_Collapse(node); });
    Get<ui::Timer>("timerShowWizard")->OnTimer.Connect([this] { timerShowWizard_Timer(); });
    // Elements loaded later take the handlers of the lowest element.
    for (std::int32_t index : {0, 1}) {
        // Index 0 is only the separator, but as the lowest element it passes its handlers on to
        // elements loaded later, so it has to be connected too.
        GetMenu("menuViewBy", index).OnClick.Connect([this](ui::Menu& item) {
            menuViewBy_Click(item);
        });
    }
    GetMenu("menuPassportList", 0).OnClick.Connect([this](ui::Menu& item) {
        menuPassportList_Click(item);
    });
    GetMenu("menuFileExit").OnClick.Connect([this](ui::Menu&) { Unload(); });
    GetMenu("menuHelpShowWizard").OnClick.Connect([this](ui::Menu&) { EnterWizardMode(); });
    CreateAttributeControls();
    CreateTreeControls();
    CreateFileControls();
    CreateHelpControls();
}

std::shared_ptr<store::CTolvanerConfigurator> frmConfig::NewConfigurator() {
    return std::make_shared<store::CTolvanerConfigurator>();
}

ui::Node* frmConfig::SelectedTreeNode() const {
    return Get<ui::TreeView>("tvTree")->SelectedItem();
}

// A context of 0 or below becomes 1, so callers get a positive number even right after
// Form_Initialize has set 0.
std::int32_t frmConfig::CurrentHelpContext() const {
    return helpContext_ > 0 ? helpContext_ : 1;
}

// A checked but disabled item counts as off.
bool frmConfig::ViewInstructions() const {
    const ui::Menu& item = GetMenu("menuViewInstructions");
    return item.Checked() && item.Enabled();
}

// The reference is good only until Teardown resets view_. Before BindTheView has succeeded, or
// after that reset, this raises error 91, which handlers such as lvAttributes_DblClick catch and
// report.
IviConfigView& frmConfig::View() const {
    if (!view_)
        throw com::ComError::Runtime(91);
    return *view_;
}

store::IviConfig& frmConfig::Ivi() const {
    if (!iviConfig_)
        throw com::ComError::Runtime(91);
    return *iviConfig_;
}

int frmConfig::Message(const std::string& prompt, int buttons, std::int32_t helpContext) const {
    return ui::MsgBox(prompt, buttons, store::StoreText(10), helpFile_, helpContext);
}

int frmConfig::Message(std::int32_t stringId, int buttons, std::int32_t helpContext) const {
    return Message(store::StoreText(stringId), buttons, helpContext);
}

// Creation: the flags of a new window and the passport list. A list that cannot be read
// keeps the window from coming up.
void frmConfig::Form_Initialize() {
    helpContext_ = 0;
    instructionsShown_ = true;
    instructionsDocked_ = true;
    // Keeps Form_Resize from laying out the controls until the last line of Form_Load clears it.
    loading_ = true;
    firstTabStripFocus_ = true;
    embeddedViewer_ = false;
    wizardMode_ = false;
    passports_ = std::make_shared<store::Passports>();
    passports_->Initialize();
}

// The order matters: the configurator must exist before its configurations are fetched, and the
// IVI configuration before the view is bound to it. Both of those steps test for null and raise,
// since the step before them may have left nothing.
void frmConfig::Form_Load() {
    PassOver([this] {
        Get<ui::Timer>("timerContextLookup")->Enabled(false);
        Get<ui::Timer>("timerShowWizard")->Enabled(false);
    });
    PassOver([this] { InitializeHelpSystem(); });
    PassOver([this] { ShowStatusLogo(); });
    PassOver([this] { BuildViewMenus(); });
    PassOver([this] { LoadEmbeddedViewer(); });
    PassOver([this] { LayOutControls(); });
    PassOver([this] { configurator_ = NewConfigurator(); });
    PassOver([this] { TakeTheEditLock(); });
    PassOver([this] {
        if (!configurator_)
            throw com::ComError::Runtime(91);
        visaConfig_ = configurator_->GetVisaConfig();
        iviConfig_ = configurator_->GetIviConfig();
    });
    PassOver([this] { BindTheView(); });
    PassOver([this] { LoadViewSettings(); });
    PassOver([this] { ApplyViewTabs(); });
    PassOver([this] { RestoreSelectedView(); });
    PassOver([this] {
        // Taken from the menu item before the instructions are opened or hidden and the window is
        // placed; Form_Resize later goes by this flag, not by the menu.
        instructionsShown_ = ViewInstructions();
        helpContext_ = 1;
    });
    PassOver([this] { SelectDriverForm(); });
    PassOver([this] { OpenOrHideInstructionsAtLoad(); });
    PassOver([this] { RestoreWindowPlacement(); });
    PassOver([this] { PlaceTheWindowAtLoad(); });
    PassOver([this] {
        auto list = Get<ui::ListView>("lvAttributes");
        // Headers count from 1, so this gives the first column 40 percent of the list's width.
        list->ColumnHeaders().Item(1).Width(list->Width() * 0.4f);
    });
    PassOver([this] { UpdateCaption(); });
    PassOver([this] { StartTheWizardIfAsked(); });
    // Hidden but not removed: its check mark still holds the startup choice that the options
    // dialog reads and sets.
    PassOver([this] { GetMenu("menuViewConfigWiz").Visible(false); });
    loading_ = false;
}

// The tab strip fills the configurator area; the split panel, with the tree left of the
// attribute list, fills the tab strip's client area.
void frmConfig::LayOutControls() {
    auto frame = Get<ui::Frame>("frameConfigurator");
    auto tabs = Get<ui::TabStrip>("TabStrip1");
    // The tab strip is sized first, because the split panel below is fitted to the client area
    // that results.
    tabs->Move(frame->Left(), frame->Top(), frame->Width(), frame->Height());
    auto split = Get<SplitPanel>("SplitPanel1");
    split->Move(tabs->ClientLeft(), tabs->ClientTop(), tabs->ClientWidth(), tabs->ClientHeight());
    split->ZOrder(0);
    split->Control1(Get<ui::TreeView>("tvTree"));
    split->Control2(Get<ui::ListView>("lvAttributes"));
    split->SplitPercent(40);
    // Three screen pixels expressed in twips; at 15 twips per pixel that is 45.
    split->SplitWidth(static_cast<int>(3 * ui::App().Screen().TwipsPerPixelX()));
    auto pane = Get<ui::Frame>("frameInstructions");
    Get<ui::Toolbar>("toolInstructions")->Move(0, 0, pane->Width());
    Get<ui::TreeView>("tvTree")->ImageList(Get<ui::ImageList>("imgIviConfig"));
}

// Without the lock the window still opens, but both save commands are disabled and the user is
// told.
void frmConfig::TakeTheEditLock() {
    if (AcquireExclusiveAccess())
        return;
    DisableSaving();
    Message(5013, ui::Buttons::OKOnly, 1005);
}

void frmConfig::DisableSaving() {
    GetMenu("menuFileSave").Enabled(false);
    GetMenu("menuFileSaveAs").Enabled(false);
}

// Needs iviConfig_ from the load step before it. The view is handed the window's own configuration
// object, then the two controls it shows it in.
void frmConfig::BindTheView() {
    if (!iviConfig_)
        throw com::ComError::Runtime(91);
    view_ = std::make_shared<IviConfigView>(iviConfig_);
    view_->DisplayView(Get<ui::TreeView>("tvTree"));
    view_->ValueView(Get<ui::ListView>("lvAttributes"));
}

void frmConfig::StartTheWizardIfAsked() {
    // The intro screen's answer sets the mode flag and the menu's check mark, and decides whether
    // the wizard starts now.
    wizardMode_ = ShowIntroScreen();
    GetMenu("menuViewConfigWiz").Checked(wizardMode_);
    if (wizardMode_)
        EnterWizardMode();
}

void frmConfig::Form_Resize() {
    if (loading_)
        return;
    const float innerWidth = ScaleWidth();
    const float innerHeight = ScaleHeight();
    // Stays 0 if the status bar cannot be read; the panes then take the full inner height.
    float statusHeight = 0;
    PassOver([&] { statusHeight = Get<ui::StatusBar>("sbUserFeedback")->Height(); });
    // Docked instructions keep their width at the right edge and the configurator gets the rest.
    // When hidden or undocked, they leave it the whole inner width.
    if (instructionsShown_ && instructionsDocked_) {
        PassOver([&] {
            auto pane = Get<ui::Frame>("frameInstructions");
            pane->Height(innerHeight - statusHeight);
            pane->Left(innerWidth - pane->Width());
        });
        PassOver([&] {
            auto pane = Get<ui::Frame>("frameInstructions");
            Get<ui::Toolbar>("toolInstructions")->Width(pane->Width());
        });
        PassOver([&] {
            auto pane = Get<ui::Frame>("frameInstructions");
            const float toolbar = Get<ui::Toolbar>("toolInstructions")->Height();
            // Fills the pane below the toolbar: with a pane 6600 high and a toolbar of 400, it
            // starts at 400 and is 6200 high.
            Get<ui::Control>("HelpXtender1")
                ->Move(0, toolbar, pane->Width(), pane->Height() - toolbar);
        });
        PassOver([&] {
            auto pane = Get<ui::Frame>("frameInstructions");
            auto frame = Get<ui::Frame>("frameConfigurator");
            frame->Height(pane->Height());
            // Also takes off the width of the window's borders, which leaves a gap before the
            // pane. With an outer width of 10800, an inner width of 10680 and a pane of 3600, the
            // frame gets 6960 while the pane starts at 7080, 120 further on.
            frame->Width(innerWidth - (Width() - innerWidth) - pane->Width());
        });
    } else {
        PassOver([&] {
            auto frame = Get<ui::Frame>("frameConfigurator");
            frame->Height(innerHeight - statusHeight);
            frame->Width(innerWidth);
        });
    }
    PassOver([this] {
        auto frame = Get<ui::Frame>("frameConfigurator");
        auto tabs = Get<ui::TabStrip>("TabStrip1");
        // Runs in both cases once the frame has its new size. The tab strip follows the frame,
        // then the split panel follows the tab strip's client area, so the sizes must be set in
        // this order.
        tabs->Height(frame->Height());
        tabs->Width(frame->Width());
        auto split = Get<SplitPanel>("SplitPanel1");
        split->Height(tabs->ClientHeight());
        split->Width(tabs->ClientWidth());
    });
}

void frmConfig::Form_QueryUnload(int& cancel, int /*unloadMode*/) {
    try {
        // CloseRequest sets cancel just before it returns early, so an error thrown out of it
        // leaves cancel as it came in.
        CloseRequest(cancel);
    } catch (const com::ComError& e) {
        // Reported; the window closes all the same.
        Message(e.Description(), ui::Buttons::OKOnly, 1);
    }
}

// Asks before changes are lost. Cancel, and a Yes whose IVI save failed, keep the window
// exactly as it was.
void frmConfig::CloseRequest(int& cancel) {
    // One changed store is enough to ask. Each pointer is tested first because a load step that
    // failed leaves it null.
    const bool dirty = (iviConfig_ && iviConfig_->IsDirty()) ||
                       (visaConfig_ && visaConfig_->IsDirty()) ||
                       (passports_ && passports_->IsDirty());
    if (dirty) {
        const int answer = Message(5001, ui::Buttons::YesNoCancel, 1005);
        if (answer == ui::Answer::Cancel) {
            cancel = 1;
            return;
        }
        // No skips the save and goes on to close, dropping the changes; Yes goes on only if the
        // save succeeded.
        if (answer == ui::Answer::Yes && !SaveConfiguration("")) {
            Message(5007, ui::Buttons::OKOnly, 1004);
            cancel = 1;
            return;
        }
    }
    // Comes before the instructions item is unchecked below, so the settings are saved with the
    // menu as the user left it.
    SaveUserSettings();
    GetMenu("menuViewInstructions").Checked(false);
    instructionsShown_ = false;
    StopContextLookup();
    UnloadFloatingInstructions();
    UnloadSelectDriverForm();
}

// CloseRequest calls this only after its early returns, so a cancelled close leaves the timer as
// it was.
void frmConfig::StopContextLookup() {
    auto timer = Get<ui::Timer>("timerContextLookup");
    timer->Enabled(false);
    timer->Interval(0);
}

void frmConfig::Form_Unload(int& /*cancel*/) {
    try {
        // Teardown gives the lock back as its first step, so when a later step fails the handler
        // below releases it a second time; ReleaseExclusiveAccess has to tolerate that.
        Teardown();
    } catch (const com::ComError&) {
        // The rest of the teardown is passed over; the edit lock goes back all the same.
        ReleaseExclusiveAccess();
    }
}

void frmConfig::Teardown() {
    ReleaseExclusiveAccess();
    // Has to run while iviConfig_ is still held. If load produced no configuration, Ivi() raises
    // here and the resets below are not reached.
    Ivi().FixDriverDependencies();
    // Released from the user down to the source: the view before the configuration it was built
    // on, and the configurations before the configurator that supplied them.
    view_.reset();
    visaConfig_.reset();
    iviConfig_.reset();
    editLockView_.reset();
    configurator_.reset();
    auto split = Get<SplitPanel>("SplitPanel1");
    // The panel was given the tree and the list in LayOutControls; setting both to null makes it
    // let go of them.
    split->Control1(nullptr);
    split->Control2(nullptr);
    passports_.reset();
    DropHelpObject();
}

}  // namespace panel
