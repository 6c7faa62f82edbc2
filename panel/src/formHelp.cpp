/*
 * Shows the instructions in a window of their own beside the main window and keeps them in step
 * with what the user does there. A timer asks the main window for its current help context and
 * loads another topic when that has changed. Finished navigations go into a history that the main
 * window holds, and the toolbar moves through it. ShowInstructions must run first, since it loads
 * the form, shows the first topic and starts the timer.
 */
#include "panel/formHelp.h"

#include "InstructionsViewer.h"
#include "PassOver.h"

#include "com/ComError.h"
#include "com/Dispatch.h"
#include "help/HelpViewer.h"
#include "panel/clsHistory.h"
#include "panel/frmConfig.h"
#include "panel/moduleInstCnfg.h"
#include "store/moduleInstCnfg.h"
#include "ui/Constants.h"
#include "ui/Timer.h"
#include "ui/Toolbar.h"

namespace panel {

namespace {

constexpr std::int32_t kLookupInterval = 250;

}  // namespace

// Only a reference to the main window is kept, and event handlers use it, so that window must
// outlive this one.
formHelp::formHelp(frmConfig& mainWindow) : Form("formHelp"), main_(mainWindow) {
    OnLoad.Connect([this] { Form_Load(); });
    OnQueryUnload.Connect([this](int& cancel, int mode) { Form_QueryUnload(cancel, mode); });
    OnResize.Connect([this] { Form_Resize(); });
}

void formHelp::CreateControls() {
    BorderStyle(ui::BorderStyle::Sizable);
    MinButton(false);
    MaxButton(false);
    ShowInTaskbar(false);
    Move(0, 0, 4200, 7800);
    auto toolbar = Add<ui::Toolbar>("tbHelpNavigation");
    toolbar->Move(0, 0, ScaleWidth(), 420);
    // The key doubles as the button's name in code: the click handler compares it with "Dock" and
    // hands the others to Navigate, so a renamed key must be changed there too.
    const struct {
        const char* key;
        const char* tip;
        const char* description;
    } buttons[] = {{"Back", "Go back an instruction", "Go back a help topic"},
                   {"Forward", "Go forward an instruction", "Display next help topic"},
                   {"Home", "Go to first instruction", "Display home help topic"},
                   {"Dock", "Attach instructions to configurator", ""}};
    for (const auto& b : buttons) {
        ui::ToolbarButton& button = toolbar->Buttons().Add(std::nullopt, b.key, b.key);
        button.ToolTipText(b.tip);
        button.Description(b.description);
    }
    instructions::SetButtonImages(*this, *toolbar, "ilHelpNavigation");
    // There is nowhere to go yet. Once a topic has loaded, HelpXtender1_OnNavComplete sets the
    // buttons from the history.
    toolbar->Buttons().Item("Back").Enabled(false);
    toolbar->Buttons().Item("Forward").Enabled(false);
    toolbar->OnButtonClick.Connect(
        [this](ui::ToolbarButton& button) { tbHelpNavigation_ButtonClick(button); });
    // The viewer is created from its ProgID, so its events arrive by name through one handler,
    // which passes over those it does not know.
    auto viewer = AddByProgId(help::kViewerProgId, "HelpXtender1");
    viewer->OnObjectEvent.Connect([this](const std::string& name) {
        if (name == "OnNavComplete")
            HelpXtender1_OnNavComplete();
    });
    auto timer = Add<ui::Timer>("timerContextLookup");
    // Off until ShowInstructions has recorded the context it shows.
    timer->Enabled(false);
    timer->OnTimer.Connect([this] { timerContextLookup_Timer(); });
}

std::shared_ptr<ui::Control> formHelp::Viewer() const {
    // The result is empty when there is no such control, so callers must check it.
    Control* viewer = Find("HelpXtender1");
    return viewer ? viewer->shared_from_this() : nullptr;
}

void formHelp::Form_Load() {
    contextShown_ = 0;
    // The history belongs to the main window, and each load replaces it with an empty one. A
    // failure here does not keep the caption from being set.
    PassOver([this] { main_.History(std::make_shared<clsHistory>()); });
    PassOver([this] { Caption(store::StoreText(11)); });
}

bool formHelp::ShowInstructions() {
    try {
        // A window closed by its close box loads again, with a new history.
        Load();
        main_.GetMenu("menuViewInstructions").Checked(true);
        // Recorded before the timer starts, so the first tick does not load the same topic again.
        contextShown_ = main_.CurrentHelpContext();
        PlaceFormBeside(*this, main_, 3);
        auto viewer = Get<ui::Control>("HelpXtender1");
        const float toolbar = Get<ui::Toolbar>("tbHelpNavigation")->Height();
        // Only the position is set here; Form_Resize gives the viewer its size.
        viewer->Move(0, toolbar);
        instructions::ShowMapNumber(*viewer, contextShown_, GetHelpFilePath(main_.HelpFile()));
        viewer->ZOrder(0);
        auto timer = Get<ui::Timer>("timerContextLookup");
        timer->Interval(kLookupInterval);
        timer->Enabled(true);
        Show(ui::ShowStyle::Modeless);
        return true;
    } catch (const com::ComError&) {
        // Not shown; the main window counts the instructions as closed.
        return false;
    }
}

void formHelp::HideInstructions() {
    // The form stays loaded with its history, and the timer is not stopped; its handler returns
    // early while the main window reports the instructions as not in view.
    Hide();
}

void formHelp::Form_Resize() {
    // A minimized window has no useful client area to lay out.
    if (WindowState() == ui::WindowState::Minimized)
        return;
    PassOver([this] {
        auto toolbar = Get<ui::Toolbar>("tbHelpNavigation");
        toolbar->Width(ScaleWidth());
        auto viewer = Get<ui::Control>("HelpXtender1");
        // In a window lower than the toolbar the difference would be negative; the viewer then
        // gets height 0.
        viewer->Move(0, toolbar->Height(), ScaleWidth(),
                     std::max(0.0f, ScaleHeight() - toolbar->Height()));
    });
}

void formHelp::Form_QueryUnload(int& /*cancel*/, int /*unloadMode*/) {
    // cancel is left alone, so the close goes ahead. The main window is told in a step of its own,
    // and the timer is stopped even if that step fails.
    PassOver([this] { main_.HideInstructionViewer(); });
    PassOver([this] {
        auto timer = Get<ui::Timer>("timerContextLookup");
        timer->Enabled(false);
        timer->Interval(0);
    });
}

void formHelp::timerContextLookup_Timer() {
    bool view = false;
    PassOver([&] { view = main_.ViewInstructions(); });
    if (!view)
        return;
    // Starting from the shown context means that a failed query looks like no change, and the
    // topic stays.
    std::int32_t context = contextShown_;
    PassOver([&] { context = main_.CurrentHelpContext(); });
    if (context == contextShown_)
        return;
    // Stored before the topic is loaded, so a context whose topic fails to load is not tried again
    // at every tick, only after the context has changed.
    contextShown_ = context;
    PassOver([&] {
        instructions::ShowMapNumber(*Get<ui::Control>("HelpXtender1"), context,
                                    GetHelpFilePath(main_.HelpFile()));
    });
}

void formHelp::HelpXtender1_OnNavComplete() {
    // The topic is added first, because the buttons are then set from the history that includes
    // it.
    PassOver([this] {
        instructions::AddShownTopic(*Get<ui::Control>("HelpXtender1"), main_.History().get());
    });
    PassOver([this] {
        instructions::UpdateHistoryButtons(*Get<ui::Toolbar>("tbHelpNavigation"),
                                           main_.History().get());
    });
}

void formHelp::tbHelpNavigation_ButtonClick(ui::ToolbarButton& button) {
    // Docking is the main window's work and not a move in the history, so it never reaches
    // Navigate.
    if (button.Key() == "Dock") {
        main_.DockInstructions();
        return;
    }
    instructions::Navigate(*Get<ui::Control>("HelpXtender1"), main_.History().get(), button.Key());
}

}  // namespace panel
