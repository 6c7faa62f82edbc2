/*
 * Lists passports in the registry, opens the default resource manager and checks which libraries
 * stayed loaded and which operations their tables hold. Entry builds the registry text for one
 * library, and Load imports that text before it opens the manager, since the list has to be in
 * place by then.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/TestMachine.h"
#include "visa/HostTesting.h"
#include "visa/Visa.h"
#include "win/Loader.h"
#include "win/Registry.h"

namespace {

// Writes the bytes as comma-separated hex pairs with the closing NUL, as a hex(2) registry value
// holds them: "%T" becomes 25,54,00.
std::string HexText(const std::string& text) {
    std::string hex;
    for (const char c : text + '\0') {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(c));
        if (!hex.empty())
            hex += ',';
        hex += byte;
    }
    return hex;
}

// pathValue goes in as it stands, so the caller supplies the quotes or the hex(2) form. enabled
// must be a single digit, because it completes the eight digits of the dword.
std::string Entry(const std::string& name, const std::string& pathValue, int enabled) {
    return "[HKEY_LOCAL_MACHINE\\SOFTWARE\\National Instruments\\NI-VISA for Windows 95/NT\\"
           "CurrentVersion\\IoLibraries\\" +
           name + "]\n\"LibraryPath\"=" + pathValue + "\n\"LibraryEnabled\"=dword:0000000" +
           std::to_string(enabled) + "\n\n";
}

class PassportList : public ::testing::Test {
  protected:
    // Runs before the machine member is destroyed, so the host is reset while its machine still
    // exists.
    void TearDown() override {
        visa::testing::ResetHost();
        unsetenv("TVTEST_NAME");
    }
    void Load(const std::string& entries) {
        ASSERT_TRUE(win::ImportRegText("REGEDIT4\n\n" + entries));
        ViSession rm = VI_NULL;
        ASSERT_EQ(viOpenDefaultRM(&rm), VI_SUCCESS);
    }
    testing_support::TestMachine machine;
};

TEST_F(PassportList, LoadsEveryEnabledPassport) {
    // The listed path holds only %TVTEST_NAME%.dll, so the library is found only if the reference
    // is expanded.
    setenv("TVTEST_NAME", "ListedPassport", 1);
    Load(Entry("Listed.dll", "hex(2):" + HexText("%TVTEST_NAME%.dll"), 1) +
         Entry("Off.dll", "\"RefusingPassport.dll\"", 0) +
         Entry("Missing.dll", "\"NoSuchPassport.dll\"", 1));
    EXPECT_EQ(visa::testing::LoadedPassports(), std::vector<std::string>{"ListedPassport.dll"});
    EXPECT_EQ(visa::testing::RegisteredOperations("ListedPassport.Table"),
              std::vector<std::string>{"viParseRsrc"});

    // A passport that is freed takes its tables with it.
    visa::testing::ResetHost();
    EXPECT_TRUE(visa::testing::RegisteredOperations("ListedPassport.Table").empty());
}

TEST_F(PassportList, ARefusedAttachLeavesNoTableBehind) {
    Load(Entry("Refusing.dll", "\"RefusingPassport.dll\"", 1));
    EXPECT_TRUE(visa::testing::LoadedPassports().empty());
    EXPECT_TRUE(visa::testing::RegisteredOperations("RefusingPassport.Table").empty());
    // It was found and attached, and made its table before it refused.
    EXPECT_EQ(win::LoadLibrary("RefusingPassport.dll"), nullptr);
    // This code, and not the one for a module not found, shows that DllMain itself refused.
    EXPECT_EQ(win::GetLastError(), static_cast<win::DWORD>(win::ERROR_DLL_INIT_FAILED));
}

}  // namespace
