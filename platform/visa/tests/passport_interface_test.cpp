/*
 * Checks the passport interface as a caller sees it: the ini readers, the framework folder, the
 * exports by ordinal and the delay hook. The first two work on files and registry text placed in a
 * TestMachine, the last two on the linked functions alone. The platform id and the delay hook are
 * not set through the machine, so the tests that change them put them back themselves.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/TestMachine.h"
#include "visa/HostTesting.h"
#include "visa/PassportInterface.h"
#include "win/Environment.h"
#include "win/Registry.h"

namespace {

using testing_support::TestMachine;

// The Windows form of drives/c/Tv/test.ini, the path under which the test writes the file.
constexpr const char* kIni = "C:\\Tv\\test.ini";

TEST(PassportInterface, IniReadersGiveValuesOrDefaults) {
    TestMachine machine;
    machine.WriteFile("drives/c/Tv/test.ini",
                      "[GPIB0]\nMyAddress = 0\ntmo=5000\nneg=-1\nname = \"quoted text\"\n"
                      "long=" +
                          std::string(300, 'x') + "\n");
    ViInt16 shortValue = 0;
    // Section and key differ from the file in case, and the file has blanks around the equals
    // sign. A stored 0 has to come back as 0 and not as the default 9999.
    ASSERT_EQ(PpIniShort(kIni, "gpib0", "myaddress", 9999, &shortValue), VI_SUCCESS);
    EXPECT_EQ(shortValue, 0);
    PpIniShort(kIni, "GPIB1", "MyAddress", 9999, &shortValue);
    EXPECT_EQ(shortValue, 9999);
    PpIniShort(kIni, "GPIB0", "neg", 9999, &shortValue);
    EXPECT_EQ(shortValue, -1);

    ViInt32 longValue = 0;
    PpIniLong(kIni, "GPIB0", "tmo", 2000, &longValue);
    EXPECT_EQ(longValue, 5000);
    PpIniLong(kIni, "GPIB0", "missing", 2000, &longValue);
    EXPECT_EQ(longValue, 2000);

    ViChar text[256];
    PpIniString(kIni, "GPIB0", "name", "no", text);
    EXPECT_STREQ(text, "quoted text");
    PpIniString(kIni, "GPIB0", "absent", "no", text);
    EXPECT_STREQ(text, "no");
    // The 300 characters in the file are cut to 255, which with the NUL fill the 256 of text
    // exactly.
    PpIniString(kIni, "GPIB0", "long", "", text);
    EXPECT_EQ(std::string(text), std::string(255, 'x'));
}

TEST(PassportInterface, FrameworkFolderIsTheRootAndTheOsFolder) {
    struct Case {
        const char* winIni;    // VXIPNPPATH in win.ini, or null
        const char* registry;  // VXIPNPPATH in the registry, or null
        win::DWORD platform;
        const char* folder;
    };
    // In order: a root without and with its trailing backslash gives the same folder, and win.ini
    // wins over the registry; the registry serves when win.ini has no value; an unknown platform
    // id (7) gives the root alone, without the trailing backslash; no root at all gives an empty
    // string.
    const Case cases[] = {
        {"C:\\VXIPNP", nullptr, win::VER_PLATFORM_WIN32_NT, "C:\\VXIPNP\\winNT"},
        {"C:\\VXIPNP\\", "D:\\Other\\", win::VER_PLATFORM_WIN32_NT, "C:\\VXIPNP\\winNT"},
        {nullptr, "D:\\Other\\", win::VER_PLATFORM_WIN32_WINDOWS, "D:\\Other\\win95"},
        {"C:\\VXIPNP\\", nullptr, 7, "C:\\VXIPNP"},
        {nullptr, nullptr, win::VER_PLATFORM_WIN32_NT, ""},
    };
    for (const Case& c : cases) {
        // A new machine for each row keeps the win.ini and registry value of one row out of the
        // next.
        TestMachine machine;
        if (c.winIni) {
            machine.WriteFile("windows/win.ini",
                              std::string("[VXIPNP]\nVXIPNPPATH=") + c.winIni + "\n");
        }
        if (c.registry) {
            std::string path = c.registry;
            std::string escaped;
            for (char ch : path)
                escaped += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
            ASSERT_TRUE(
                win::ImportRegText("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\VXIPNP_"
                                   "Alliance\\VXIPNP\\CurrentVersion]\n"
                                   "\"VXIPNPPATH\"=\"" +
                                   escaped + "\"\n"));
        }
        win::SetPlatformIdForTesting(c.platform);
        // Filled beforehand so that the last row shows an empty string being written, not a buffer
        // left alone.
        ViChar folder[1000] = "unchanged";
        EXPECT_EQ(PpFrameworkFolder(folder), VI_SUCCESS);
        EXPECT_STREQ(folder, c.folder);
        win::ResetPlatformIdForTesting();
    }
}

TEST(PassportInterface, EntriesAreExportedByOrdinal) {
    const std::vector<std::pair<int, void*>> ordinals = {
        {10, reinterpret_cast<void*>(&PpIniString)},
        {11, reinterpret_cast<void*>(&PpIniLong)},
        {12, reinterpret_cast<void*>(&PpIniShort)},
        {16, reinterpret_cast<void*>(&PpFrameworkFolder)},
        {30, reinterpret_cast<void*>(&PpCreateSemaphore)},
        {31, reinterpret_cast<void*>(&PpWaitSemaphore)},
        {32, reinterpret_cast<void*>(&PpReleaseSemaphore)},
        {40, reinterpret_cast<void*>(&PpCreateOpTable)},
        {41, reinterpret_cast<void*>(&PpRegisterOp)},
        {43, reinterpret_cast<void*>(&PpMatchFindExpr)},
        {44, reinterpret_cast<void*>(&PpEvalAttrClause)},
        {45, reinterpret_cast<void*>(&PpAppendFindList)},
        {56, reinterpret_cast<void*>(&PpBindSession)},
        {63, reinterpret_cast<void*>(&PpUnload)},
        {73, reinterpret_cast<void*>(&PpDelay)},
    };
    for (const auto& [ordinal, function] : ordinals) {
        const std::string symbol = "ordinal_" + std::to_string(ordinal);
        // dlsym answers null for a symbol that is not exported, so a missing ordinal fails here
        // just as one bound to the wrong function does.
        EXPECT_EQ(dlsym(RTLD_DEFAULT, symbol.c_str()), function) << symbol;
    }
}

TEST(PassportInterface, DelaysGoThroughTheHook) {
    std::vector<ViUInt32> delays;
    visa::testing::SetDelayHook([&](ViUInt32 ms) { delays.push_back(ms); });
    EXPECT_EQ(PpDelay(100), VI_SUCCESS);
    // The hook holds a reference to the local delays, so it has to be replaced before the test
    // returns.
    visa::testing::SetDelayHook({});
    EXPECT_EQ(delays, std::vector<ViUInt32>{100});
}

}  // namespace
