// A sandbox machine for the fixer's tests: installed-driver entries in the registry and
// files under drive C, with helpers to make versioned files and to see what changed.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "DependencyFixer.h"
#include "testing/ExecutableBuilder.h"
#include "testing/TestMachine.h"
#include "win/Registry.h"

namespace fixer_test {

namespace fs = std::filesystem;

inline const std::string kDrivers = fixer::kInstalledDriversKey;

class FixerSandbox : public ::testing::Test {
  protected:
    static void SetValue(const std::string& path, const std::string& name, win::DWORD type,
                         const std::string& bytes) {
        win::HKEY key = 0;
        ASSERT_EQ(win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, path, 0, win::KEY_ALL_ACCESS, &key,
                                      nullptr),
                  win::ERROR_SUCCESS)
            << path;
        ASSERT_EQ(
            win::RegSetValueEx(key, name, type, reinterpret_cast<const win::BYTE*>(bytes.data()),
                               static_cast<win::DWORD>(bytes.size())),
            win::ERROR_SUCCESS);
        win::RegCloseKey(key);
    }
    static std::string Terminated(const std::string& text) { return text + std::string(1, '\0'); }

    // One RequiredFileList entry of an installed driver.
    static void Entry(const std::string& prefix, const std::string& file, const std::string& source,
                      const std::string& destination, win::DWORD type = win::REG_SZ) {
        const std::string key = kDrivers + "\\" + prefix + "\\RequiredFileList\\" + file;
        SetValue(key, "Source", type, Terminated(source));
        SetValue(key, "Destination", type, Terminated(destination));
    }

    // The GPIB driver's registry key, as its installation leaves it.
    static void InstallGpibDriver() {
        const std::string key = "Software\\National Instruments\\NI-488.2M";
        SetValue(key, "CurrentVersion", win::REG_SZ, Terminated("2.2"));
        SetValue(key + "\\2.2", "InstallDir", win::REG_SZ, Terminated("C:\\GPIB-NT"));
    }

    // A PE file with that file version and CompanyName; tag tells copies apart.
    static std::string Versioned(std::uint32_t ms, std::uint32_t ls,
                                 const std::string& company = "Acme Widgets",
                                 const std::string& tag = "") {
        testing_support::VersionContent content;
        content.fileVersionMS = ms;
        content.fileVersionLS = ls;
        content.tables = {{"040904B0", {{"CompanyName", company}, {"Comments", tag}}}};
        content.translations = {{0x0409, 0x04B0}};
        return testing_support::PeFile(testing_support::WideVersionBlock(content));
    }

    fs::path Native(const std::string& relative) const {
        return machine_.Root() / "drives/c" / relative;
    }
    // Writes drives/c/<relative>, last written ageHours ago.
    void Write(const std::string& relative, const std::string& bytes, int ageHours = 0) const {
        machine_.WriteFile("drives/c/" + relative, bytes);
        fs::last_write_time(Native(relative),
                            fs::file_time_type::clock::now() - std::chrono::hours(ageHours));
    }
    std::string Read(const std::string& relative) const {
        return testing_support::ReadAll(Native(relative));
    }
    bool Exists(const std::string& relative) const { return fs::exists(Native(relative)); }

    // Every file and folder under the machine folder but the registry, with contents.
    std::map<std::string, std::string> Tree() const {
        std::map<std::string, std::string> tree;
        for (const auto& entry : fs::recursive_directory_iterator(machine_.Root())) {
            const std::string relative = fs::relative(entry.path(), machine_.Root()).string();
            if (relative.rfind("registry", 0) == 0 || relative.rfind("run", 0) == 0)
                continue;
            tree[relative] =
                entry.is_regular_file() ? testing_support::ReadAll(entry.path()) : "<folder>";
        }
        return tree;
    }

    static com::HRESULT Fix(const char* prefix) {
        return fixer::FixDriverRequiredFiles(win::HKEY_LOCAL_MACHINE, fixer::kInstalledDriversKey,
                                             prefix);
    }

    testing_support::TestMachine machine_;
};

}  // namespace fixer_test
