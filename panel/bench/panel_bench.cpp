// Times the panel's start-up on a generated configuration of 10,000 instruments, each with
// its driver and hardware: reading the files alone (a new configurator), the instruments
// view tree a transaction begins with (the window's edit lock builds none), the main
// window's load up to the drawn instruments view, and the same with the window made, laid
// out and painted by Qt.
// Runs offscreen in a machine folder of its own.
#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "help/HelpEngines.h"
#include "panel/IviConfigView.h"
#include "panel/frmConfig.h"
#include "store/CTolvanerConfigurator.h"
#include "store/IviConfig.h"
#include "ui/Application.h"
#include "ui/TreeView.h"
#include "uiqt/QtBinding.h"
#include "win/Settings.h"

namespace fs = std::filesystem;

namespace {

constexpr int kInstruments = 10000;
constexpr int kAddresses = 31;
constexpr int kRuns = 5;

std::string GenerateIvi() {
    std::string text = "; generated for timing\r\n\r\n[IviLogicalNames]\r\n";
    for (int i = 0; i < kInstruments; i += 100)
        text += "Name" + std::to_string(i) + " = VInstr->Instr" + std::to_string(i) + "\r\n";
    for (int i = 0; i < kInstruments; ++i) {
        const std::string n = std::to_string(i);
        text += "[VInstr->Instr" + n + "]\r\n";
        text += "Description = \"Instrument " + n + "\"\r\n";
        text += "Hardware = Hardware->Hw" + n + "\r\n";
        text += "Driver = Driver->Drv" + n + "\r\n";
        text += "DefaultSetup = \r\n";
        text += "SimulationVInstr = \"\"\r\n";
        text += "DriverSetup = \"Model:M" + n + "\"\r\n";
        text += "VirtualChannelNames = \"\"\r\n";
        for (const char* flag :
             {"IsSimulationVInstr", "Cache", "RangeCheck", "QueryInstrStatus", "RecordCoercions",
              "Simulate", "UseSpecificSimulation", "Spy", "InterchangeCheck"}) {
            text += std::string(flag) + " = " + (i % 2 ? "True" : "False") + "\r\n";
        }
        text += "[Driver->Drv" + n + "]\r\n";
        text += "Description = Driver " + n + "\r\n";
        text += "ModulePath = C:\\VXIPNP\\winNT\\bin\\drv" + n + ".dll\r\n";
        text += "Prefix = drv" + n + "\r\n";
        text += "Interface = \r\n";
        text += "IsSimulationDriver = False\r\n";
        text += "Class = IviDmm\r\n";
        text += "[Hardware->Hw" + n + "]\r\n";
        text += "Description = \r\n";
        text += "ResourceDesc = GPIB0::" + std::to_string(i % kAddresses) + "::INSTR\r\n";
    }
    return text;
}

std::string GenerateVisa() {
    std::string text = "[GPIB-RSRC-ALIAS]\r\n";
    for (int a = 0; a < kAddresses; ++a) {
        const std::string n = std::to_string(a);
        text += "Name" + n + " = GPIB0::" + n + "::INSTR\r\nAlias" + n + " = dev" + n +
                "\r\nEnabled" + n + " = 1\r\nStatic" + n + " = 1\r\n";
    }
    text += "NumOfResources = " + std::to_string(kAddresses) + "\r\n\r\n";
    text +=
        "[ASRL-RSRC-ALIAS]\r\nNumOfResources = 0\r\n\r\n[TCPIP-RSRCS]\r\nNumOfResources = 0\r\n";
    return text;
}

void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Milliseconds since then.
double Since(std::chrono::steady_clock::time_point then) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - then)
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    std::string pattern = (fs::temp_directory_path() / "tvio-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    const fs::path root = pattern;
    for (const char* sub : {"registry", "windows", "drives/c", "run"})
        fs::create_directories(root / sub);
    setenv("TVIO_ROOT", root.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Write(root / "windows/win.ini", "[VXIPNP]\r\nVXIPNPPATH=C:\\VXIPNP\r\n");
    const std::string ivi = GenerateIvi();
    Write(root / "drives/c/VXIPNP/winNT/niivi/ivi.ini", ivi);
    Write(root / "drives/c/VXIPNP/winNT/nivisa/visaconf.ini", GenerateVisa());
    // No wizard at start: there is none to start.
    win::SaveSetting("Wizards", "TolvanerConfigurationWizard", "IntroductionScreen", "");
    // Online help installed, so that no message box waits for an answer.
    help::RegisterHelpSystem();

    QApplication app(argc, argv);
    std::size_t sections = 0;
    int nodes = 0;
    bool drawn = true;
    // Only the start is timed; the window is closed and dropped afterwards.
    const auto start = [&](uiqt::QtBinding* binding) {
        const auto begin = std::chrono::steady_clock::now();
        auto window = std::make_shared<panel::frmConfig>();
        window->Show();
        if (binding) {
            // Drawn: the window's widgets made, laid out and painted once.
            binding->Sync();
            if (QWidget* shown = binding->WidgetOf(*window))
                drawn = drawn && !shown->grab().isNull();
        }
        const double took = Since(begin);
        drawn = drawn && window->ConfigView() && window->ConfigView()->DisplayMode() == 1;
        nodes = window->Get<ui::TreeView>("tvTree")->Nodes().Count();
        window->Discard();
        if (binding)
            binding->Sync();
        return took;
    };
    // Each run times every step once, so that a change of the machine's load between
    // steps weighs on all of them alike.
    double read = 1e300, lock = 1e300, model = 1e300, shown = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        {
            // Reading, and the instruments view tree a transaction begins with.
            auto begin = std::chrono::steady_clock::now();
            auto configurator = std::make_shared<store::CTolvanerConfigurator>();
            read = std::min(read, Since(begin));
            sections = static_cast<std::size_t>(configurator->GetIviConfig()->Sections().Count());
            begin = std::chrono::steady_clock::now();
            auto view = configurator->BeginTransaction(store::Configurator_VirtualInstrument);
            lock = std::min(lock, Since(begin));
        }
        model = std::min(model, start(nullptr));
        uiqt::QtBinding binding(false);
        shown = std::min(shown, start(&binding));
    }

    std::printf(
        "ivi.ini: %d instruments with their drivers and hardware, %zu sections, %zu bytes\n",
        kInstruments, sections, ivi.size());
    std::printf("instruments view: %d tree nodes%s\n", nodes, drawn ? "" : "  NOT DRAWN");
    std::printf(
        "best of %d runs, milliseconds (aimed at: with the Qt window at most 2 x reading):\n",
        kRuns);
    std::printf("  read the files (new configurator)      %9.1f\n", read);
    std::printf("  the instruments view a transaction takes %7.1f  (not built by the window)\n",
                lock);
    std::printf("  start-up to the drawn instruments view %9.1f  (%5.1f x reading)\n", model,
                model / read);
    std::printf("  the same, with the Qt window drawn     %9.1f  (%5.1f x reading)\n", shown,
                shown / read);

    std::error_code ec;
    fs::remove_all(root, ec);
    return drawn ? 0 : 1;
}
