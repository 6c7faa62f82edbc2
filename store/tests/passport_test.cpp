/*
 * Checks how passports are read from and written to entries below one registry key, singly through
 * Passport and as a list through Passports. Helpers write raw registry values and read them back,
 * so the tests see the stored type and bytes and not just what the classes report. Initialize must
 * come before the properties can be used; Enabled with an argument then marks a passport dirty,
 * and Save writes dirty ones back. The fixture supplies a test machine and an environment variable
 * for expandable texts, and clears injected registry failures after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "StoreTesting.h"
#include "com/HResult.h"
#include "store/Passport.h"
#include "store/Passports.h"
#include "testing/TestMachine.h"
#include "win/Registry.h"

namespace win {
// Found by argument-dependent lookup from the expectations below.
bool operator==(const RegValue& x, const RegValue& y) {
    // The type takes part, so a text written back as REG_SZ instead of REG_EXPAND_SZ doesn't match
    // even when its bytes are equal.
    return com::SameText(x.name, y.name) && x.type == y.type && x.data == y.data;
}
}  // namespace win

using namespace std::string_literals;
using store::Passport;
using store::Passports;
using store_testing::Raised;

namespace {

const std::string kList = store::kPassportListKey;
constexpr std::int32_t kNotInitialized = com::Hr(0x80000009u);

std::string Key(const std::string& entry) {
    return kList + "\\" + entry;
}

// Stores the bytes exactly as given, with no terminator added, and creates the entry's key when
// needed. A failed ASSERT leaves just this helper; the calling test goes on.
void SetRaw(const std::string& entry, const std::string& name, win::DWORD type,
            const std::string& bytes) {
    win::HKEY key = 0;
    ASSERT_EQ(win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, Key(entry), 0, win::KEY_ALL_ACCESS, &key,
                                  nullptr),
              win::ERROR_SUCCESS);
    ASSERT_EQ(win::RegSetValueEx(key, name, type, reinterpret_cast<const win::BYTE*>(bytes.data()),
                                 static_cast<win::DWORD>(bytes.size())),
              win::ERROR_SUCCESS);
    win::RegCloseKey(key);
}

void SetText(const std::string& entry, const std::string& name, const std::string& text,
             win::DWORD type = win::REG_SZ) {
    // Registry texts are stored with their closing zero byte, which is added here and likewise in
    // Text for the expected values.
    SetRaw(entry, name, type, text + '\0');
}

void SetDword(const std::string& entry, std::uint32_t value) {
    // A DWORD is stored with its lowest byte first, so 5 becomes the bytes 5, 0, 0, 0.
    const std::string bytes = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    SetRaw(entry, "LibraryEnabled", win::REG_DWORD, bytes);
}

// Gives an entry all three values that a passport saves, with a library path made from the entry's
// name.
void AddEntry(const std::string& entry, const std::string& description, std::uint32_t enabled) {
    SetText(entry, "LibraryDescription", description);
    SetText(entry, "LibraryPath", entry + ".dll");
    SetDword(entry, enabled);
}

// The entry's values as the registry holds them, in creation order.
std::vector<win::RegValue> Stored(const std::string& entry) {
    // Stays empty when the key can't be opened, so an absent entry looks the same as one without
    // values.
    std::vector<win::RegValue> values;
    win::HKEY key = 0;
    if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, Key(entry), 0, win::KEY_READ, &key) ==
        win::ERROR_SUCCESS) {
        win::RegListValues(key, &values);
        win::RegCloseKey(key);
    }
    return values;
}

win::RegValue StoredValue(const std::string& entry, const std::string& name) {
    for (const auto& value : Stored(entry)) {
        if (value.name == name)
            return value;
    }
    // An absent value comes back with an empty name, so comparing it with a named expectation
    // fails instead of crashing.
    return {};
}

win::RegValue Text(const std::string& name, const std::string& text, win::DWORD type) {
    std::string data = text + '\0';
    return {name, type, std::vector<win::BYTE>(data.begin(), data.end())};
}

// Takes one byte, which is enough for the saved flags 0 and 1; the three higher bytes are zero.
win::RegValue Dword(std::uint8_t value) {
    return {"LibraryEnabled", win::REG_DWORD, {value, 0, 0, 0}};
}

void ExpectRaised(const com::ComError& e, std::int32_t number, const std::string& source,
                  const std::string& description) {
    EXPECT_EQ(e.Number(), number);
    EXPECT_EQ(e.Source(), source);
    EXPECT_EQ(e.Description(), description);
}

class PassportTest : public ::testing::Test {
  protected:
    // The variable is set for the whole process, replacing an earlier value, and is what
    // %TVIO_PASSPORT_DIR% expands to.
    PassportTest() { setenv("TVIO_PASSPORT_DIR", "C:\\VXIPNP", 1); }
    // Runs even when a test stops at a failed ASSERT, so an injected failure can't reach the next
    // test.
    ~PassportTest() override { win::ClearRegistryFailures(); }

    testing_support::TestMachine machine;
};

}  // namespace

TEST_F(PassportTest, ReadsTheListInRegistryOrder) {
    // The entries are created out of alphabetical order on purpose, because the list must come
    // back sorted by name. They also cover the flag's forms: a missing flag or 0 is disabled,
    // while 5 and the text "1" are enabled.
    SetText("NoFlag", "LibraryDescription", "No flag");
    SetDword("Five", 5);
    SetDword("Zero", 0);
    SetText("TextOne", "LibraryEnabled", "1");
    SetText("Expanded", "LibraryDescription", "%TVIO_PASSPORT_DIR%\\x", win::REG_EXPAND_SZ);
    SetDword("Expanded", 1);
    SetRaw("Empty", "Other", win::REG_SZ, "");

    Passports list;
    list.Initialize();
    const struct {
        const char* name;
        const char* description;
        bool enabled;
    } expected[] = {
        {"Empty", "", false},  {"Expanded", "C:\\VXIPNP\\x", true},
        {"Five", "", true},    {"NoFlag", "No flag", false},
        {"TextOne", "", true}, {"Zero", "", false},
    };
    ASSERT_EQ(list.Count(), 6);
    int position = 1;
    for (const auto& passport : list) {
        // Item counts from 1 but the array from 0, hence the subtraction.
        const auto& e = expected[position - 1];
        EXPECT_EQ(passport->Name(), e.name);
        EXPECT_EQ(passport->Description(), e.description) << e.name;
        EXPECT_EQ(passport->Enabled(), e.enabled) << e.name;
        EXPECT_FALSE(passport->IsDirty());
        // Iteration and Item hand out the same object, so a change made through one is seen
        // through the other.
        EXPECT_EQ(list.Item(position), passport);
        ++position;
    }
    EXPECT_EQ(list.Item("nOfLaG")->Name(), "NoFlag");
    // The two lookups fail differently: an unknown name raises 5, a position past the end raises
    // 9.
    EXPECT_EQ(Raised([&] { list.Item("Missing"); }).Number(), 5);
    EXPECT_EQ(Raised([&] { list.Item(7); }).Number(), 9);
    EXPECT_FALSE(list.IsDirty());
}

TEST_F(PassportTest, AnAbsentListIsEmpty) {
    Passports list;
    list.Initialize();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.IsDirty());
    // Saving an empty list must not raise; an exception here would fail the test.
    list.Save();
}

TEST_F(PassportTest, AnUnreadPassportRefusesItsProperties) {
    Passport passport;
    const std::vector<std::function<void()>> members = {
        [&] { passport.Name(); },
        [&] { passport.Description(); },
        [&] { passport.Enabled(); },
        [&] { passport.Enabled(true); },
    };
    for (const auto& member : members) {
        ExpectRaised(Raised(member), kNotInitialized, "VISA Passport",
                     "Invalid operation before initialization.");
    }
    EXPECT_FALSE(passport.IsDirty());
    // Saving an unread passport does nothing silently. The check below proves that it doesn't even
    // create the list key.
    passport.Save();
    win::HKEY key = 0;
    EXPECT_NE(win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, kList, 0, win::KEY_READ, &key),
              win::ERROR_SUCCESS);
}

TEST_F(PassportTest, AFlagThatIsNoNumberFailsTheRead) {
    AddEntry("A", "first", 1);
    // "yes" can't be read as a number, whereas the text "1" can. The error hides the cause behind
    // one general description.
    SetText("B", "LibraryEnabled", "yes");
    AddEntry("C", "third", 1);

    Passport passport;
    ExpectRaised(Raised([&] { passport.Initialize("B"); }), com::E_FAIL, "VISA Passport",
                 "Initialization failed.");
    EXPECT_EQ(Raised([&] { passport.Name(); }).Number(), kNotInitialized);

    // A passport read before keeps its state when a later read fails.
    SetRaw("D", "LibraryEnabled", win::REG_BINARY, "\x01");
    passport.Initialize("A");
    // Leaves an unsaved change, so the checks after the failed read can show that name and dirty
    // state both survive.
    passport.Enabled(false);
    EXPECT_EQ(Raised([&] { passport.Initialize("D"); }).Number(), com::E_FAIL);
    EXPECT_EQ(passport.Name(), "A");
    EXPECT_TRUE(passport.IsDirty());

    Passports list;
    ExpectRaised(Raised([&] { list.Initialize(); }), com::E_FAIL, "VISA Passport Collection",
                 "Initialization failed.");
    // Reading stops at B: A, read before it, stays in the list, and C is never added.
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Item(1)->Name(), "A");
}

TEST_F(PassportTest, ASecondInitializeStopsAtTheFirstPassport) {
    AddEntry("A", "first", 1);
    AddEntry("B", "second", 0);
    Passports list;
    list.Initialize();
    // A filled list can't be initialized again. The count staying at 2 shows that the failed call
    // neither empties the list nor adds entries twice.
    ExpectRaised(Raised([&] { list.Initialize(); }), com::E_FAIL, "VISA Passport Collection",
                 "Initialization failed.");
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(PassportTest, SaveWritesAChangedEntryBackAsItWasRead) {
    // Texts go back with their own type, unexpanded; the flag as a DWORD 1 or 0.
    SetText("Expand", "LibraryDescription", "50% of a%b%", win::REG_SZ);
    SetText("Expand", "LibraryPath", "%TVIO_PASSPORT_DIR%\\lib.dll", win::REG_EXPAND_SZ);
    SetDword("Expand", 5);
    SetText("Plain", "LibraryDescription", "plain", win::REG_EXPAND_SZ);
    SetText("Plain", "LibraryEnabled", "1");
    // An entry with none of the three passport values; saving it must create the two texts as
    // empty REG_SZ and the flag as 0.
    SetRaw("Bare", "Other", win::REG_SZ, "");
    // The s suffix keeps the zero bytes. As a plain literal the text would end after the first
    // byte, and the value would be one byte long instead of four.
    SetRaw("Unchanged", "LibraryEnabled", win::REG_DWORD, "\x05\0\0\0"s);

    Passports list;
    list.Initialize();
    EXPECT_EQ(list.Item("Expand")->Enabled(), true);
    for (const char* name : {"Expand", "Plain"})
        list.Item(name)->Enabled(true);  // unchanged flags count as a change
    list.Item("Bare")->Enabled(false);
    EXPECT_TRUE(list.IsDirty());
    list.Save();
    EXPECT_FALSE(list.IsDirty());

    const struct {
        const char* entry;
        std::vector<win::RegValue> values;
    } cases[] = {
        {"Expand",
         {Text("LibraryDescription", "50% of a%b%", win::REG_SZ),
          Text("LibraryPath", "%TVIO_PASSPORT_DIR%\\lib.dll", win::REG_EXPAND_SZ), Dword(1)}},
        {"Plain",
         {Text("LibraryDescription", "plain", win::REG_EXPAND_SZ), Dword(1),
          Text("LibraryPath", "", win::REG_SZ)}},
        {"Bare",
         {Text("LibraryDescription", "", win::REG_SZ), Text("LibraryPath", "", win::REG_SZ),
          Dword(0)}},
        {"Unchanged", {{"LibraryEnabled", win::REG_DWORD, {5, 0, 0, 0}}}},
    };
    // Values are looked up by name, so their order and extra values such as Other in Bare don't
    // matter.
    for (const auto& c : cases) {
        for (const auto& value : c.values) {
            EXPECT_EQ(StoredValue(c.entry, value.name), value) << c.entry << " " << value.name;
        }
    }
    // A passport that isn't dirty is not written: its flag is still 5, not 1, and no texts were
    // added.
    EXPECT_EQ(Stored("Unchanged").size(), 1u);
}

TEST_F(PassportTest, SaveStopsAtTheFirstFailure) {
    AddEntry("A", "first", 1);
    AddEntry("B", "second", 1);
    AddEntry("C", "third", 1);
    Passports list;
    list.Initialize();
    // Makes all three dirty, so that each has something to save and the dirty flags afterwards
    // show how far Save came.
    for (const auto& passport : list)
        passport->Enabled(false);
    // Only writing values to B fails; the entries were read before this, and A and C can still be
    // written.
    win::InjectRegistryFailure(win::HKEY_LOCAL_MACHINE, Key("B"), win::RegOp::Set);

    ExpectRaised(Raised([&] { list.Save(); }), com::E_FAIL, "VISA Passport Collection",
                 "Save failed.");
    // A was written before the failure and is clean. B and C stay dirty, and the registry still
    // holds 1 for C.
    EXPECT_FALSE(list.Item("A")->IsDirty());
    EXPECT_TRUE(list.Item("B")->IsDirty());
    EXPECT_TRUE(list.Item("C")->IsDirty());
    EXPECT_EQ(StoredValue("A", "LibraryEnabled"), Dword(0));
    EXPECT_EQ(StoredValue("C", "LibraryEnabled"), Dword(1));
    // Saving B alone fails with the same number, but the source names the single passport instead
    // of the collection.
    ExpectRaised(Raised([&] { list.Item("B")->Save(); }), com::E_FAIL, "VISA Passport",
                 "Save failed.");

    win::ClearRegistryFailures();
    // The dirty flags left by the failed attempt let a second Save finish the remaining entries.
    list.Save();
    EXPECT_FALSE(list.IsDirty());
    EXPECT_EQ(StoredValue("C", "LibraryEnabled"), Dword(0));
}

TEST_F(PassportTest, InitializeReadsTheEntryAgain) {
    AddEntry("A", "first", 1);
    Passport passport;
    passport.Initialize("A");
    passport.Enabled(false);
    SetText("A", "LibraryDescription", "renamed");
    // Reading again drops the unsaved change and picks up the new description. The entry is found
    // in spite of the letter case, but Name returns the spelling passed in, "a", not the
    // registry's "A".
    passport.Initialize("a");
    EXPECT_FALSE(passport.IsDirty());
    EXPECT_TRUE(passport.Enabled());
    EXPECT_EQ(passport.Description(), "renamed");
    EXPECT_EQ(passport.Name(), "a");
}
