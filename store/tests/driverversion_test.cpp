#include <gtest/gtest.h>

#include "StoreTesting.h"
#include "store/IviConfig.h"
#include "store/Section.h"
#include "store/moduleInstCnfg.h"
#include "win/Registry.h"

using store::KeyPtr;
using store::Section;

namespace {

class DriverVersionTest : public ::testing::Test {
  protected:
    DriverVersionTest() {
        const std::string key =
            "SOFTWARE\\Tolvaner Instruments Inc.\\TolvanerIOLayer\\InstalledDrivers\\tkdmm";
        win::HKEY handle = 0;
        EXPECT_EQ(win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, key, 0, win::KEY_ALL_ACCESS, &handle,
                                      nullptr),
                  win::ERROR_SUCCESS);
        const std::string version("2.1.0", 6);  // with its NUL
        win::RegSetValueEx(handle, "Version", win::REG_SZ,
                           reinterpret_cast<const win::BYTE*>(version.data()),
                           static_cast<win::DWORD>(version.size()));
        win::RegCloseKey(handle);
    }

    static int Versions(const Section& s) {
        int n = 0;
        for (const KeyPtr& key : s.Keys())
            n += key->Name() == "DriverVersion";
        return n;
    }

    store_testing::StoreMachine machine;
};

}  // namespace

TEST_F(DriverVersionTest, InstalledVersionIsShownNeverWritten) {
    const std::string text =
        "[Driver->A]\r\nDriverVersion = \"stale\"\r\nPrefix = tkdmm\r\n"
        "[Driver->B]\r\nPrefix = other\r\nDriverVersion = \"stale\"\r\n"
        "[Driver->C]\r\nprefix = tkdmm\r\n";
    store::IviConfig ivi;
    ivi.IniFile(machine.WriteC("ivi.ini", text));

    const auto a = ivi.FindSection("Driver->A");
    ASSERT_EQ(Versions(*a), 1);
    const KeyPtr version = a->Keys().Find("DriverVersion");
    EXPECT_EQ(version->Value(), "2.1.0");
    EXPECT_EQ(version->ValueType(), store::ValueType_Derived);
    EXPECT_EQ(version->context(), 107);
    EXPECT_EQ(a->Keys().Item(a->Keys().Count()), version);  // filed after the lines read

    // Typed again, still one key; without an installed version, none.
    a->ApplySectionType(0);
    a->Keys().Find("Prefix")->ClassifyBySectionType(store::Kind_Driver);
    EXPECT_EQ(Versions(*a), 1);
    EXPECT_EQ(Versions(*ivi.FindSection("Driver->B")), 0);

    // A prefix spelt in small letters is a free attribute and derives nothing.
    const auto c = ivi.FindSection("Driver->C");
    EXPECT_EQ(Versions(*c), 0);
    EXPECT_EQ(c->Keys().Find("Prefix")->context(), 34);

    ivi.SaveIniFile();
    EXPECT_EQ(machine.ReadC("ivi.ini"),
              "[Driver->A]\r\nPrefix = tkdmm\r\n[Driver->B]\r\nPrefix = other\r\n"
              "[Driver->C]\r\nprefix = tkdmm\r\n");
}

TEST_F(DriverVersionTest, OnlyAFiledPrefixDerivesAVersion) {
    Section s;
    s.SetName("Driver->A");
    s.AddAKey(std::make_shared<store::Key>("Prefix = tkdmm"));  // typed before it is filed
    EXPECT_EQ(Versions(s), 0);
    s.ApplySectionType(0);
    EXPECT_EQ(Versions(s), 1);

    Section empty;
    empty.SetName("Driver->B");
    empty.AddKeys("Prefix = ");
    empty.ApplySectionType(0);
    EXPECT_EQ(Versions(empty), 0);
}

TEST_F(DriverVersionTest, AUsersKeyOfAnotherSpellingStays) {
    struct Case {
        const char* userKey;
        bool written;  // the user's line is written back
    };
    const Case cases[] = {
        {"driverversion = mine", true},
        {"DRIVERVERSION = mine", true},
        {"DriverVersion2 = mine", true},
        // The derived key's own name is the derived key's.
        {"DriverVersion = mine", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userKey);
        const std::string user = std::string(c.userKey) + "\r\n";
        store::IviConfig ivi;
        ivi.IniFile(machine.WriteC("ivi.ini", "[Driver->A]\r\n" + user + "Prefix = tkdmm\r\n"));
        const auto a = ivi.FindSection("Driver->A");
        EXPECT_EQ(Versions(*a), 1);
        a->ApplySectionType(0);  // typed again: the user's key is still there
        EXPECT_EQ(Versions(*a), 1);
        EXPECT_EQ(a->Keys().Count(), c.written ? 3 : 2);
        ivi.SaveIniFile();
        EXPECT_EQ(machine.ReadC("ivi.ini"),
                  "[Driver->A]\r\n" + (c.written ? user : "") + "Prefix = tkdmm\r\n");
    }
}

TEST_F(DriverVersionTest, ManyDriversReadFindTheirVersionsAsOneDoes) {
    // Enough drivers that a read lists the installed ones instead of looking each up.
    const char* const prefixes[] = {"none1",  "none2",   "none3",   "none4",    "none5", "none6",
                                    "none7",  "none8",   "none9",   "tkdmm",    "TKDMM", "tkdm",
                                    "tkdmmx", "\\tkdmm", "tkdmm\\", "x\\tkdmm", "none10"};
    std::string text;
    for (std::size_t i = 0; i < std::size(prefixes); ++i)
        text += "[Driver->D" + std::to_string(i) + "]\r\nPrefix = " + prefixes[i] + "\r\n";
    store::IviConfig ivi;
    ivi.IniFile(machine.WriteC("ivi.ini", text));
    for (std::size_t i = 0; i < std::size(prefixes); ++i) {
        SCOPED_TRACE(prefixes[i]);
        const auto section = ivi.FindSection("Driver->D" + std::to_string(i));
        const int read = Versions(*section);
        // Typed alone, the driver is looked up by itself.
        section->ApplySectionType(0);
        EXPECT_EQ(read, Versions(*section));
        const std::string_view prefix = prefixes[i];
        EXPECT_EQ(read, prefix == "tkdmm" || prefix == "TKDMM" || prefix == "\\tkdmm" ||
                            prefix == "tkdmm\\");
    }
}
