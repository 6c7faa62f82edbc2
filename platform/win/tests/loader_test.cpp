/*
 * Checks loading, export lookup, name resolution and unloading with small real libraries that lie
 * beside the test program. Their DllMain calls back into TvioTestRecord, which this program
 * exports and which adds each call to one shared event list. The fixture empties that list before
 * each of its tests, so a test sees only its own attaches and detaches. The exit test cannot read
 * the list of its child process, so it checks the order of detaches from what the child prints to
 * stderr.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/TestMachine.h"
#include "win/Dll.h"
#include "win/Loader.h"
#include "win/Paths.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TestMachine;

// One reported DllMain call. The defaulted equality compares all three fields, so a test can check
// a handle together with the reason it was passed for.
struct Event {
    std::string library;
    win::DWORD reason;
    void* instance;
    bool operator==(const Event&) const = default;
};
// Kept at file scope because the callback is a plain C function with no argument that could carry
// a fixture.
std::vector<Event> events;

}  // namespace

// The test libraries report their DllMain calls here.
extern "C" __attribute__((visibility("default"))) void TvioTestRecord(const char* library,
                                                                      win::DWORD reason,
                                                                      void* instance,
                                                                      void* reserved) {
    // The name is copied into a std::string, as the literal belongs to the library and would be
    // gone once that is unloaded; tests read events after that.
    events.push_back({library, reason, instance});
    // A non-null reserved pointer on detach means the process is ending, as in the Windows
    // contract for DllMain; a detach caused by FreeLibrary passes null.
    if (reason == win::DLL_PROCESS_DETACH && reserved) {
        std::fprintf(stderr, "%s detached at exit\n", library);
    }
}

namespace {

constexpr win::DWORD kAttach = win::DLL_PROCESS_ATTACH;
constexpr win::DWORD kDetach = win::DLL_PROCESS_DETACH;

// RTLD_NOLOAD answers a handle only for a library that is already loaded, but that handle counts
// as one more reference. Without the dlclose the check itself would keep the library loaded, and
// the later tests for unloading would fail.
bool IsLoaded(const fs::path& file) {
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

class Loader : public ::testing::Test {
  protected:
    // A search path inherited from the caller's environment could let a name resolve that a test
    // expects to be missing.
    void SetUp() override {
        events.clear();
        unsetenv("TVIO_LIBRARY_PATH");
    }
    void TearDown() override { unsetenv("TVIO_LIBRARY_PATH"); }

    static fs::path Built(const std::string& file) { return win::ProgramFolder() / file; }

    // GoogleTest makes a new fixture object for each test, so each gets its own machine folder, in
    // place before SetUp runs.
    TestMachine machine;
};

TEST_F(Loader, AttachesOnceAndDetachesOnTheLastFree) {
    win::HMODULE first = win::LoadLibrary("tvtest_recorder.so");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(events, (std::vector<Event>{{"tvtest_recorder", kAttach, first}}));
    // The full path leads to the same module as the bare name. It gives the same handle and a
    // second reference but no second attach, so two frees are needed below.
    EXPECT_EQ(win::LoadLibrary(Built("tvtest_recorder.so").string()), first);
    EXPECT_EQ(win::GetModuleHandle("TVTEST_RECORDER"), first);
    EXPECT_EQ(win::GetModuleFileName(first), Built("tvtest_recorder.so"));

    EXPECT_TRUE(win::FreeLibrary(first));
    // The first free only lowers the count: the attach is still the one event and the library is
    // still loaded.
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(IsLoaded(Built("tvtest_recorder.so")));

    EXPECT_TRUE(win::FreeLibrary(first));
    EXPECT_EQ(events.back(), (Event{"tvtest_recorder", kDetach, first}));
    EXPECT_FALSE(IsLoaded(Built("tvtest_recorder.so")));
    EXPECT_EQ(win::GetModuleHandle("tvtest_recorder"), nullptr);
    // No reference is left, so the old handle is refused with an error instead of being counted
    // down again.
    EXPECT_FALSE(win::FreeLibrary(first));
    EXPECT_EQ(win::GetLastError(), static_cast<win::DWORD>(win::ERROR_INVALID_HANDLE));
}

TEST_F(Loader, FailedInitialisationUnloads) {
    EXPECT_EQ(win::LoadLibrary("tvtest_failing"), nullptr);
    EXPECT_EQ(win::GetLastError(), static_cast<win::DWORD>(win::ERROR_DLL_INIT_FAILED));
    // Stops the test here if an event is missing, since the next lines index both.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].reason, kAttach);
    EXPECT_EQ(events[1].reason, kDetach);  // Windows lets it undo a partial start
    EXPECT_FALSE(IsLoaded(Built("tvtest_failing.dll")));
    EXPECT_EQ(win::GetModuleHandle("tvtest_failing"), nullptr);
}

TEST_F(Loader, FindsExportsByNameAndOrdinal) {
    win::HMODULE module = win::LoadLibrary("tvtest_recorder");
    ASSERT_NE(module, nullptr);
    using Unary = int (*)(int);
    // The recorder library exports Twice under its name and as ordinal 3, so both lookups must
    // give the same address.
    const auto byName = win::GetProc<Unary>(module, "Twice");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(win::GetProc<Unary>(module, 3u), byName);
    EXPECT_EQ(byName(21), 42);
    // Ordinal 4 comes from ordinal_4, which adds 4 to its argument, so 1 gives 5.
    const auto ordinalOnly = win::GetProc<Unary>(module, 4u);
    ASSERT_NE(ordinalOnly, nullptr);
    EXPECT_EQ(ordinalOnly(1), 5);

    // Not exported, or exported only by a library it depends on.
    for (const char* name : {"Absent", "Plain"}) {
        // Cleared on each pass, so that the error left by the pass before cannot satisfy the
        // check.
        win::SetLastError(0);
        EXPECT_EQ(win::GetProcAddress(module, name), nullptr) << name;
        EXPECT_EQ(win::GetLastError(), static_cast<win::DWORD>(win::ERROR_PROC_NOT_FOUND));
    }
    EXPECT_EQ(win::GetProcAddress(module, 9u), nullptr);
    EXPECT_EQ(win::GetLastError(), static_cast<win::DWORD>(win::ERROR_PROC_NOT_FOUND));
    EXPECT_TRUE(win::FreeLibrary(module));
}

TEST_F(Loader, ReportsWhatIsMissingOrBroken) {
    EXPECT_EQ(win::LoadLibrary("tvtest_absent.dll"), nullptr);
    EXPECT_EQ(win::GetLastError(), static_cast<win::DWORD>(win::ERROR_MOD_NOT_FOUND));

    // The file exists but is no library, which must be told apart from a file that is not found.
    machine.WriteFile("drives/c/Bad/broken.dll", "not a library");
    EXPECT_EQ(win::LoadLibrary("C:\\Bad\\broken.dll"), nullptr);
    EXPECT_EQ(win::GetLastError(), static_cast<win::DWORD>(win::ERROR_BAD_EXE_FORMAT));
}

TEST_F(Loader, ResolvesNamesLikeWindowsOverSharedObjects) {
    // The copies differ from the requested names in case, ending or folder. The recorder copy
    // under onpath is a decoy: it would be found only if the search path came before the program
    // folder.
    const fs::path plain = Built("libtvtest_plain.so");
    fs::create_directories(machine.Root() / "drives/c/Drivers/Bin");
    fs::create_directories(machine.Root() / "onpath");
    fs::copy_file(plain, machine.Root() / "drives/c/Drivers/Bin/Plain.dll");
    fs::copy_file(plain, machine.Root() / "onpath/TvTest_OnPath.so");
    fs::copy_file(Built("tvtest_recorder.so"), machine.Root() / "onpath/tvtest_recorder.so");
    // The list starts with a folder that is not created and an empty entry between the two colons;
    // neither may stop the search before it reaches onpath.
    const std::string path =
        (machine.Root() / "empty").string() + "::" + (machine.Root() / "onpath").string();
    setenv("TVIO_LIBRARY_PATH", path.c_str(), 1);

    // The ending is only a hint: tvtest_plain.dll finds libtvtest_plain.so, with a prefix added
    // and the ending changed, while tvtest_second without an ending finds a .dll. Results carry
    // the spelling on disk.
    const std::vector<std::pair<std::string, fs::path>> cases = {
        {"tvtest_recorder.dll", Built("tvtest_recorder.so")},  // program folder first
        {"TVTEST_Recorder", Built("tvtest_recorder.so")},
        {"tvtest_second", Built("tvtest_second.dll")},
        {"tvtest_plain.dll", plain},
        {"tvtest_onpath.dll", machine.Root() / "onpath/TvTest_OnPath.so"},
        {"c:\\drivers\\BIN\\plain.DLL", machine.Root() / "drives/c/Drivers/Bin/Plain.dll"},
        {(machine.Root() / "onpath/tvtest_onpath").string(),
         machine.Root() / "onpath/TvTest_OnPath.so"},
        // A folder given is the only place looked in.
        {"C:\\Drivers\\tvtest_recorder.dll", fs::path()},
        {"C:\\Drivers\\Bin\\", fs::path()},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(win::ResolveLibrary(name), expected) << name;
    }

    // The name has no ending and the wrong case, yet the module is afterwards known as plain.dll.
    win::HMODULE module = win::LoadLibrary("C:\\DRIVERS\\bin\\plain");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(win::GetProc<int (*)()>(module, "Plain")(), 42);
    EXPECT_EQ(win::GetModuleHandle("plain.dll"), module);
    EXPECT_TRUE(win::FreeLibrary(module));
}

TEST_F(Loader, LooksForBareNamesWhereWindowsDoes) {
    // Every copy made below is this same library, so its code cannot show which folder won; only
    // the resolved path can.
    const fs::path plain = Built("libtvtest_plain.so");
    const fs::path system = machine.Root() / "windows/system32";
    const fs::path windows = machine.Root() / "windows";
    const fs::path onPath = machine.Root() / "onpath";
    fs::create_directories(system);
    fs::create_directories(onPath);
    // Each name lies in several of the folders; the first folder in the search order wins.
    const std::vector<std::pair<std::string, std::vector<fs::path>>> copies = {
        {"tvtest_recorder.dll", {system, windows, onPath}},  // also in the program's folder
        {"TvTest_Sys.dll", {system, windows, onPath}},
        {"tvtest_win.so", {windows, onPath}},
        {"tvtest_path.dll", {onPath}},
    };
    for (const auto& [file, folders] : copies) {
        for (const fs::path& folder : folders)
            fs::copy_file(plain, folder / file);
    }
    setenv("TVIO_LIBRARY_PATH", onPath.c_str(), 1);

    // For example, TvTest_Sys.dll lies in three folders and the system folder wins, while
    // tvtest_win.so is missing there and comes from the windows folder before the search path is
    // reached.
    const std::vector<std::pair<std::string, fs::path>> cases = {
        {"tvtest_recorder", Built("tvtest_recorder.so")},
        {"tvtest_sys.dll", system / "TvTest_Sys.dll"},
        {"TVTEST_WIN", windows / "tvtest_win.so"},
        {"tvtest_path", onPath / "tvtest_path.dll"},
        {"tvtest_nowhere", fs::path()},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(win::ResolveLibrary(name), expected) << name;
    }

    // A library found in the system folder loads from there.
    win::HMODULE module = win::LoadLibrary("tvtest_sys");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(win::GetModuleFileName(module), system / "TvTest_Sys.dll");
    EXPECT_EQ(win::GetProc<int (*)()>(module, "Plain")(), 42);
    EXPECT_TRUE(win::FreeLibrary(module));
}

TEST(LoaderExit, DetachesWhatIsStillLoadedLatestFirst) {
    // The threadsafe style runs the test program anew for the child, so no library or event from
    // earlier tests is carried into it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected text is matched as a pattern on the child's stderr. The recorder is loaded
    // first and must be detached last, because a library may rely on one loaded before it.
    EXPECT_EXIT(
        {
            win::LoadLibrary("tvtest_recorder");
            win::LoadLibrary("tvtest_second");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "tvtest_second detached at exit\ntvtest_recorder detached at exit");
}

}  // namespace
