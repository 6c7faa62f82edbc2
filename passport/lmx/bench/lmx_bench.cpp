// Times one query round trip ("*IDN?" written, the answer read) through the VISA host and the
// LMX passport, against the same driver calls made directly on the simulated LMX driver, and
// prints both and their ratio. Runs in a machine folder of its own; not a test.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "gpibsim/Testing.h"
#include "visa/Visa.h"
#include "win/Loader.h"
#include "win/Registry.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kQuery = "*IDN?";
// The call log of the simulation grows with every call; both loops trim it alike.
constexpr int kTrimEvery = 1024;

// Opened once in main, before the benchmarks run, so that the cost of opening stays out of the
// timed loop.
ViSession session = VI_NULL;

// The entry points of the driver that a round trip needs. Nothing checks these signatures against
// the library, so they have to agree with its exports.
struct Driver {
    void (*boardselect)(std::int32_t);
    std::int32_t (*dmachannel)(std::uint8_t);
    std::int32_t (*settimeout)(std::uint32_t);
    std::int32_t (*setoutputEOS)(std::uint8_t, std::uint8_t);
    std::int32_t (*setinputEOS)(std::uint8_t);
    void (*transmit)(const char*, std::uint32_t, std::int32_t*);
    void (*tarray)(const void*, std::uint32_t, std::int32_t, std::int32_t*);
    void (*rarray)(void*, std::uint32_t, std::uint32_t*, std::int32_t*);
} driver;

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Lays out the files the host, the passport and the simulation read, and returns an empty path if
// the folder cannot be made. One board with one instrument at address 5 is enough for the query.
fs::path MakeMachine() {
    std::string pattern = (fs::temp_directory_path() / "tvio-lmx-bench-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so the path is taken from pattern only
    // afterwards.
    if (!mkdtemp(pattern.data()))
        return {};
    const fs::path root = pattern;
    for (const char* sub : {"registry", "run"})
        fs::create_directories(root / sub);
    WriteText(root / "windows/win.ini", "[VXIPNP]\r\nVXIPNPPATH=C:\\VXIPNP\\\r\n");
    // This is where VXIPNPPATH in win.ini leads: drive C: is the folder drives/c below the root.
    WriteText(root / "drives/c/VXIPNP/winNT/TnViLmx/TnViLmx.ini",
              "[GPIB0]\r\nMyAddress=0\r\nLmxBrdIndex=0\r\n");
    WriteText(root / "gpibsim.ini",
              "[Board LMX0]\n[Instrument Meter]\nBoard=LMX0\nAddress=5\n"
              "*IDN?=Tolvaner Instruments,TV100,1,1.0\n");
    // The root has to be set before the registry import below and before any library is loaded, so
    // that they work in this folder.
    setenv("TVIO_ROOT", root.c_str(), 1);
    win::ImportRegText(
        "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\National Instruments\\NI-VISA for Windows "
        "95/NT\\CurrentVersion\\IoLibraries\\TnViLmx.dll]\n"
        "\"LibraryPath\"=\"TnViLmx.dll\"\n\"LibraryEnabled\"=dword:00000001\n");
    return root;
}

bool BindDriver() {
    const win::HMODULE module = win::LoadLibrary("LmxDrv");
    if (!module)
        return false;
    // Taking the type from the field keeps the cast and the declaration from drifting apart.
    driver.boardselect = win::GetProc<decltype(driver.boardselect)>(module, "ieee488_boardselect");
    driver.dmachannel = win::GetProc<decltype(driver.dmachannel)>(module, "ieee488_dmachannel");
    driver.settimeout = win::GetProc<decltype(driver.settimeout)>(module, "ieee488_settimeout");
    driver.setoutputEOS =
        win::GetProc<decltype(driver.setoutputEOS)>(module, "ieee488_setoutputEOS");
    driver.setinputEOS = win::GetProc<decltype(driver.setinputEOS)>(module, "ieee488_setinputEOS");
    driver.transmit = win::GetProc<decltype(driver.transmit)>(module, "ieee488_transmit");
    driver.tarray = win::GetProc<decltype(driver.tarray)>(module, "ieee488_tarray");
    driver.rarray = win::GetProc<decltype(driver.rarray)>(module, "ieee488_rarray");
    // One missing export makes the whole binding fail, so the loops can call through the pointers
    // without testing them.
    return driver.boardselect && driver.dmachannel && driver.settimeout && driver.setoutputEOS &&
           driver.setinputEOS && driver.transmit && driver.tarray && driver.rarray;
}

void ThroughPassport(benchmark::State& state) {
    ViByte answer[256];
    int n = 0;
    for (auto _ : state) {
        ViUInt32 count = 0;
        // 5 is the length of "*IDN?". The comparison is with VI_SUCCESS itself, so a positive
        // completion code, such as a read that filled its buffer, also ends the run as failed.
        if (viWrite(session, reinterpret_cast<ViConstBuf>(kQuery), 5, &count) != VI_SUCCESS ||
            viRead(session, answer, sizeof answer, &count) != VI_SUCCESS) {
            state.SkipWithError("the round trip failed");
            break;
        }
        benchmark::DoNotOptimize(answer);
        // The log is cleared on every 1024th round trip, inside the timed loop; the direct loop
        // does the same, so the ratio is not tilted by it.
        if (++n % kTrimEvery == 0)
            gpibsim::ClearCallLog();
    }
}

// What the passport asks of the driver before each operation.
void Select() {
    // The board comes first, because the calls after it act on the selected board. The order and
    // the values are those of LmxBackend::SelectBoard with no DMA, 2000 ms and line feed both
    // ways.
    driver.boardselect(0);
    driver.dmachannel(0xFF);
    driver.settimeout(2000);
    driver.setoutputEOS('\n', 0);
    driver.setinputEOS('\n');
}

void Transmit(const char* command, std::int32_t* status) {
    driver.transmit(command, static_cast<std::uint32_t>(std::char_traits<char>::length(command)),
                    status);
}

// The driver calls of the passport's write and read, made directly.
void DirectOnDriver(benchmark::State& state) {
    char answer[256];
    int n = 0;
    for (auto _ : state) {
        std::int32_t status = 0;
        std::uint32_t length = 0;
        Select();
        Transmit("UNT UNL REN MTA LISTEN 5", &status);
        // Four of the five bytes go out as plain data. The last one, '?', is 63 and follows as
        // "EOI 63" so that it carries END, just as LmxBackend::SendData splits it.
        driver.tarray(kQuery, 4, 0, &status);
        Transmit("EOI 63", &status);
        Transmit("UNT UNL", &status);
        // The passport selects the board again for the read, so the direct loop pays for that too.
        Select();
        Transmit("UNT UNL REN MLA TALK 5", &status);
        driver.rarray(answer, sizeof answer, &length, &status);
        Transmit("UNT UNL", &status);
        // length is set to 0 at the start of each round, so a zero here means that no answer
        // arrived.
        if (length == 0) {
            state.SkipWithError("the round trip failed");
            break;
        }
        benchmark::DoNotOptimize(answer);
        if (++n % kTrimEvery == 0)
            gpibsim::ClearCallLog();
    }
}

// Keeps the time per round trip of each benchmark, to print their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred) {
                // GetAdjustedRealTime is in the run's own unit, so it is brought to seconds and
                // then to microseconds. With kMicrosecond the factors cancel: 12.5 stays 12.5.
                // With nanoseconds, 12500 * 1e6 / 1e9 is 12.5 as well.
                microseconds[run.benchmark_name()] =
                    run.GetAdjustedRealTime() * 1e6 /
                    benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
    }
    std::map<std::string, double> microseconds;
};

}  // namespace

int main(int argc, char** argv) {
    const fs::path root = MakeMachine();
    // The folder is made first, since the driver is loaded and configured from it; an empty root
    // skips the binding.
    if (root.empty() || !BindDriver()) {
        std::fprintf(stderr, "lmx_bench: cannot set up the machine folder or the driver\n");
        return 1;
    }
    ViSession rm = VI_NULL;
    if (viOpenDefaultRM(&rm) != VI_SUCCESS ||
        viOpen(rm, "GPIB0::5::INSTR", VI_NO_LOCK, 0, &session) != VI_SUCCESS) {
        std::fprintf(stderr, "lmx_bench: cannot open GPIB0::5::INSTR\n");
        return 1;
    }
    benchmark::RegisterBenchmark("ThroughPassport", ThroughPassport)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("DirectOnDriver", DirectOnDriver)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    viClose(session);
    viClose(rm);
    fs::remove_all(root);

    // A benchmark that failed or was filtered out on the command line has no entry, and operator[]
    // then yields 0. The check below turns that into exit code 1 and keeps the division from
    // running with a zero.
    const double passport = reporter.microseconds["ThroughPassport"];
    const double direct = reporter.microseconds["DirectOnDriver"];
    if (passport <= 0 || direct <= 0)
        return 1;
    std::printf("\nround trip through host and passport: %.2f us\n", passport);
    std::printf("round trip directly on the driver:    %.2f us\n", direct);
    std::printf("ratio:                                %.2f\n", passport / direct);
    return 0;
}
