#include <string>

#include "FixerSandbox.h"

namespace {

using fixer_test::FixerSandbox;

constexpr char kLmx[] = "LMX Equipment Corp.";
constexpr char kNi[] = "National Instruments Corporation";

class GpibRuleTest : public FixerSandbox {
  protected:
    struct Case {
        const char* name;
        std::string stored;  // the master folder's copy; empty: missing
        std::string system;  // the target folder's copy; empty: missing
        std::string storedAfter;
        std::string systemAfter;
        std::string storedBackup;  // empty: none
        std::string systemBackup;
    };

    // Each case gets its own prefix and folders; the entry is named in upper case.
    void Run(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            Entry(c.name, "GPIB-32.DLL", std::string("C:\\") + c.name + "\\stored",
                  std::string("C:\\") + c.name + "\\system");
            if (!c.stored.empty())
                Write(std::string(c.name) + "/stored/gpib-32.dll", c.stored, 1);
            if (!c.system.empty())
                Write(std::string(c.name) + "/system/gpib-32.dll", c.system, 1);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(Fix(c.name), com::S_OK);
            const std::string base = std::string(c.name) + "/";
            Check(base + "stored/gpib-32.dll", c.storedAfter);
            Check(base + "system/gpib-32.dll", c.systemAfter);
            Check(base + "stored/gpib-32.dll_00", c.storedBackup);
            Check(base + "system/gpib-32.dll_00", c.systemBackup);
        }
    }
    void Check(const std::string& relative, const std::string& content) {
        EXPECT_EQ(Exists(relative), !content.empty()) << relative;
        if (!content.empty() && Exists(relative)) {
            // Contents are whole executables: say which file differs, not how.
            EXPECT_TRUE(Read(relative) == content) << relative;
        }
    }
};

TEST_F(GpibRuleTest, ChoosesTheDirectionByVersionAndMaker) {
    InstallGpibDriver();
    const std::string v1lmx = Versioned(1, 0, kLmx), v2lmx = Versioned(2, 0, kLmx);
    const std::string v1ni = Versioned(1, 0, kNi), v2ni = Versioned(2, 0, kNi);
    const std::string v3ni = Versioned(3, 0, kNi), v2other = Versioned(2, 0, "Someone Else");
    Run({
        {"StoredNewer", v3ni, v2ni, v3ni, v3ni, "", v2ni},
        // The LMX installation's copy gives way even to an older stored one.
        {"SystemFromLmx", v1lmx, v2lmx, v1lmx, v1lmx, "", v2lmx},
        {"SystemFromLmxAnyCase", v1ni, Versioned(2, 0, "lmx equipment corp."), v1ni, v1ni, "",
         Versioned(2, 0, "lmx equipment corp.")},
        // A newer NI copy on the system refreshes the stored one.
        {"SystemNiNewer", v1ni, v2ni, v2ni, v2ni, v1ni, ""},
        {"StoredMissing", "", v2ni, v2ni, v2ni, "", ""},
        {"SameVersion", v2ni, v2ni, v2ni, v2ni, "", ""},
        {"OtherMaker", v1ni, v2other, v1ni, v2other, "", ""},
    });
}

TEST_F(GpibRuleTest, LeavesBothCopiesWithoutTheGpibDriver) {
    const std::string v1lmx = Versioned(1, 0, kLmx), v3ni = Versioned(3, 0, kNi);
    // The rule takes the entry in any case of its name: an ordinary copy would run here.
    for (const char* name : {"gpib-32.dll", "Gpib-32.Dll"}) {
        const std::string prefix = name[0] == 'g' ? "Lower" : "Mixed";
        Entry(prefix, name, "C:\\" + prefix + "\\stored", "C:\\" + prefix + "\\system");
        Write(prefix + "/stored/gpib-32.dll", v3ni, 1);
        Write(prefix + "/system/gpib-32.dll", v1lmx, 1);
        EXPECT_EQ(Fix(prefix.c_str()), com::S_OK);
        EXPECT_TRUE(Read(prefix + "/system/gpib-32.dll") == v1lmx) << name;
    }
    Run({{"NotInstalled", v3ni, v1lmx, v3ni, v1lmx, "", ""}});
    // A CurrentVersion whose own key is missing does not count as installed.
    SetValue("Software\\National Instruments\\NI-488.2M", "CurrentVersion", win::REG_SZ,
             Terminated("9.9"));
    EXPECT_EQ(fixer::IsNI4882Installed(), com::E_UNEXPECTED);
    Run({{"VersionKeyMissing", v3ni, v1lmx, v3ni, v1lmx, "", ""}});
    InstallGpibDriver();
    EXPECT_EQ(fixer::IsNI4882Installed(), com::S_OK);
}

}  // namespace
