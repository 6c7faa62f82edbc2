/*
 * Drives the wizard with simulated input and the application's own clock, so its menu, timer and
 * button handlers run as for a user. Each pass of the loop finds the page in view, fills in a name
 * where one is needed, saves a picture and clicks Next, until the summary or a refused click ends
 * it. Problems are added up on the way, so one lost picture does not stop the walk.
 */
#include "TourWizard.h"

#include "Tour.h"

#include <QWidget>

#include <cstdio>

#include "ui/Application.h"
#include "ui/CommandButton.h"
#include "ui/Form.h"
#include "ui/ListBox.h"
#include "ui/Menu.h"
#include "ui/TextBox.h"
#include "ui/UserInput.h"
#include "uiqt/QtBinding.h"

namespace panel {

namespace {

constexpr int kNext = 3;
constexpr int kCancel = 1;
// The indexes have gaps (9 and 11 to 14); a page missing from this list is reported as -1.
constexpr int kSteps[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 15, 16};

// The step whose page is in view.
int StepShown(const ui::Form& wizard) {
    for (int step : kSteps) {
        const ui::Control* page = wizard.Find("fraStep", step);
        // A page counts as in view when it stands at the left edge; the first match in list order
        // wins.
        if (page && page->Left() == 0)
            return step;
    }
    return -1;
}

}  // namespace

int TourWizard(uiqt::QtBinding& binding, ui::Form& window, const std::string& folder) {
    int failures = 0;
    int drawn = 0;
    // The wizard starts on the panel's next timer tick.
    ui::UserInput::ChooseMenu(window.GetMenu("menuHelpShowWizard"));
    ui::App().Clock().Advance(250);
    ui::Form* wizard = ui::App().FindForm("frmWizard");
    if (!wizard || !wizard->Visible()) {
        std::fprintf(stderr, "tour: the wizard did not open\n");
        std::printf("wizard 0 1\n");
        return 1;
    }
    // The splash is optional: its absence is no failure.
    if (ui::Form* splash = ui::App().FindForm("frmStarting")) {
        splash->Show();
        failures += !SavePicture(binding, *splash, folder + "/wizard-splash.png");
        splash->Hide();
    }
    // One pass for each entry of kSteps, which also bounds a wizard that never reaches step 16.
    for (int n = 1; n <= 12; ++n) {
        const int step = StepShown(*wizard);
        if (step == 15) {
            auto name = wizard->Get<ui::TextBox>("txtInstrumentName");
            name->Text("");
            ui::UserInput::TypeText(*name, "My DMM");
        }
        failures += !SavePicture(
            binding, *wizard,
            folder + "/wizard-" + std::to_string(n) + "-step" + std::to_string(step) + ".png");
        ++drawn;
        if (step == 16) {
            // Cancelled on the summary: the tour leaves the configuration as it was.
            ui::UserInput::Click(*wizard->Get<ui::CommandButton>("cmdNav", kCancel));
            break;
        }
        // A refused click leaves the wizard open, so it normally counts twice: 1 here and 1 for
        // the form still loaded below.
        if (!ui::UserInput::Click(*wizard->Get<ui::CommandButton>("cmdNav", kNext))) {
            std::fprintf(stderr, "tour: Next is disabled on step %d\n", step);
            ++failures;
            break;
        }
    }
    if (wizard->IsLoaded()) {
        std::fprintf(stderr, "tour: the wizard did not close\n");
        ++failures;
        ui::UserInput::CloseForm(*wizard);
    }
    // The panel's next poll sees it closed and takes its edit lock back.
    ui::App().Clock().Advance(250);
    if (!window.Enabled()) {
        std::fprintf(stderr, "tour: the main window stayed disabled\n");
        ++failures;
    }
    std::printf("wizard %d %d\n", drawn, failures);
    return failures;
}

}  // namespace panel
