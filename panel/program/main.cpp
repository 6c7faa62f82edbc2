// TVCfgLib: the configuration panel, and the server of the TolvanerConfigLib classes.
#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <iostream>
#include <string>

#include "Tour.h"
#include "com/ComError.h"
#include "helpqt/ViewerWidget.h"
#include "panel/PanelServer.h"
#include "panel/moduleInstCnfg.h"
#include "ui/Application.h"
#include "ui/MessageBox.h"
#include "uiqt/QtBinding.h"

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    panel::SetCommandLine(commandLine);
    ui::App().Title("TVCfgLib");

    // Registration and COM service need no window system.
    int exitCode = 0;
    if (panel::RunServerSwitches(&exitCode))
        return exitCode;

    QApplication app(argc, argv);
    uiqt::QtBinding binding;
    helpqt::RegisterViewerWidget();
    binding.QuitWhenNoFormsLoaded(true);
    try {
        panel::Main();
    } catch (const com::ComError& e) {
        // The start has no handling of its own: an error ends it, as the runtime reports it.
        ui::MsgBox("Run-time error '" + std::to_string(e.Number()) + "':\n\n" + e.Description(),
                   ui::Buttons::Critical);
        return 1;
    }
    if (ui::App().Forms().empty())
        return 0;
    binding.Sync();
    // TVIO_PANEL_TOUR=FOLDER: walk every view once the window is up, save a picture of
    // each there, and close.
    int tourResult = 0;
    if (const char* folder = std::getenv("TVIO_PANEL_TOUR")) {
        const std::string tourFolder = folder;
        QTimer::singleShot(0, &app, [&binding, &tourResult, tourFolder] {
            tourResult = panel::RunTour(binding, tourFolder);
        });
    }
    const int result = app.exec();
    return tourResult != 0 ? tourResult : result;
}
