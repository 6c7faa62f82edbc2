// Times reading and saving a generated ivi.ini of 10,000 instruments with their drivers and
// hardware, against copying the same file. Runs in a machine folder of its own.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/IviConfig.h"
#include "store/Key.h"
#include "store/Section.h"
#include "win/Registry.h"

namespace fs = std::filesystem;

namespace {

// Builds a throwaway machine folder, fills it with a generated ini text and registry keys, and
// prints how long the store takes to read and save that text next to two kinds of plain file copy.
// The folder and TVIO_ROOT come first, then the reads, the untouched save, the save after edits
// and the copies. One store object serves the later reads and both saves, so each step works on
// the state the step before left in it. The exit code tells whether the untouched save kept the
// size of the generated text.
constexpr int kInstruments = 10000;
constexpr int kRuns = 5;

// Each instrument gives three sections that refer to each other by number, so 10,000 instruments
// make 30,000 sections. Quoted, bare and empty values and a trailing comment are mixed, and the
// size check in main expects a save to bring them all back at the same total length.
std::string Generate() {
    std::string text = "; generated for timing\r\n\r\n";
    for (int i = 0; i < kInstruments; ++i) {
        const std::string n = std::to_string(i);
        text += "[VInstr->Instr" + n + "]\r\n";
        text += "Description = \"Instrument " + n + "\"      ; bench instrument\r\n";
        text += "Hardware = Hardware->Hw" + n + "\r\n";
        text += "Driver = Driver->Drv" + n + "\r\n";
        text += "DefaultSetup = \r\n";
        text += "SimulationVInstr = \"\"\r\n";
        text += "DriverSetup = \"Model:M" + n + ";Trace:0\"\r\n";
        text += "VirtualChannelNames = \"\"\r\n";
        for (const char* flag :
             {"IsSimulationVInstr", "Cache", "RangeCheck", "QueryInstrStatus", "RecordCoercions",
              "Simulate", "UseSpecificSimulation", "Spy", "InterchangeCheck"}) {
            // Odd instruments get True and even ones False, so Instr7 has every flag set and
            // Instr8 none.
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
        // The 31 addresses run from 0 to 30 and then repeat: Hw31 shares GPIB0::0::INSTR with Hw0.
        text += "ResourceDesc = GPIB0::" + std::to_string(i % 31) + "::INSTR\r\n";
    }
    return text;
}

// Every tenth driver is installed, so typing derives versions too.
void InstallDrivers() {
    // The key names match the Prefix values of Generate: drv0, drv10 and so on to drv9990, 1,000
    // keys in all.
    for (int i = 0; i < kInstruments; i += 10) {
        win::HKEY key = 0;
        const std::string path =
            "SOFTWARE\\Tolvaner Instruments Inc.\\TolvanerIOLayer\\InstalledDrivers\\drv" +
            std::to_string(i);
        if (win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, path, 0, win::KEY_ALL_ACCESS, &key,
                                nullptr) != win::ERROR_SUCCESS) {
            continue;
        }
        // Length 6 takes in the literal's terminating NUL, so the size passed below counts the
        // terminator that REG_SZ data carries.
        const std::string version("1.0.0", 6);
        win::RegSetValueEx(key, "Version", win::REG_SZ,
                           reinterpret_cast<const win::BYTE*>(version.data()),
                           static_cast<win::DWORD>(version.size()));
        win::RegCloseKey(key);
    }
}

// The best of kRuns, in milliseconds.
double Time(const std::function<void()>& run) {
    // Larger than any real time, so the first run always replaces it.
    double best = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// A copy as durable as a save: read whole, write a temporary file, flush, rename.
void DurableCopy(const fs::path& from, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const fs::path temporary = to.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    // A short write counts as a failure too, so a truncated file is never renamed into place and
    // timed as a copy.
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(fd) != 0) {
        std::perror("copy");
        std::exit(1);
    }
    ::close(fd);
    // Comes after fsync, so the target's name passes to the new file only once its bytes are
    // flushed. Both paths lie in one folder, which lets the rename replace the target of an
    // earlier run in one step.
    fs::rename(temporary, to);
}

}  // namespace

int main() {
    std::string pattern = (fs::temp_directory_path() / "tvio-bench-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
    // buffer; pattern then holds the real folder name.
    if (!mkdtemp(pattern.data()))
        return 1;
    const fs::path root = pattern;
    for (const char* sub : {"registry", "windows", "drives/c/bench", "run"}) {
        fs::create_directories(root / sub);
    }
    // Must be set before InstallDrivers and the first store object, which are meant to work inside
    // this folder.
    setenv("TVIO_ROOT", root.c_str(), 1);
    std::ofstream(root / "windows/win.ini", std::ios::binary)
        << "[VXIPNP]\r\nVXIPNPPATH=C:\\VXIPNP\r\n";
    InstallDrivers();

    const std::string text = Generate();
    const fs::path in = root / "drives/c/bench/ivi.ini";
    std::ofstream(in, std::ios::binary) << text;

    // Reading into a new store, and into one that holds the file already and must let it go.
    double readFresh = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        // Made before the clock starts and destroyed after the time is taken, so neither building
        // nor freeing the store counts as reading.
        auto fresh = std::make_unique<store::IviConfig>();
        const auto start = std::chrono::steady_clock::now();
        fresh->IniFile("C:\\bench\\ivi.ini");
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        readFresh = std::min(readFresh, took.count());
    }
    store::IviConfig ivi;
    const double readAgain = Time([&] { ivi.IniFile("C:\\bench\\ivi.ini"); });
    // Has to run before the edits below: the size check near the end needs a saved.ini written
    // from keys nobody has changed.
    const double save = Time([&] { ivi.SaveIniFile("C:\\bench\\saved.ini"); });
    std::size_t changed = 0;
    const double saveChanged = Time([&] {
        // Reset on each run, so the printed figure is the number of keys changed in one run and
        // not the sum of five.
        changed = 0;
        for (const auto& section : ivi.Sections()) {
            if (const auto key = section->Keys().Find("Description")) {
                key->Value("changed");
                ++changed;
            }
        }
        ivi.SaveIniFile("C:\\bench\\changed.ini");
    });
    const double copy = Time([&] {
        // Without overwrite_existing the second run would throw, as copy.ini is there from the
        // first.
        fs::copy_file(in, root / "drives/c/bench/copy.ini", fs::copy_options::overwrite_existing);
    });
    const double durableCopy = Time([&] { DurableCopy(in, root / "drives/c/bench/durable.ini"); });

    const bool same = fs::file_size(root / "drives/c/bench/saved.ini") == text.size();
    std::printf("ivi.ini: %d instruments, drivers and hardware items, %zu sections, %zu bytes\n",
                kInstruments, static_cast<std::size_t>(ivi.Sections().Count()), text.size());
    std::printf(
        "best of %d runs, milliseconds (aimed at: reading at most 10 x copy, an unchanged\n"
        "save at most 2 x durable copy):\n",
        kRuns);
    std::printf("  read and type, new store  %9.2f  (%6.1f x copy)\n", readFresh, readFresh / copy);
    std::printf("  read and type, full store %9.2f  (%6.1f x copy)\n", readAgain, readAgain / copy);
    std::printf("  save unchanged            %9.2f  (%6.1f x copy, %5.2f x durable copy)%s\n", save,
                save / copy, save / durableCopy, same ? "" : "  SIZE DIFFERS");
    std::printf("  save, %zu keys changed %9.2f  (%6.1f x copy, %5.2f x durable copy)\n", changed,
                saveChanged, saveChanged / copy, saveChanged / durableCopy);
    std::printf("  copy (copy_file)          %9.2f\n", copy);
    std::printf("  durable copy              %9.2f  (read, write, fsync, rename)\n", durableCopy);

    std::error_code ec;
    // The error_code overload does not throw on a failed removal, so the result of the size check
    // still decides the exit code.
    fs::remove_all(root, ec);
    return same ? 0 : 1;
}
