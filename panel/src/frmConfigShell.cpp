// The main window's shell: the View-by and Passports menus, the view tabs, the status bar
// and the caption.
#include <cmath>

#include "com/ComError.h"
#include "panel/IviConfigView.h"
#include "panel/frmConfig.h"
#include "store/IviConfig.h"
#include "store/Passports.h"
#include "store/moduleInstCnfg.h"
#include "ui/ImageList.h"
#include "ui/Node.h"
#include "ui/StatusBar.h"
#include "ui/TabStrip.h"

namespace panel {

namespace {

// The loops below count from this kind to kVisaView, so the kinds must be consecutive numbers with
// VISA last. The same number serves as menu index, tab tag and display mode.
constexpr std::int32_t kFirstView = store::Kind_VInstr;
constexpr std::int32_t kVisaView = store::Kind_Visa;

}  // namespace

// The logo keeps its proportions at the bar's height, and the bar keeps that height, so
// the whole logo shows.
void frmConfig::ShowStatusLogo() {
    ui::ListImage* image = Get<ui::ImageList>("imgIviConfig")->ListImages().Find("Logo");
    if (!image)
        return;
    auto bar = Get<ui::StatusBar>("sbUserFeedback");
    ui::StatusPanel* panel = bar->Panels().Find("Logo");
    const float barHeight = std::nearbyint(bar->Height());
    if (!panel)
        return;
    const ui::Picture& picture = image->Picture();
    panel->Picture(picture);
    // An empty picture has no proportions to keep, and a zero height would divide by zero.
    if (picture.width > 0 && picture.height > 0) {
        // A picture of 200 by 50 on a bar 30 high gives a panel 120 wide.
        const float width = std::nearbyint(barHeight * static_cast<float>(picture.width) /
                                           static_cast<float>(picture.height));
        panel->MinWidth(width);
        panel->Width(width);
    }
}

// Sets the tags that the settings code uses as keys and clears the view checks, so it has to run
// before LoadViewSettings or it would wipe what was restored.
void frmConfig::BuildViewMenus() {
    const struct {
        const char* name;
        std::int32_t context;
    } contexts[] = {
        {"menuFile", 1000},     {"menuFileNew", 1001},          {"menuFileOpen", 1002},
        {"menuFileSave", 1003}, {"menuFileSaveAs", 1004},       {"menuFileExit", 1005},
        {"menuView", 1100},     {"menuViewInstructions", 1101}, {"menuViewAll", 1102},
        {"menuHelp", 1200},
    };
    for (const auto& c : contexts)
        GetMenu(c.name).HelpContextID(c.context);

    ui::Menu& instructions = GetMenu("menuViewInstructions");
    instructions.Tag("ViewInstructions");
    instructions.Checked(false);
    instructions.Visible(false);
    ui::Menu& all = GetMenu("menuViewAll");
    all.Tag("ViewAll");
    all.Checked(false);
    all.Visible(false);

    for (std::int32_t kind = kFirstView; kind <= kVisaView; ++kind) {
        // The first element of the menu array already exists; the others are loaded from it, one
        // for each kind.
        ui::Menu& item =
            kind == kFirstView ? GetMenu("menuViewBy", kind) : LoadMenu("menuViewBy", kind);
        item.Caption(store::GetViewMenuCaption(kind));
        item.Tag(store::GetViewItemKey(kind));
        item.Checked(false);
        item.HelpContextID(1102 + kind);
    }

    ui::Menu& passportsMenu = GetMenu("menuPassports");
    // Without passports the list keeps its single element and the whole menu is greyed.
    if (!passports_ || passports_->Count() == 0) {
        passportsMenu.Enabled(false);
        return;
    }
    passportsMenu.Enabled(true);
    std::int32_t index = 0;
    for (const store::PassportPtr& passport : *passports_) {
        ui::Menu& item =
            index == 0 ? GetMenu("menuPassportList", 0) : LoadMenu("menuPassportList", index);
        // A description is a name, not a caption with access keys.
        item.UseMnemonic(false);
        item.Caption(passport->Description());
        item.Checked(passport->Enabled());
        // The name, not the description shown, is what menuPassportList_Click looks the passport
        // up by.
        item.Tag(passport->Name());
        ++index;
    }
}

// Rebuilds the strip from the menu checks, then selects the tab of the view on show, or the first
// tab if that view has none.
void frmConfig::ApplyViewTabs() {
    auto tabs = Get<ui::TabStrip>("TabStrip1");
    tabs->Tabs().Clear();
    const bool all = GetMenu("menuViewAll").Checked();
    for (std::int32_t kind = kFirstView; kind <= kVisaView; ++kind) {
        ui::Menu& item = GetMenu("menuViewBy", kind);
        // Only the item is greyed; its check stays, so the choice survives a run without a VISA
        // configuration.
        if (kind == kVisaView && !visaConfig_) {
            item.Enabled(false);
            continue;
        }
        // While all views are shown, single views cannot be switched, but their checks are kept
        // for when that ends.
        item.Enabled(!all);
        if (all || item.Checked())
            AddViewTab(kind);
    }
    // Read after the tabs are added, because AddViewTab may have set the mode.
    const std::int32_t shown = View().DisplayMode();
    for (const auto& tab : tabs->Tabs()) {
        if (tab->Tag().ToInt32() == shown) {
            tab->Selected(true);
            return;
        }
    }
    tabs->Tabs().Item(1).Selected(true);
}

void frmConfig::AddViewTab(std::int32_t kind) {
    auto tabs = Get<ui::TabStrip>("TabStrip1");
    ui::Tab& tab = tabs->Tabs().Add(std::nullopt, store::GetViewItemKey(kind));
    tab.Caption(store::GetViewTabCaption(kind));
    tab.Tag(com::Variant(kind));
    // Mode 0 means no view is on show. The first tab added then becomes the view, and later ones
    // find the mode set and stop here.
    if (View().DisplayMode() != 0)
        return;
    // Selecting raises the tab click, which draws the view; draw it only once.
    tab.Selected(true);
    // The click handler normally has set the mode by now; this covers a selection that raised no
    // click.
    if (View().DisplayMode() != kind)
        View().DisplayMode(kind);
}

void frmConfig::ShowFeedback(const std::string& text) {
    Get<ui::StatusBar>("sbUserFeedback")->Panels().Item("Feedback").Text(text);
}

void frmConfig::UpdateCaption() {
    const std::string title = store::StoreText(10);
    const store::IviConfig& ivi = Ivi();
    // Tested first, so that a configuration without a file is marked as such whatever
    // IsDefaultINIFile answers.
    if (ivi.IniFile().empty()) {
        Caption(title + " - [.ini]");
    } else if (ivi.IsDefaultINIFile()) {
        Caption(title);
    } else {
        Caption(title + " - " + ivi.IniFile());
    }
}

// Reads the selected tab, not the view's own mode; 0 stands for no tab. The tree code compares
// node kinds with this.
std::int32_t frmConfig::CurrentDisplayMode() const {
    try {
        const ui::Tab* tab = Get<ui::TabStrip>("TabStrip1")->SelectedItem();
        return tab ? tab->Tag().ToInt32() : 0;
    } catch (const com::ComError&) {
        // A tag that is not a number counts as no view.
        return 0;
    }
}

// Unlike the tab click, this sets the mode even if it is unchanged and then syncs the view, so
// changed data is shown. It needs a selected tab and raises 91 without one.
void frmConfig::RefreshView() {
    const ui::Tab* tab = Get<ui::TabStrip>("TabStrip1")->SelectedItem();
    if (!tab)
        throw com::ComError::Runtime(91);
    View().DisplayMode(tab->Tag().ToInt32());
    View().SyncView();
}

void frmConfig::TabStrip1_Click() {
    const ui::Tab* tab = Get<ui::TabStrip>("TabStrip1")->SelectedItem();
    if (!tab)
        return;
    const std::int32_t kind = tab->Tag().ToInt32();
    // Skipping an unchanged kind keeps a selection made by code from drawing the same view again.
    if (kind != View().DisplayMode())
        View().DisplayMode(kind);
    helpContext_ = 2000 + kind;
}

void frmConfig::TabStrip1_GotFocus() {
    // The first focus is let pass without touching the help context; later ones set it.
    if (firstTabStripFocus_) {
        firstTabStripFocus_ = false;
        return;
    }
    const ui::Tab* tab = Get<ui::TabStrip>("TabStrip1")->SelectedItem();
    if (tab && view_ && tab->Tag().ToInt32() == view_->DisplayMode())
        helpContext_ = 2000 + tab->Tag().ToInt32();
}

// Switches a view's tab on or off. The last tab stays: without any the window would have
// no view to show.
void frmConfig::menuViewBy_Click(ui::Menu& item) {
    const std::int32_t kind = item.Index();
    if (item.Checked()) {
        int others = 0;
        for (std::int32_t k = kFirstView; k <= kVisaView; ++k) {
            const ui::Menu& other = GetMenu("menuViewBy", k);
            // A checked VISA item does not count without a VISA configuration, since it has no tab
            // that could remain.
            if (k != kind && other.Checked() && (k != kVisaView || visaConfig_))
                ++others;
        }
        if (others == 0)
            return;
        item.Checked(false);
        // The view on show is losing its tab. Mode 0 makes ApplyViewTabs, through AddViewTab, move
        // to the first tab that is left.
        if (kind == View().DisplayMode())
            View().DisplayMode(0);
    } else {
        item.Checked(true);
    }
    ApplyViewTabs();
}

void frmConfig::menuPassportList_Click(ui::Menu& item) {
    item.Checked(!item.Checked());
    if (!passports_)
        throw com::ComError::Runtime(91);
    // Changes the passport object only; SaveConfiguration is where the passports are saved.
    passports_->Item(com::Variant(item.Tag()))->Enabled(item.Checked());
}

void frmConfig::tvTree_Expand(ui::Node& node) {
    // Nodes with another picture than the closed folder keep it.
    if (node.Image() == "Close")
        node.Image("Open");
}

void frmConfig::tvTree_Collapse(ui::Node& node) {
    if (node.Image() == "Open")
        node.Image("Close");
}

}  // namespace panel
