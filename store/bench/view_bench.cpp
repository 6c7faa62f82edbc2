// Times GetView(1) and GetView(4) of generated configurations of 10,000 and 20,000
// instruments and measures the memory each build takes at its peak. Every instrument has
// its own hardware item and logical name; a driver serves ten instruments, a default setup
// a hundred; the hardware items share 124 GPIB resources of the VISA file. Each
// measurement runs in a child process of its own, in a machine folder of its own.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "store/CConfigTree.h"
#include "store/CTolvanerConfigurator.h"
#include "store/IviConfig.h"
#include "win/Registry.h"

namespace fs = std::filesystem;

namespace {

// Measures how long the configurator takes to read a generated machine and to build and release
// its views, and how much memory the first build adds. main writes one machine folder per
// instrument count, then goes over all counts and view types in rounds. For each measurement
// InChild forks, the child runs Measure on a fresh configurator, and the figures come back through
// a pipe. main merges the rounds into one row per count and view and prints each row, the later
// counts also as a ratio to the first. TVIO_ROOT selects the machine and has to be set before each
// fork, since the child inherits it.
constexpr int kRuns = 5;
// Every configuration is measured once a round, so that a change of the machine's load
// between them weighs on all alike; the best of the rounds counts.
constexpr int kRounds = 3;
constexpr int kBoards = 4;
constexpr int kAddresses = 31;

// Board and address both follow from i, and as 4 and 31 share no factor, the numbers 0 to 123 give
// 124 different pairs; 124 starts over at GPIB0::0. For example, 35 gives GPIB3::4::INSTR.
// Changing the constants to numbers with a common factor would make VisaFile list a resource
// twice.
std::string Resource(int i) {
    return "GPIB" + std::to_string(i % kBoards) + "::" + std::to_string(i % kAddresses) + "::INSTR";
}

// For 10,000 instruments this writes the logical name table, three sections per instrument, 1,000
// drivers, 100 setups and one class: 31,102 sections.
std::string IviFile(int instruments) {
    std::string text = "[IviLogicalNames]\r\n";
    for (int i = 0; i < instruments; ++i)
        text += "LN" + std::to_string(i) + " = VInstr->Instr" + std::to_string(i) + "\r\n";
    for (int i = 0; i < instruments; ++i) {
        const std::string n = std::to_string(i);
        text += "[LogicalName->LN" + n + "]\r\nDescription = Logical name " + n + "\r\n";
        text += "[VInstr->Instr" + n + "]\r\n";
        text += "Description = \"Instrument " + n + "\"      ; bench instrument\r\n";
        text += "Hardware = Hardware->Hw" + n + "\r\n";
        text += "Driver = Driver->Drv" + std::to_string(i / 10) + "\r\n";
        text += "DefaultSetup = DefaultSetup->Setup" + std::to_string(i / 100) + "\r\n";
        text += "SimulationVInstr = \"\"\r\nDriverSetup = \"Model:M" + n + "\"\r\n";
        text += "VirtualChannelNames = \"\"\r\n";
        for (const char* flag :
             {"IsSimulationVInstr", "Cache", "RangeCheck", "QueryInstrStatus", "RecordCoercions",
              "Simulate", "UseSpecificSimulation", "Spy", "InterchangeCheck"}) {
            text += std::string(flag) + " = " + (i % 2 ? "True" : "False") + "\r\n";
        }
        text +=
            "[Hardware->Hw" + n + "]\r\nDescription = \r\nResourceDesc = " + Resource(i) + "\r\n";
    }
    // Rounded up, so that the last, partly filled group still gets its driver: with 15
    // instruments, Instr14 refers to Drv1, and (15 + 9) / 10 = 2 writes Drv0 and Drv1. The setups
    // below follow the same rule by hundreds.
    for (int d = 0; d < (instruments + 9) / 10; ++d) {
        const std::string n = std::to_string(d);
        text += "[Driver->Drv" + n + "]\r\nDescription = Driver " + n + "\r\n";
        text += "ModulePath = C:\\VXIPNP\\winNT\\bin\\drv" + n + ".dll\r\n";
        text += "Prefix = drv" + n + "\r\nInterface = \r\nIsSimulationDriver = False\r\n";
        text += "Class = IviDmm\r\n";
    }
    for (int s = 0; s < (instruments + 99) / 100; ++s)
        text += "[DefaultSetup->Setup" + std::to_string(s) + "]\r\nRange = 10\r\n";
    text += "[Class->IviDmm]\r\nDescription = Meters\r\n";
    return text;
}

// Lists each resource that Resource can produce once, so every hardware item of IviFile finds its
// address here. The entries are numbered from 0 and their count follows them.
std::string VisaFile() {
    std::string text = "[TCPIP-RSRCS]\r\nNumOfResources = 0\r\n\r\n[GPIB-RSRC-ALIAS]\r\n";
    const int count = kBoards * kAddresses;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += "Name" + n + " = " + Resource(i) + "\r\nAlias" + n + " = bench\r\nEnabled" + n +
                " = 1\r\nStatic" + n + " = 1\r\n";
    }
    text += "NumOfResources = " + std::to_string(count) + "\r\n\r\n";
    text += "[ASRL-RSRC-ALIAS]\r\nNumOfResources = 0\r\n";
    return text;
}

// Every tenth driver is installed, so that reading derives versions too.
void InstallDrivers(int instruments) {
    // Counts drivers, not instruments: 10,000 instruments have 1,000 drivers, which gives 100
    // keys, drv0 to drv990. The names equal the Prefix values in IviFile.
    for (int d = 0; d < (instruments + 9) / 10; d += 10) {
        win::HKEY key = 0;
        const std::string path =
            "SOFTWARE\\Tolvaner Instruments Inc.\\TolvanerIOLayer\\InstalledDrivers\\drv" +
            std::to_string(d);
        if (win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, path, 0, win::KEY_ALL_ACCESS, &key,
                                nullptr) != win::ERROR_SUCCESS) {
            continue;
        }
        // The explicit length keeps the terminating NUL in the string, so the registry value is
        // stored with it.
        const std::string version("1.0.0", 6);
        win::RegSetValueEx(key, "Version", win::REG_SZ,
                           reinterpret_cast<const win::BYTE*>(version.data()),
                           static_cast<win::DWORD>(version.size()));
        win::RegCloseKey(key);
    }
}

// A figure of /proc/self/status, in kB.
long Status(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The colon makes the whole field name match, not just the start of a longer one.
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        // rfind with position 0 tests only the start of the line. atol then skips the blanks
        // before the number and stops at the unit.
        if (line.rfind(prefix, 0) == 0)
            return std::atol(line.c_str() + prefix.size());
    }
    // Also the result when the file cannot be opened, as the loop then never runs.
    return -1;
}

// Starts the peak resident size over from the current one.
bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    // The stream buffers the text, so a refused write shows in its state only after the flush;
    // without it the check below could report success too early.
    clear.flush();
    return static_cast<bool>(clear);
}

// Travels through the pipe as raw bytes, so it must keep to plain numbers: a string or pointer
// would mean nothing in the parent. The huge starting times give way to the first run's, and a
// peak of -1 stands for not measured.
struct Figures {
    double readMs = 0;
    double buildMs = 1e300;
    double releaseMs = 1e300;
    long peakKb = -1;
    long nodes = 0;
    long sections = 0;
};

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// In the child: reads the configuration and builds the view.
Figures Measure(std::int32_t viewType) {
    Figures f;
    auto start = std::chrono::steady_clock::now();
    // Constructing the configurator reads the configuration, so this line alone is what readMs
    // times.
    store::CTolvanerConfigurator configurator;
    f.readMs = Since(start);
    f.sections = configurator.GetIviConfig()->Sections().Count();
    // The first build on a fresh heap gives the peak; the best of all builds the time.
    const long before = Status("VmRSS");
    // Comes after the reading and just before the first build; otherwise the peak would still
    // include memory that reading used and gave back.
    const bool reset = ResetPeak();
    for (int run = 0; run < kRuns; ++run) {
        start = std::chrono::steady_clock::now();
        store::CConfigTree::Ptr view = configurator.GetView(viewType);
        f.buildMs = std::min(f.buildMs, Since(start));
        if (run == 0) {
            // Peak less the size before the build: 90,000 kB after 60,000 kB gives 30,000 kB. Only
            // the first run counts, because later builds can reuse heap memory freed by earlier
            // ones. If the reset was refused, the peak could stem from reading, so none is
            // reported.
            f.peakKb = reset ? Status("VmHWM") - before : -1;
            // Count walks the tree outside both timed stretches, so it adds to neither figure.
            f.nodes = view->Count();
        }
        start = std::chrono::steady_clock::now();
        // Drops the reference held here, so the time covers taking the whole tree apart.
        view.reset();
        f.releaseMs = std::min(f.releaseMs, Since(start));
    }
    return f;
}

// Returns only complete figures; any failure ends the whole program with a message.
Figures InChild(int instruments, std::int32_t viewType) {
    int fds[2];
    if (pipe(fds) != 0)
        std::exit(1);
    // A failed fork needs no branch of its own: child is -1, no process holds the write end after
    // the close below, read returns 0 and the failure branch is taken.
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const Figures f = Measure(viewType);
        const bool written = write(fds[1], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
        // _exit skips flushing stdio, so heading text still buffered from the parent is not
        // printed a second time by each child.
        _exit(written ? 0 : 1);
    }
    // With the parent's copy of the write end open, read would wait forever for a child that died
    // without writing.
    close(fds[1]);
    Figures f;
    const bool read = ::read(fds[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
    close(fds[0]);
    int status = 0;
    // Waiting here also keeps the measurements one at a time, so that no two children compete for
    // the machine.
    waitpid(child, &status, 0);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "measuring %d instruments, view %d failed\n", instruments, viewType);
        std::exit(1);
    }
    return f;
}

}  // namespace

// Arguments: the instrument counts to measure (10000 and 20000 when none are given).
int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {10000, 20000};
    std::string pattern = (fs::temp_directory_path() / "tvio-view-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    const fs::path root = pattern;
    std::printf(
        "GetView of generated configurations, each measured once a round; build: best of %d\n"
        "in each of %d rounds, ms, and against reading the files (the best read); peak:\n"
        "resident memory the first build adds at its peak, MB (aimed at: at 10,000 a build of\n"
        "at most 150 ms and 40 MB and a release of at most 30 ms; 20,000 at most 2.2 times\n"
        "10,000 in time and memory)\n\n",
        kRuns, kRounds);
    std::printf("%11s %9s %5s %9s %9s %9s %7s %9s %10s\n", "instruments", "sections", "view",
                "nodes", "read ms", "build ms", "x read", "peak MB", "release ms");
    // The machine folders first, then the rounds over all of them.
    for (const int instruments : counts) {
        const fs::path machine = root / std::to_string(instruments);
        for (const char* sub : {"registry", "windows", "drives/c/VXIPNP/winNT/niivi",
                                "drives/c/VXIPNP/winNT/nivisa", "run"}) {
            fs::create_directories(machine / sub);
        }
        // Has to name this machine before InstallDrivers below, so that each machine gets its own
        // registry keys.
        setenv("TVIO_ROOT", machine.c_str(), 1);
        std::ofstream(machine / "windows/win.ini", std::ios::binary)
            << "[VXIPNP]\r\nVXIPNPPATH=C:\\VXIPNP\r\n";
        // The configurator is given no path, so the files lie where VXIPNPPATH in win.ini points:
        // C:\VXIPNP is drives/c/VXIPNP in the machine folder.
        std::ofstream(machine / "drives/c/VXIPNP/winNT/niivi/ivi.ini", std::ios::binary)
            << IviFile(instruments);
        std::ofstream(machine / "drives/c/VXIPNP/winNT/nivisa/visaconf.ini", std::ios::binary)
            << VisaFile();
        InstallDrivers(instruments);
    }
    constexpr std::int32_t kViews[] = {1, 4};
    // One flat row per count and view, at c * 2 + v: the second count with view 4 is at 1 * 2 + 1
    // = 3.
    std::vector<Figures> best(counts.size() * std::size(kViews));
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t c = 0; c < counts.size(); ++c) {
            setenv("TVIO_ROOT", (root / std::to_string(counts[c])).c_str(), 1);
            for (std::size_t v = 0; v < std::size(kViews); ++v) {
                const Figures f = InChild(counts[c], kViews[v]);
                Figures& b = best[c * std::size(kViews) + v];
                // The first round sets all figures. Later rounds lower only the three times, so
                // peak, nodes and sections stay those of the first round.
                if (round == 0) {
                    b = f;
                    continue;
                }
                b.readMs = std::min(b.readMs, f.readMs);
                b.buildMs = std::min(b.buildMs, f.buildMs);
                b.releaseMs = std::min(b.releaseMs, f.releaseMs);
            }
        }
    }
    for (std::size_t c = 0; c < counts.size(); ++c) {
        for (std::size_t v = 0; v < std::size(kViews); ++v) {
            const Figures& f = best[c * std::size(kViews) + v];
            std::printf("%11d %9ld %5d %9ld %9.1f %9.1f %7.2f %9.1f %10.1f", counts[c], f.sections,
                        kViews[v], f.nodes, f.readMs, f.buildMs, f.buildMs / f.readMs,
                        f.peakKb / 1024.0, f.releaseMs);
            if (c > 0) {
                // The row of the first count for the same view; a build of 210 ms against 100 ms
                // prints as x2.10.
                const Figures& first = best[v];
                std::printf("   x%.2f time, x%.2f memory, x%.2f nodes", f.buildMs / first.buildMs,
                            static_cast<double>(f.peakKb) / first.peakKb,
                            static_cast<double>(f.nodes) / first.nodes);
            }
            std::printf("\n");
        }
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
