// The dependency fixer as the panel's unload runs it: the real fixer library, registered
// into the machine folder with its own DllRegisterServer and reached by its class id.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "StoreTesting.h"
#include "com/Activation.h"
#include "store/CConfigTree.h"
#include "store/CTolvanerConfigurator.h"
#include "store/IviConfig.h"
#include "win/Loader.h"
#include "win/Registry.h"

namespace {

namespace fs = std::filesystem;

const std::string kInstalled =
    "Software\\Tolvaner Instruments Inc.\\TolvanerIOLayer\\InstalledDrivers\\";

// The terminating NUL is added here and is part of the stored size.
void SetText(const std::string& path, const std::string& name, const std::string& text) {
    win::HKEY key = 0;
    ASSERT_EQ(
        win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, path, 0, win::KEY_ALL_ACCESS, &key, nullptr),
        win::ERROR_SUCCESS);
    const std::string bytes = text + std::string(1, '\0');
    win::RegSetValueEx(key, name, win::REG_SZ, reinterpret_cast<const win::BYTE*>(bytes.data()),
                       static_cast<win::DWORD>(bytes.size()));
    win::RegCloseKey(key);
}

// Empty means that the key itself is missing. A key without a default value gives an empty text
// instead, and a stored text is cut at its first NUL.
std::optional<std::string> ClassesText(const std::string& path) {
    win::HKEY key = 0;
    if (win::RegOpenKeyEx(win::HKEY_CLASSES_ROOT, path, 0, win::KEY_READ, &key) !=
        win::ERROR_SUCCESS) {
        return std::nullopt;
    }
    win::RegValue value;
    win::RegQueryValue(key, "", &value);
    win::RegCloseKey(key);
    const std::string text(value.data.begin(), value.data.end());
    return text.substr(0, text.find('\0'));
}

TEST(DriverDependencies, AfterSaveAndReleaseTheFixerRefreshesTheSystemAndEveryDriver) {
    store_testing::StoreMachine machine;
    // NoPrefix has nothing to hand to the fixer, and the driver with prefix pn is deliberately not
    // in this file: it is added in memory further down.
    machine.WriteC(store_testing::StoreMachine::kIviConf,
                   "[Driver->A]\r\nPrefix = pa\r\n[Driver->NoPrefix]\r\nDescription = x\r\n");
    // One support file per entry: the master copy is newer than the one in use.
    const auto age = [&](const std::string& relative, int hours) {
        // Ages are set outright because files written moments apart would not differ reliably. The
        // master copy is made one hour old and the one in use five, so the master is newer.
        fs::last_write_time(machine.Root() / "drives/c" / relative,
                            fs::file_time_type::clock::now() - std::chrono::hours(hours));
    };
    // The last entry is installed and out of date like the others, but no driver names it, so its
    // file must stay as it is.
    for (const std::string entry : {"TVIOLayer", "pa", "pn", "untouched"}) {
        const std::string file = entry + ".dll";
        SetText(kInstalled + entry + "\\RequiredFileList\\" + file, "Source", "C:\\master");
        SetText(kInstalled + entry + "\\RequiredFileList\\" + file, "Destination", "C:\\bin");
        machine.WriteC("master/" + file, "new " + entry);
        machine.WriteC("bin/" + file, "old " + entry);
        age("master/" + file, 1);
        age("bin/" + file, 5);
    }

    const win::HMODULE fixer = win::LoadLibrary("TNFixer.dll");
    ASSERT_TRUE(fixer);
    const auto registerServer =
        win::GetProc<com::DllRegisterServerProc>(fixer, "DllRegisterServer");
    ASSERT_TRUE(registerServer);
    // Registration writes the class id's server path, through which the fixer is found when
    // FixDriverDependencies runs; without it that call would do nothing.
    ASSERT_EQ(registerServer(), com::S_OK);
    const auto server =
        ClassesText("CLSID\\{5456BD90-073D-11D5-9DF7-00A0C9050977}\\InprocServer32");
    ASSERT_TRUE(server);
    // The library is asked for as TNFixer.dll but registers itself under the name of the file
    // really loaded.
    EXPECT_EQ(fs::path(*server).filename(), "TNFixer.so");

    // The window's part: a driver added in memory, the store saved, the configurator
    // released while the window still holds the store; then its unload runs the fixer.
    auto configurator = std::make_shared<store::CTolvanerConfigurator>();
    // This shared pointer keeps the store alive once the configurator is released.
    const std::shared_ptr<store::IviConfig> ivi = configurator->GetIviConfig();
    const auto view = configurator->BeginTransaction(store::Configurator_VirtualInstrument);
    const auto keys = store::CConfigTree::Create();
    keys->Add("Prefix", "pn");
    // The new driver hangs below the operation node with its attributes as a value tree, and the
    // commit carries it into the store.
    view->Add("TolvanerConfiguratorOperation")->Add("Driver->New", keys);
    configurator->CommitTransaction(view);
    ivi->SaveIniFile();
    configurator.reset();
    // Runs on the store alone; pn is refreshed below only if the committed driver is in it.
    ivi->FixDriverDependencies();

    for (const std::string entry : {"TVIOLayer", "pa", "pn"}) {
        EXPECT_EQ(machine.ReadC("bin/" + entry + ".dll"), "new " + entry);
        // The replaced file is kept beside the new one, with _00 added to its name.
        EXPECT_EQ(machine.ReadC("bin/" + entry + ".dll_00"), "old " + entry);
    }
    // Being installed is not enough: without a driver of that prefix the older file stays in use.
    EXPECT_EQ(machine.ReadC("bin/untouched.dll"), "old untouched");
}

}  // namespace
