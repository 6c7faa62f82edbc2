/*
 * Checks the DriverVersion key that a Driver section derives when its Prefix names an installed
 * driver. The fixture puts tkdmm 2.1.0 into the registry; the tests then read a configuration file
 * or build a Section by hand, have it typed, and look at the keys. Two of them also save the file
 * to see that the derived key is not written. Typing a section again must give the same result as
 * the first time.
 */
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
    // The machine member is built before this body runs, so the registry it sets up is there to be
    // written. EXPECT is used because ASSERT returns from the function, which a constructor does
    // not allow.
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

    // Compares the exact spelling, so a user's driverversion is not counted; a result of 2 would
    // mean that typing had added the key twice.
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
    // A's stale line gives way to the installed version, B's goes with nothing in its place since
    // other is not installed, and C tests the spelling of the key.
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
    // Typing the Prefix key directly is a second way to derive the version, and it too must
    // replace the key rather than add one.
    a->Keys().Find("Prefix")->ClassifyBySectionType(store::Kind_Driver);
    EXPECT_EQ(Versions(*a), 1);
    EXPECT_EQ(Versions(*ivi.FindSection("Driver->B")), 0);

    // A prefix spelt in small letters is a free attribute and derives nothing.
    const auto c = ivi.FindSection("Driver->C");
    EXPECT_EQ(Versions(*c), 0);
    // Find ignores letter case and returns the key written as prefix, but its context shows that
    // it was not typed as the driver's own attribute.
    EXPECT_EQ(c->Keys().Find("Prefix")->context(), 34);

    ivi.SaveIniFile();
    // Neither the stale lines nor the derived version reach the file, and C's key keeps its small
    // letters.
    EXPECT_EQ(machine.ReadC("ivi.ini"),
              "[Driver->A]\r\nPrefix = tkdmm\r\n[Driver->B]\r\nPrefix = other\r\n"
              "[Driver->C]\r\nprefix = tkdmm\r\n");
}

TEST_F(DriverVersionTest, OnlyAFiledPrefixDerivesAVersion) {
    Section s;
    s.SetName("Driver->A");
    // At that moment the key belongs to no section, so there is nowhere to put a version; typing
    // the whole section afterwards makes up for it.
    s.AddAKey(std::make_shared<store::Key>("Prefix = tkdmm"));  // typed before it is filed
    EXPECT_EQ(Versions(s), 0);
    s.ApplySectionType(0);
    EXPECT_EQ(Versions(s), 1);

    Section empty;
    empty.SetName("Driver->B");
    // A Prefix without a value names no driver.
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
        // Three keys are the user's, Prefix and the derived one; when the user's line has the
        // derived name, only Prefix and the derived key are left.
        EXPECT_EQ(a->Keys().Count(), c.written ? 3 : 2);
        ivi.SaveIniFile();
        EXPECT_EQ(machine.ReadC("ivi.ini"),
                  "[Driver->A]\r\n" + (c.written ? user : "") + "Prefix = tkdmm\r\n");
    }
}

TEST_F(DriverVersionTest, ManyDriversReadFindTheirVersionsAsOneDoes) {
    // A version as a number, and one too long to be read.
    const auto install = [](const std::string& name, win::DWORD type,
                            const std::vector<win::BYTE>& data) {
        win::HKEY handle = 0;
        ASSERT_EQ(
            win::RegCreateKeyEx(
                win::HKEY_LOCAL_MACHINE,
                "SOFTWARE\\Tolvaner Instruments Inc.\\TolvanerIOLayer\\InstalledDrivers\\" + name,
                0, win::KEY_ALL_ACCESS, &handle, nullptr),
            win::ERROR_SUCCESS);
        win::RegSetValueEx(handle, "Version", type, data.data(),
                           static_cast<win::DWORD>(data.size()));
        win::RegCloseKey(handle);
    };
    // Lowest byte first, 7 + 1 * 256 gives 263, which the table expects as decimal text.
    install("numbered", win::REG_DWORD, {7, 1, 0, 0});
    // These 2000 bytes have no terminating NUL, and the driver ends up with no version, just like
    // one that is not installed.
    install("long", win::REG_SZ, std::vector<win::BYTE>(2000, 'v'));
    // Enough drivers that a read lists the installed ones instead of looking each up.
    const struct {
        // Names match whole and without regard to letter case: TKDMM finds tkdmm, while tkdm and
        // tkdmmx do not. A backslash at either end makes no difference, but x\tkdmm names a
        // different key.
        const char* prefix;
        const char* version;  // null: none derived
    } drivers[] = {
        {"none1", nullptr},  {"none2", nullptr},   {"none3", nullptr},   {"none4", nullptr},
        {"none5", nullptr},  {"none6", nullptr},   {"none7", nullptr},   {"none8", nullptr},
        {"none9", nullptr},  {"tkdmm", "2.1.0"},   {"TKDMM", "2.1.0"},   {"tkdm", nullptr},
        {"tkdmmx", nullptr}, {"\\tkdmm", "2.1.0"}, {"tkdmm\\", "2.1.0"}, {"x\\tkdmm", nullptr},
        {"none10", nullptr}, {"numbered", "263"},  {"long", nullptr},
    };
    std::string text;
    for (std::size_t i = 0; i < std::size(drivers); ++i)
        text += "[Driver->D" + std::to_string(i) + "]\r\nPrefix = " + drivers[i].prefix + "\r\n";
    store::IviConfig ivi;
    ivi.IniFile(machine.WriteC("ivi.ini", text));
    for (std::size_t i = 0; i < std::size(drivers); ++i) {
        SCOPED_TRACE(drivers[i].prefix);
        // Sections are numbered by their row, so each prefix is looked up in a section of its own.
        const auto section = ivi.FindSection("Driver->D" + std::to_string(i));
        const KeyPtr read = section->Keys().Find("DriverVersion");
        EXPECT_EQ(read ? read->Value() : "none", drivers[i].version ? drivers[i].version : "none");
        // Typed alone, the driver is looked up by itself.
        section->ApplySectionType(0);
        const KeyPtr alone = section->Keys().Find("DriverVersion");
        // The key from the first pass is still held by read, so both ways of finding a version can
        // be compared after the section was typed again.
        EXPECT_EQ(alone ? alone->Value() : "none", read ? read->Value() : "none");
    }
}
