/*
 * Checks the REGEDIT4 text behind the registry: what is read from hive files, what is written
 * back, and how imports merge, remove or fail. Tests put text in place with WriteFile or
 * ImportRegText and look at the outcome through handles, ExportRoot or the raw file. The hive file
 * is shared state that may change between two calls, so several tests replace it midway and expect
 * the next call to notice. RegistryReadScope is the exception, holding one state for reads until
 * it ends or a write takes place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/TestMachine.h"
#include "win/Registry.h"

using namespace win;

namespace {

// Takes a string_view so that embedded NULs survive; callers pass sv literals, because a plain
// literal would end at its first NUL.
std::vector<BYTE> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

// Failures are recorded without ending the test, and the caller then compares against whatever
// value holds, which is a default RegValue if the key did not open.
RegValue Query(HKEY root, const std::string& path, const std::string& name) {
    RegValue value;
    HKEY key = 0;
    if (RegOpenKeyEx(root, path, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        EXPECT_EQ(RegQueryValue(key, name, &value), ERROR_SUCCESS) << path << " " << name;
        RegCloseKey(key);
    } else {
        ADD_FAILURE() << "cannot open " << path;
    }
    return value;
}

// An empty path opens the root itself. EXPECT is used because ASSERT needs a function returning
// void.
std::vector<std::string> Subkeys(HKEY root, const std::string& path) {
    std::vector<std::string> names;
    HKEY key = 0;
    EXPECT_EQ(RegOpenKeyEx(root, path, 0, KEY_READ, &key), ERROR_SUCCESS) << path;
    RegListSubkeys(key, &names);
    RegCloseKey(key);
    return names;
}

TEST(RegistryHive, AHandWrittenHiveIsRead) {
    testing_support::TestMachine machine;
    // CR LF line ends, comments, parents only implied, a header that repeats a key, and hex
    // data continued over lines.
    machine.WriteFile("registry/HKLM.reg",
                      "REGEDIT4\r\n"
                      "\r\n"
                      "; written by hand\r\n"
                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Product\\CurrentVersion]\r\n"
                      "@=\"the default\"\r\n"
                      "\"Path\"=\"C:\\\\VXIPNP\\\\\"\r\n"
                      "\"Count\"=dword:0000002A\r\n"
                      "  \"Spaced\" = \"x\"  \r\n"
                      "\"Long\"=hex:01,02,03,\\\r\n"
                      "  04,05,\\\r\n"
                      "  06\r\n"
                      "\"Expand\"=hex(2):25,54,45,4d,50,25,00\r\n"
                      "\"Qword\"=hex(b):01,00,00,00,00,00,00,00\r\n"
                      "\"Empty\"=hex:\r\n"
                      "\r\n"
                      "[HKEY_LOCAL_MACHINE\\software\\Vendor\\Product\\CurrentVersion]\r\n"
                      "\"Count\"=dword:7\r\n");
    // Spelled unlike both headers above. Those two differ only in case and so name one key, where
    // the later Count of 7 replaces 2A.
    const std::string key = "Software\\VENDOR\\Product\\CurrentVersion";
    struct Expected {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;
    };
    using namespace std::string_view_literals;
    // Expected data is raw bytes with the NUL included: 25,54,45,4d,50,25,00 reads as %TEMP% and
    // its NUL. hex(2) and hex(b) carry the type number in hex, so b gives type 11, while plain hex
    // means REG_BINARY.
    for (const Expected& e : std::vector<Expected>{
             {"", REG_SZ, Bytes("the default\0"sv)},
             {"Path", REG_SZ, Bytes("C:\\VXIPNP\\\0"sv)},
             {"Count", REG_DWORD, {7, 0, 0, 0}},
             {"Spaced", REG_SZ, Bytes("x\0"sv)},
             {"Long", REG_BINARY, {1, 2, 3, 4, 5, 6}},
             {"Expand", REG_EXPAND_SZ, Bytes("%TEMP%\0"sv)},
             {"Qword", 11, {1, 0, 0, 0, 0, 0, 0, 0}},
             {"Empty", REG_BINARY, {}},
         }) {
        RegValue value = Query(HKEY_LOCAL_MACHINE, key, e.name);
        EXPECT_EQ(value.type, e.type) << e.name;
        EXPECT_EQ(value.data, e.data) << e.name;
    }
    // The first header's spelling stays; the later "software" joins that key instead of adding a
    // second one.
    EXPECT_EQ(Subkeys(HKEY_LOCAL_MACHINE, ""), std::vector<std::string>{"SOFTWARE"});
    EXPECT_EQ(Subkeys(HKEY_LOCAL_MACHINE, "software\\vendor"), std::vector<std::string>{"Product"});
}

TEST(RegistryHive, AChangeRewritesTheHiveWithEveryKeyExplicit) {
    testing_support::TestMachine machine;
    machine.WriteFile("registry/HKCU.reg",
                      "REGEDIT4\n\n[HKEY_CURRENT_USER\\B\\Deep]\n\"x\"=\"1\"\n");
    HKEY key = 0;
    // Creating a key is the change that makes the registry write the file again.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "a", 0, KEY_ALL_ACCESS, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // The new text gives B a header of its own, though the old one only implied it through B\Deep.
    // Keys are sorted without regard to case: a plain byte comparison would put B (0x42) before a
    // (0x61).
    EXPECT_EQ(machine.ReadFile("registry/HKCU.reg"),
              "REGEDIT4\n\n"
              "[HKEY_CURRENT_USER\\a]\n\n"
              "[HKEY_CURRENT_USER\\B]\n\n"
              "[HKEY_CURRENT_USER\\B\\Deep]\n"
              "\"x\"=\"1\"\n\n");
    // Changes by hand (without the lock) are seen too.
    machine.WriteFile("registry/HKCU.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Other]\n");
    EXPECT_EQ(Subkeys(HKEY_CURRENT_USER, ""), std::vector<std::string>{"Other"});
}

TEST(RegistryHive, ImportMergesRemovesAndSpansRoots) {
    testing_support::TestMachine machine;
    ASSERT_TRUE(
        ImportRegText("REGEDIT4\n\n"
                      "[HKEY_LOCAL_MACHINE\\Keep]\n\"a\"=\"1\"\n\"b\"=\"2\"\n"
                      "[HKEY_LOCAL_MACHINE\\Drop\\Sub]\n"
                      "[HKEY_CLASSES_ROOT\\CLSID\\{1}]\n@=\"class\"\n"));
    std::string error;
    // Removing a key takes its subkeys along, and removing one that is not there is no error.
    // "A"=- deletes the value created as "a", and the short root name HKCU is accepted as well.
    ASSERT_TRUE(
        ImportRegText("REGEDIT4\n\n"
                      "[-HKEY_LOCAL_MACHINE\\Drop]\n"
                      "[-HKEY_LOCAL_MACHINE\\NotThere]\n"
                      "[HKEY_LOCAL_MACHINE\\KEEP]\n\"A\"=-\n\"c\"=dword:00000003\n"
                      "[HKCU\\Software]\n\"s\"=\"v\"\n"
                      "[-HKEY_CLASSES_ROOT\\CLSID\\{1}]\n",
                      &error))
        << error;
    // Value b was not mentioned by the second import and stays; the key keeps the spelling Keep
    // although the import said KEEP.
    EXPECT_EQ(ExportRoot(HKEY_LOCAL_MACHINE),
              "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Keep]\n\"b\"=\"2\"\n\"c\"=dword:00000003\n\n");
    // CLSID was only implied by the path of {1}, yet it is a key in its own right and outlives its
    // subkey.
    EXPECT_EQ(ExportRoot(HKEY_CLASSES_ROOT), "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\CLSID]\n\n");
    EXPECT_EQ(ExportRoot(HKEY_CURRENT_USER),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\"s\"=\"v\"\n\n");
}

TEST(RegistryHive, AMalformedImportChangesNothing) {
    testing_support::TestMachine machine;
    // Written exactly as ExportRoot writes it, so one string serves as both input and expected
    // output.
    const std::string before = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n\"v\"=\"1\"\n\n";
    ASSERT_TRUE(ImportRegText(before));
    const std::string good = "REGEDIT4\n[-HKEY_LOCAL_MACHINE\\A]\n[HKEY_CURRENT_USER\\New]\n";
    struct Case {
        std::string text;
        // Only the beginning of the message; the comparison below cuts the real one to this
        // length.
        std::string error;
    };
    // The lengths 25 and 10 are given because a string built from a plain char pointer would stop
    // at the embedded NUL. The name of 256 characters is one over the limit.
    for (const Case& c : std::vector<Case>{
             {"", "line 1: not a registry file"},
             {"[HKEY_LOCAL_MACHINE\\A]\n", "line 1: not a registry file"},
             {"REGEDIT4\n\"v\"=\"x\"\n", "line 2: value before the first key header"},
             {good + "[HKEY_USERS\\x]\n", "line 4: unknown root key"},
             {good + "[HKEY_LOCAL_MACHINE\\a\\\\b]\n", "line 4: empty key name"},
             {good + "[HKEY_LOCAL_MACHINE\\a\n", "line 4: a key header"},
             {good + "\"v\"=\"C:\\Temp\"\n", "line 4: malformed text value"},
             {good + "\"v\"=\"open\n", "line 4: malformed text value"},
             {good + "\"v\"=dword:123456789\n", "line 4: dword:"},
             {good + "\"v\"=hex:1,xyz\n", "line 4: malformed hex bytes"},
             {good + "\"v\"=hex:01,,02\n", "line 4: malformed hex bytes"},
             {good + "\"v\"=hex(zz):01\n", "line 4: hex(N):"},
             {good + "\"v\"=str:\"x\"\n", "line 4: unrecognised value data"},
             {good + "\"v\"\n", "line 4: \"=\" expected"},
             {good + "\"v=\"x\"\n", "line 4: \"=\" expected"},
             {"REGEDIT4\n[-HKEY_LOCAL_MACHINE\\A]\n\"v\"=\"x\"\n",
              "line 3: value under a removed key"},
             // The registry's own rules on names, each with its own reason.
             {good + "[-HKEY_CURRENT_USER]\n", "line 4: a root key cannot be deleted"},
             {good + "[-HKLM]\n", "line 4: a root key cannot be deleted"},
             {good + "[HKEY_LOCAL_MACHINE\\a\rb]\n",
              "line 4: key name holding a line break or NUL"},
             {good + std::string("[HKEY_LOCAL_MACHINE\\a\0b]\n", 25),
              "line 4: key name holding a line break or NUL"},
             {good + "[HKEY_LOCAL_MACHINE\\" + std::string(256, 'k') + "]\n",
              "line 4: key name longer than 255 characters"},
             {good + "\"a\rb\"=\"x\"\n", "line 4: value name holding a line break or NUL"},
             {good + std::string("\"a\0b\"=\"x\"\n", 10),
              "line 4: value name holding a line break or NUL"},
         }) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(ImportRegText(c.text, &error));
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
    }
    EXPECT_EQ(ExportRoot(HKEY_LOCAL_MACHINE), before);
    EXPECT_EQ(ExportRoot(HKEY_CURRENT_USER), "REGEDIT4\n\n");
}

// A change of several roots goes in whole or not at all: when the hive of one root cannot
// be written, the roots before it keep what they held.
TEST(RegistryHive, AnImportOverSeveralRootsIsAllOrNothing) {
    // Touches three roots and both adds and removes keys, so a part that was applied would show in
    // at least one export.
    const std::string text =
        "REGEDIT4\n[HKEY_CLASSES_ROOT\\New]\n[HKEY_CURRENT_USER\\New]\n"
        "[HKEY_LOCAL_MACHINE\\New]\n[-HKEY_LOCAL_MACHINE\\A]\n";
    // Each root takes its turn at failing, so the result does not depend on the order in which the
    // hives are written.
    for (const char* failing : {"HKCR", "HKCU", "HKLM"}) {
        SCOPED_TRACE(failing);
        testing_support::TestMachine machine;
        const std::string before = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n\"v\"=\"1\"\n\n";
        ASSERT_TRUE(ImportRegText(before + "[HKEY_CURRENT_USER\\B]\n[HKEY_CLASSES_ROOT\\C]\n"));
        const std::string hklm = ExportRoot(HKEY_LOCAL_MACHINE);
        const std::string hkcu = ExportRoot(HKEY_CURRENT_USER);
        const std::string hkcr = ExportRoot(HKEY_CLASSES_ROOT);
        // The new hive of that root cannot be written: its temporary name is taken by a folder.
        const auto blocked =
            machine.Root() / "registry" / ("." + std::string(failing) + ".reg.tmp");
        // The folder gets a child because an empty one could be cleared away by a simple remove.
        std::filesystem::create_directories(blocked / "x");
        std::string error;
        EXPECT_FALSE(ImportRegText(text, &error));
        EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
        EXPECT_EQ(ExportRoot(HKEY_LOCAL_MACHINE), hklm);
        EXPECT_EQ(ExportRoot(HKEY_CURRENT_USER), hkcu);
        EXPECT_EQ(ExportRoot(HKEY_CLASSES_ROOT), hkcr);
        // Nothing of the failed change stays beside the hives.
        for (const auto& entry : std::filesystem::directory_iterator(machine.Root() / "registry")) {
            // Lock files may remain, and the blocking folder is the test's own; a temporary file
            // of another root would fail here.
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name.ends_with(".reg") || name.ends_with(".lock") ||
                        entry.path() == blocked)
                << name;
        }
        std::filesystem::remove_all(blocked);
        // The same text goes in once the folder is gone, so the refusal came from the folder alone
        // and left nothing behind that hinders a second try.
        ASSERT_TRUE(ImportRegText(text, &error)) << error;
        EXPECT_EQ(Subkeys(HKEY_LOCAL_MACHINE, ""), std::vector<std::string>{"New"});
    }
}

}  // namespace

// Stands outside the unnamed namespace but can still use its helpers, whose names are visible in
// the rest of the file.
TEST(RegistryHive, AReadScopeSeesOneStateAndStillWrites) {
    testing_support::TestMachine machine;
    machine.WriteFile("registry/HKCU.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\First]\n");
    {
        // The inner braces decide when the scope ends; the check on "Later" depends on it being
        // destroyed by then.
        const RegistryReadScope scope;
        EXPECT_EQ(Subkeys(HKEY_CURRENT_USER, ""), std::vector<std::string>{"First"});
        // Held under the kept lock: a change by hand is not seen within the scope.
        machine.WriteFile("registry/HKCU.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\ByHand]\n");
        EXPECT_EQ(Subkeys(HKEY_CURRENT_USER, ""), std::vector<std::string>{"First"});
        // A write inside the scope goes to the file and is read back at once.
        HKEY key = 0;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Written", 0, KEY_ALL_ACCESS, &key, nullptr),
                  ERROR_SUCCESS);
        // Length 2 takes in the literal's own NUL, giving the bytes v and NUL.
        const std::string text("v", 2);
        EXPECT_EQ(RegSetValueEx(key, "Value", REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                                static_cast<DWORD>(text.size())),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        // ByHand appears now because the write started from the file as it stood, not from the
        // state held for reading. Had it started from the held state, First would be back and the
        // change by hand lost.
        EXPECT_EQ(Subkeys(HKEY_CURRENT_USER, ""), (std::vector<std::string>{"ByHand", "Written"}));
        EXPECT_EQ(Query(HKEY_CURRENT_USER, "Written", "Value").data, Bytes(text));
    }
    // Once the scope is gone, every call looks at the file again.
    machine.WriteFile("registry/HKCU.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Later]\n");
    EXPECT_EQ(Subkeys(HKEY_CURRENT_USER, ""), std::vector<std::string>{"Later"});
}
