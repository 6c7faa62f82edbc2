// TVCfgLib: the configuration panel, and the server of the TolvanerConfigLib classes.
#include <QApplication>

#include <iostream>
#include <string>

#include "com/ComError.h"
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
    return app.exec();
}
