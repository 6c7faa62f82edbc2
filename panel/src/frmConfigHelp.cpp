// The main window's online help: the help file and help object, the Help menu, the
// instructions (docked pane, floating window or the help engine's own window), docking and
// floating, and the timer that follows the help context.
#include <filesystem>

#include "InstructionsViewer.h"
#include "PassOver.h"
#include "com/ComError.h"
#include "help/HelpViewer.h"
#include "panel/CHelp.h"
#include "panel/clsHistory.h"
#include "panel/formHelp.h"
#include "panel/frmConfig.h"
#include "panel/moduleInstCnfg.h"
#include "store/moduleInstCnfg.h"
#include "ui/Constants.h"
#include "ui/Frame.h"
#include "ui/MessageBox.h"
#include "ui/Timer.h"
#include "ui/Toolbar.h"
#include "win/Paths.h"

namespace panel {

namespace {

// The help file bears the program's name.
constexpr const char* kHelpFileStem = "TVCfgLib";
constexpr std::int32_t kLookupInterval = 250;

// Runs the change with the window in the normal state, maximising it again after.
template <typename F>
void InNormalState(ui::Form& form, F&& change) {
    const bool maximized = form.WindowState() == ui::WindowState::Maximized;
    if (maximized)
        form.WindowState(ui::WindowState::Normal);
    change();
    if (maximized)
        form.WindowState(ui::WindowState::Maximized);
}

}  // namespace

void frmConfig::CreateHelpControls() {
    // The designed window holds the configurator area and the docked pane side by side,
    // with a frame's width between them, as opening the pane lays them out.
    Get<ui::Frame>("frameConfigurator")
        ->Width(Width() - 2 * GetBorderWidth() - Get<ui::Frame>("frameInstructions")->Width());
    auto toolbar = Get<ui::Toolbar>("toolInstructions");
    const struct {
        const char* key;
        const char* tip;
    } tips[] = {{"Back", "Go back one instruction"},
                {"Forward", "Go forward one instruction"},
                {"Home", "Go to first instruction"},
                {"Float", "Detach Instructions"}};
    for (const auto& t : tips)
        toolbar->Buttons().Item(t.key).ToolTipText(t.tip);
    instructions::SetButtonImages(*this, *toolbar, "ilInstructions");
    toolbar->OnButtonClick.Connect(
        [this](ui::ToolbarButton& button) { toolInstructions_ButtonClick(button); });
    GetMenu("menuHelpContents").OnClick.Connect([this](ui::Menu&) {
        ShowOnlineHelp(&CHelp::ShowContents);
    });
    GetMenu("menuHelpIndex").OnClick.Connect([this](ui::Menu&) {
        ShowOnlineHelp(&CHelp::ShowIndex);
    });
    GetMenu("menuHelpSearch").OnClick.Connect([this](ui::Menu&) {
        ShowOnlineHelp(&CHelp::ShowSearch);
    });
    Get<ui::Timer>("timerContextLookup")->OnTimer.Connect([this] { timerContextLookup_Timer(); });
}

void frmConfig::InitializeHelpSystem() {
    try {
        const bool htmlHelpSwitch = HasHtmlHelpSwitch();
        const bool winHelpSwitch = HasWinHelpSwitch();
        help_ = std::make_shared<CHelp>();
        const char* extension = winHelpSwitch                  ? ".hlp"
                                : htmlHelpSwitch               ? ".chm"
                                : help_->IsHTMLHelpInstalled() ? ".chm"
                                                               : ".hlp";
        helpFile_ = std::string(kHelpFileStem) + extension;
        // Opened only to prove that it is there.
        const std::string path = GetHelpFilePath(helpFile_);
        std::error_code error;
        if (!std::filesystem::is_regular_file(help::NativeHelpPath(path), error))
            throw com::ComError::Runtime(53);
        // The engines get the full path, so they find the file wherever the program was
        // started from.
        help_->InitHelpFile(static_cast<std::int32_t>(Id()), path, -1);
        helpContext_ = 1;
    } catch (const com::ComError&) {
        helpFile_.clear();
        for (const char* item :
             {"menuViewInstructions", "menuHelpContents", "menuHelpIndex", "menuHelpSearch"}) {
            GetMenu(item).Enabled(false);
        }
        instructionsShown_ = false;
        ui::MsgBox(store::StoreText(5002), ui::Buttons::OKOnly, store::StoreText(10));
    }
}

// With HTML Help the instructions get the embedded viewer in the docked pane and the
// floating window; without both there is no embedded viewer.
void frmConfig::LoadEmbeddedViewer() {
    embeddedViewer_ = help_ && help_->HelpType() == CHelp::HelpHtmlHelp;
    if (!embeddedViewer_)
        return;
    PassOver([this] {
        auto viewer =
            Get<ui::Frame>("frameInstructions")->AddByProgId(help::kViewerProgId, "HelpXtender1");
        viewer->Visible(true);
        viewer->Left(0);
        viewer->ZOrder(0);
        viewer->OnObjectEvent.Connect([this](const std::string& name) {
            if (name == "OnNavComplete")
                HelpXtender1_OnNavComplete();
        });
    });
    PassOver([this] {
        formHelp_ = std::make_shared<formHelp>(*this);
        formHelp_->Load();
    });
    if (!Find("HelpXtender1") || !formHelp_ || !formHelp_->IsLoaded())
        embeddedViewer_ = false;
}

// At load: the instructions open when their item is checked (without an embedded viewer in
// the help engine's window, the pane then hidden); otherwise the pane is hidden.
void frmConfig::OpenOrHideInstructionsAtLoad() {
    if (instructionsShown_) {
        OpenInstructions();
        if (!embeddedViewer_)
            HideInstructionViewer();
    } else {
        HideInstructionViewer();
    }
}

void frmConfig::OpenInstructions() {
    if (embeddedViewer_) {
        ShowInstructionViewer();
        if (instructionsShown_)
            return;
        // The viewer could not show the instructions: the help engine's window from now on.
        embeddedViewer_ = false;
    }
    ShowHelpWindowTopic();
}

void frmConfig::CloseInstructions() {
    if (embeddedViewer_) {
        HideInstructionViewer();
    } else {
        CloseHelpWindow();
    }
}

void frmConfig::ShowInstructionViewer() {
    if (!loading_ && instructionsShown_)
        return;
    try {
        if (instructionsDocked_) {
            instructionsShown_ = true;
            // Docking brings the Instructions item's check back, which closing took away.
            GetMenu("menuViewInstructions").Checked(true);
            auto pane = Get<ui::Frame>("frameInstructions");
            pane->Visible(true);
            InNormalState(*this, [&] {
                Width(Get<ui::Frame>("frameConfigurator")->Width() + 2 * GetBorderWidth() +
                      pane->Width());
            });
            StartContextLookup();
        } else {
            instructionsShown_ = formHelp_ && formHelp_->ShowInstructions();
        }
    } catch (const com::ComError&) {
        instructionsShown_ = false;
    }
}

void frmConfig::HideInstructionViewer() {
    GetMenu("menuViewInstructions").Checked(false);
    if (!loading_ && !instructionsShown_)
        return;
    instructionsShown_ = false;
    if (instructionsDocked_) {
        InNormalState(
            *this, [&] { Width(Get<ui::Frame>("frameConfigurator")->Width() + GetBorderWidth()); });
        Get<ui::Frame>("frameInstructions")->Visible(false);
    } else if (formHelp_) {
        formHelp_->HideInstructions();
    }
}

void frmConfig::ShowHelpWindowTopic() {
    const std::int32_t shown = help_ ? help_->ShowTopicByContextID(helpContext_) : 0;
    instructionsContextShown_ = helpContext_;
    if (shown == 0)
        PassOver([this] { SetFocus(); });
    StartContextLookup();
}

void frmConfig::CloseHelpWindow() {
    StopContextLookup();
    if (help_)
        help_->CloseAll();
}

void frmConfig::StartContextLookup() {
    auto timer = Get<ui::Timer>("timerContextLookup");
    timer->Interval(kLookupInterval);
    timer->Enabled(true);
}

float frmConfig::GetBorderWidth() const {
    return Width() - ScaleWidth();
}

void frmConfig::FloatInstructions() {
    if (WindowState() != ui::WindowState::Normal)
        return;
    CloseInstructions();
    instructionsDocked_ = false;
    OpenInstructions();
    if (formHelp_)
        PlaceFormBeside(*formHelp_, *this, 3);
}

void frmConfig::DockInstructions() {
    if (WindowState() != ui::WindowState::Normal)
        return;
    CloseInstructions();
    instructionsDocked_ = true;
    OpenInstructions();
}

void frmConfig::ShowOnlineHelp(std::int32_t (CHelp::*show)()) {
    const std::int32_t result = help_ ? ((*help_).*show)() : 0;
    if (result == 0)
        ui::MsgBox(store::StoreText(5011), ui::Buttons::OKOnly, store::StoreText(10));
}

// Follows the help context: a new context shows its topic in the docked viewer, or in the
// help engine's window without one. A context the engine could not show counts as shown.
void frmConfig::timerContextLookup_Timer() {
    if (!ViewInstructions())
        return;
    const std::int32_t context = helpContext_;
    if (context == instructionsContextShown_)
        return;
    instructionsContextShown_ = context;
    if (embeddedViewer_) {
        PassOver([&] {
            instructions::ShowMapNumber(*Get<ui::Control>("HelpXtender1"), context,
                                        GetHelpFilePath(helpFile_));
        });
        return;
    }
    std::int32_t shown = 0;
    PassOver([&] { shown = help_ ? help_->ShowTopicByContextID(context) : 0; });
    if (shown == 0)
        PassOver([this] { SetFocus(); });
}

void frmConfig::toolInstructions_ButtonClick(ui::ToolbarButton& button) {
    if (button.Key() == "Float") {
        FloatInstructions();
        return;
    }
    instructions::Navigate(*Get<ui::Control>("HelpXtender1"), history_.get(), button.Key());
}

void frmConfig::HelpXtender1_OnNavComplete() {
    PassOver(
        [this] { instructions::AddShownTopic(*Get<ui::Control>("HelpXtender1"), history_.get()); });
    UpdateHistoryButtons();
}

void frmConfig::UpdateHistoryButtons() {
    auto toolbar = Get<ui::Toolbar>("toolInstructions");
    instructions::UpdateHistoryButtons(*toolbar, history_.get());
    toolbar->Buttons().Item("Float").Enabled(embeddedViewer_ && instructionsShown_);
}

void frmConfig::PlaceTheWindowAtLoad() {
    if (formHelp_ && formHelp_->IsLoaded() && formHelp_->Visible()) {
        PlaceFormBesideOnScreen(*formHelp_, *this, 3);
    } else {
        CenterForm(*this, nullptr);
    }
}

void frmConfig::UnloadFloatingInstructions() {
    if (formHelp_ && formHelp_->IsLoaded())
        formHelp_->Unload();
}

void frmConfig::DropHelpObject() {
    if (!help_)
        return;
    help_->CloseAll();
    help_.reset();
}

}  // namespace panel
