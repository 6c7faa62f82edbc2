/*
 * Checks cRegistry and the helpers beside it against raw registry contents: SetRaw plants bytes
 * for the reading tests, and GetRaw fetches what the writing tests stored, so neither direction is
 * checked only against itself. At builds an object aimed at one key and value name. The fixture
 * gives each test its own TestMachine, while injected registry failures and the platform id are
 * set through free functions and are undone by the tests that set them.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "com/ComError.h"
#include "store/RegistryHelpers.h"
#include "store/cRegistry.h"
#include "testing/TestMachine.h"
#include "win/Environment.h"
#include "win/Registry.h"

using com::Variant;
using store::cRegistry;

namespace {

const std::string kKey = "SOFTWARE\\Test\\Values";

// Stores exactly the bytes given and adds no NUL, so callers choose whether a text is terminated.
// A failed ASSERT leaves only this helper, and the calling test goes on.
void SetRaw(const std::string& path, const std::string& name, win::DWORD type,
            const std::string& bytes) {
    win::HKEY key = 0;
    ASSERT_EQ(
        win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, path, 0, win::KEY_ALL_ACCESS, &key, nullptr),
        win::ERROR_SUCCESS);
    ASSERT_EQ(win::RegSetValueEx(key, name, type, reinterpret_cast<const win::BYTE*>(bytes.data()),
                                 static_cast<win::DWORD>(bytes.size())),
              win::ERROR_SUCCESS);
    win::RegCloseKey(key);
}

// False means that either the key or the value could not be read; with a missing key, value is
// left as it was.
bool GetRaw(const std::string& path, const std::string& name, win::RegValue* value) {
    win::HKEY key = 0;
    if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, path, 0, win::KEY_READ, &key) != 0) {
        return false;
    }
    const bool ok = win::RegQueryValue(key, name, value) == win::ERROR_SUCCESS;
    win::RegCloseKey(key);
    return ok;
}

cRegistry At(const std::string& path, const std::string& name = "") {
    cRegistry r;
    r.ClassKey(store::HKEY_LOCAL_MACHINE);
    r.SectionKey(path);
    r.ValueKey(name);
    return r;
}

class CRegistryTest : public ::testing::Test {
  protected:
    testing_support::TestMachine machine;
};

}  // namespace

TEST_F(CRegistryTest, ReadsByType) {
    using namespace std::string_literals;
    // The s suffix keeps the NULs inside the literals; without it the text would end before the
    // first one.
    SetRaw(kKey, "sz", win::REG_SZ, "abc\0"s);
    SetRaw(kKey, "sznonul", win::REG_SZ, "abc");
    SetRaw(kKey, "empty", win::REG_SZ, "");
    // Reading drops just the final NUL of the list: the five bytes a, NUL, b, NUL, NUL come back
    // as the first four.
    SetRaw(kKey, "multi", win::REG_MULTI_SZ, "a\0b\0\0"s);
    // Low byte first, so 2a 00 00 00 reads as 42; the next value has its high byte first, so 00 00
    // 01 02 reads as 258.
    SetRaw(kKey, "dword", win::REG_DWORD, "\x2a\x00\x00\x00"s);
    SetRaw(kKey, "big", win::REG_DWORD_BIG_ENDIAN, "\x00\x00\x01\x02"s);
    // Two bytes are stored, but three are expected back, the last of them a zero.
    SetRaw(kKey, "bin", win::REG_BINARY, "\x01\x02"s);
    setenv("TVIO_TEST_ROOT", "C:\\WINNT", 1);
    SetRaw(kKey, "exp", win::REG_EXPAND_SZ, "%TVIO_TEST_ROOT%\\x\0"s);

    const struct {
        const char* name;
        Variant expected;
        int type;
    } cases[] = {
        {"sz", Variant("abc"), 1},
        {"sznonul", Variant("abc"), 1},  // no NUL: the last character stays
        {"empty", Variant(""), 1},
        {"multi", Variant("a\0b\0"s), 7},
        {"dword", Variant(42), 4},
        {"big", Variant(0x0102), 5},
        {"bin", Variant(com::ByteArray{0, {1, 2, 0}}), 3},
        {"exp", Variant("C:\\WINNT\\x"), 2},
    };
    for (const auto& c : cases) {
        // No type is set on the fresh object, so the ValueType checked below is the one found by
        // the read.
        cRegistry r = At(kKey, c.name);
        EXPECT_TRUE(r.Value() == c.expected) << c.name;
        EXPECT_EQ(r.ValueType(), c.type) << c.name;
    }
}

TEST_F(CRegistryTest, AbsentKeyOrValueReadsEmptyOrDefault) {
    cRegistry missingKey = At("SOFTWARE\\Nope", "x");
    // A failed read must leave this type alone, which the check after the read confirms.
    missingKey.ValueType(4);
    EXPECT_FALSE(missingKey.KeyExists());
    EXPECT_TRUE(missingKey.Value().IsEmpty());
    EXPECT_EQ(missingKey.ValueType(), 4);

    SetRaw(kKey, "present", win::REG_SZ, "v");
    cRegistry missingValue = At(kKey, "absent");
    EXPECT_TRUE(missingValue.KeyExists());
    // The key is there and only the value is missing, so the read falls back to this default.
    missingValue.Default(Variant("fallback"));
    EXPECT_EQ(missingValue.Value().ToString(), "fallback");
}

// A reference needs a pair of percent signs with something between them: a%b% has one and is
// stored as expandable, while %% has nothing between and 50% has no second sign.
TEST_F(CRegistryTest, WritesTextAsExpandOnlyWithAReference) {
    const struct {
        const char* text;
        win::DWORD type;
    } cases[] = {{"%TEMP%\\a", win::REG_EXPAND_SZ},
                 {"a%b%", win::REG_EXPAND_SZ},
                 {"50%", win::REG_SZ},
                 {"%%", win::REG_SZ},
                 {"a%", win::REG_SZ},
                 {"plain", win::REG_SZ}};
    for (const auto& c : cases) {
        // The text also serves as the value name, so each case has a value of its own and cannot
        // pass on another's result.
        cRegistry r = At(kKey, c.text);
        // Plain text is asked for in every case; the write itself raises it to the expandable type
        // when it finds a reference.
        r.ValueType(1);
        r.Value(Variant(c.text));
        win::RegValue stored;
        ASSERT_TRUE(GetRaw(kKey, c.text, &stored)) << c.text;
        EXPECT_EQ(stored.type, c.type) << c.text;
        // The stored data includes the terminating NUL.
        EXPECT_EQ(std::string(stored.data.begin(), stored.data.end()), std::string(c.text) + '\0');
    }
}

TEST_F(CRegistryTest, WritesDwordsAndCreatesThePath) {
    const std::string deep = "SOFTWARE\\A\\B\\C";
    cRegistry r = At(deep, "n");
    r.ValueType(4);
    r.Value(Variant(1));
    win::RegValue stored;
    ASSERT_TRUE(GetRaw(deep, "n", &stored));
    EXPECT_EQ(stored.type, win::REG_DWORD);
    // The number 1 is stored as four bytes, lowest first.
    EXPECT_EQ(stored.data, (std::vector<win::BYTE>{1, 0, 0, 0}));
    // The keys on the way to the deepest one were created too.
    EXPECT_TRUE(At("SOFTWARE\\A\\B").KeyExists());
}

TEST_F(CRegistryTest, WriteFailuresRaiseWithTheirDescription) {
    // The root key is printed as a signed 32-bit number: 0x80000002 becomes -2147483646.
    const std::string text = "Failed to set registry value Key: '-2147483646',Section: '" + kKey +
                             "',Key: 'n' to value: '1'";
    // Hands back the error so that number, source and description can be checked one by one. When
    // nothing is thrown, the number is 0 and the checks fail with a telling description.
    const auto raised = [](auto f) -> com::ComError {
        try {
            f();
        } catch (const com::ComError& e) {
            return e;
        }
        return com::ComError(0, "", "nothing raised");
    };

    // A text where a number belongs is a failed write, and nothing is stored.
    cRegistry dword = At(kKey, "n");
    dword.ValueType(4);
    auto e = raised([&] { dword.Value(Variant("1")); });
    EXPECT_EQ(e.Number(), com::Hr(0x800469A9u));
    EXPECT_EQ(e.Source(), "TVCfgLib.cRegistry");
    EXPECT_EQ(e.Description(), text);
    win::RegValue stored;
    EXPECT_FALSE(GetRaw(kKey, "n", &stored));

    // Here the key can be had but setting the value is refused, which raises the same number as
    // the mismatched type above.
    win::InjectRegistryFailure(win::HKEY_LOCAL_MACHINE, kKey, win::RegOp::Set);
    cRegistry refused = At(kKey, "n");
    refused.ValueType(1);
    EXPECT_EQ(raised([&] { refused.Value(Variant(1)); }).Number(), com::Hr(0x800469A9u));

    // A refusal to create the key has a number of its own, 26001, unlike a refused set.
    win::InjectRegistryFailure(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Locked", win::RegOp::Create);
    // The constructor's text takes the place of TVCfgLib at the front of the error source.
    cRegistry locked("TVCfgWiz");
    locked.ClassKey(store::HKEY_LOCAL_MACHINE);
    locked.SectionKey("SOFTWARE\\Locked");
    locked.ValueKey("n");
    locked.ValueType(1);
    e = raised([&] { locked.Value(Variant("x")); });
    EXPECT_EQ(e.Number(), 26001);
    EXPECT_EQ(e.Source(), "TVCfgWiz.cRegistry");
    EXPECT_EQ(e.Description(),
              "Failed to set registry value Key: '-2147483646',Section: 'SOFTWARE\\Locked',Key: "
              "'n' to value: 'x'");
    // Lifts the injected refusals so that they do not reach tests that run later.
    win::ClearRegistryFailures();
}

TEST_F(CRegistryTest, EnumeratesSubkeysFromOne) {
    com::StringArray names;
    // Starting from -1 shows that the count is really set to 0, even for a missing key, which is
    // reported as success with no subkeys.
    std::int32_t count = -1;
    EXPECT_TRUE(At("SOFTWARE\\Missing").EnumerateSections(names, count));
    EXPECT_EQ(count, 0);

    // A value inside the key does not count as a subkey.
    SetRaw(kKey, "v", win::REG_SZ, "x");
    EXPECT_TRUE(At(kKey).EnumerateSections(names, count));
    EXPECT_EQ(count, 0);

    // Planted out of order on purpose: the names must come back sorted, at indexes 1 to 3.
    for (const char* sub : {"gamma", "Alpha", "beta"})
        SetRaw(kKey + "\\" + sub, "v", 1, "x");
    EXPECT_TRUE(At(kKey).EnumerateSections(names, count));
    ASSERT_EQ(count, 3);
    EXPECT_EQ(names.At(1), "Alpha");
    EXPECT_EQ(names.At(2), "beta");
    EXPECT_EQ(names.At(3), "gamma");
}

TEST_F(CRegistryTest, GetKeyValue) {
    using namespace std::string_literals;
    SetRaw(kKey, "ver", win::REG_SZ, "1.2.3\0"s);
    SetRaw(kKey, "exp", win::REG_EXPAND_SZ, "%X%\0"s);
    SetRaw(kKey, "num", win::REG_DWORD, "\x0a\x01\x00\x00"s);
    SetRaw(kKey, "long", win::REG_SZ, std::string(1100, 'x'));

    std::string val;
    EXPECT_TRUE(store::GetKeyValue(store::HKEY_LOCAL_MACHINE, kKey, "ver", val));
    EXPECT_EQ(val, "1.2.3");
    // An expandable text counts as success yet leaves the caller's string untouched, so a true
    // result alone does not mean that val was filled.
    val = "kept";
    EXPECT_TRUE(store::GetKeyValue(store::HKEY_LOCAL_MACHINE, kKey, "exp", val));
    EXPECT_EQ(val, "kept");
    EXPECT_TRUE(store::GetKeyValue(store::HKEY_LOCAL_MACHINE, kKey, "num", val));
    // The bytes 0a 01 00 00 make 0x10a, given as the decimal text 266.
    EXPECT_EQ(val, "266");
    // A text of 1100 characters is refused, and a failure empties the caller's string, unlike the
    // expandable case.
    val = "x";
    EXPECT_FALSE(store::GetKeyValue(store::HKEY_LOCAL_MACHINE, kKey, "long", val));
    EXPECT_EQ(val, "");
    val = "x";
    EXPECT_FALSE(store::GetKeyValue(store::HKEY_LOCAL_MACHINE, "SOFTWARE\\Nope", "v", val));
    EXPECT_EQ(val, "");
}

TEST_F(CRegistryTest, VxiPnpRoot) {
    const std::string key = "SOFTWARE\\VXIPNP_Alliance\\VXIPNP\\CurrentVersion";
    EXPECT_EQ(store::GetVxiPnpPath(), "");  // neither win.ini nor the registry

    SetRaw(key, "Other", win::REG_SZ, "x");
    EXPECT_EQ(store::GetVxiPnpPath(), "");  // key without the value names no root

    SetRaw(key, "VXIPNPPATH", win::REG_SZ, std::string("D:\\VXI\\") + '\0');
    EXPECT_EQ(store::GetVxiPnpPath(), "D:\\VXI\\");

    // The registry value is still in place, so this shows that win.ini wins. The root written
    // without a closing backslash gets one.
    machine.WriteFile("windows/win.ini", "[VXIPNP]\r\nVXIPNPPATH=C:\\VXIPNP\r\n");
    EXPECT_EQ(store::GetVxiPnpPath(), "C:\\VXIPNP\\");

    // A root of 203 characters must come through uncut.
    const std::string longRoot = "C:\\" + std::string(200, 'r');
    machine.WriteFile("windows/win.ini", "[VXIPNP]\r\nVXIPNPPATH=" + longRoot + "\r\n");
    EXPECT_EQ(store::GetVxiPnpPath(), longRoot + "\\");
}

TEST_F(CRegistryTest, OsFolderByPlatform) {
    EXPECT_EQ(store::GetOSFolderName(), "winNT");
    win::SetPlatformIdForTesting(1);
    EXPECT_EQ(store::GetOSFolderName(), "win95");
    win::SetPlatformIdForTesting(3);
    EXPECT_EQ(store::GetOSFolderName(), "");
    // Puts the platform id back for the tests that follow.
    win::ResetPlatformIdForTesting();
}
