/*
 * Checks the registry calls one by one: values of many types, name matching, ordering, buffer
 * sizes, access rights, deletion, injected failures and broken hive files. Tests go through the
 * fixture, which gives each of them a fresh machine folder and short helpers around the handle
 * calls. Most create keys, close the handles and look again through new ones. Injected failures
 * are state outside the fixture object, so TearDown clears them. The last two tests hold the
 * combined calls, RegGetValue and RegListSubkeyValues, against opening and querying step by step.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "testing/TestMachine.h"
#include "win/Registry.h"

using namespace win;

namespace {

// Data holding NULs has to come as an sv literal or with an explicit length, or it would end at
// the first NUL.
std::vector<BYTE> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

// GoogleTest builds a new object for each test, so keys made by one test do not reach the next.
class RegistryTest : public ::testing::Test {
  protected:
    // Runs even if a failed ASSERT ended the test early; a failure left in place could refuse
    // calls in a later test.
    void TearDown() override { ClearRegistryFailures(); }

    // Opens the key if it exists and creates it otherwise. The caller owns the handle; tests that
    // only need the key to exist wrap the call in RegCloseKey.
    HKEY Create(const std::string& path, REGSAM sam = KEY_ALL_ACCESS,
                HKEY root = HKEY_LOCAL_MACHINE) {
        HKEY key = 0;
        EXPECT_EQ(RegCreateKeyEx(root, path, 0, sam, &key, nullptr), ERROR_SUCCESS) << path;
        return key;
    }
    // Static, like SetText, so that lambdas without a capture can call it.
    static LONG Set(HKEY key, const std::string& name, DWORD type, const std::vector<BYTE>& data) {
        return RegSetValueEx(key, name, type, data.data(), DWORD(data.size()));
    }
    static LONG SetText(HKEY key, const std::string& name, const std::string& text) {
        // size() + 1 takes in the NUL that c_str() guarantees after the text, so "abc" is stored
        // as four bytes.
        return Set(key, name, REG_SZ, Bytes(std::string_view(text.c_str(), text.size() + 1)));
    }
    static std::vector<std::string> Subkeys(HKEY key) {
        std::vector<std::string> names;
        EXPECT_EQ(RegListSubkeys(key, &names), ERROR_SUCCESS);
        return names;
    }
    // Gives the names in the order the registry lists them, so tests can check order and spelling
    // together.
    static std::vector<std::string> ValueNames(HKEY key) {
        std::vector<RegValue> values;
        EXPECT_EQ(RegListValues(key, &values), ERROR_SUCCESS);
        std::vector<std::string> names;
        for (const RegValue& value : values) {
            names.push_back(value.name);
        }
        return names;
    }

    testing_support::TestMachine machine_;
};

// One value as raw bytes; the data need not suit the type.
struct TypedValue {
    const char* name;
    DWORD type;
    std::vector<BYTE> data;
};

// The order counts as well: the test creates the values in this sequence and expects the same
// sequence back after the file was parsed.
std::vector<TypedValue> AllKindsOfValues() {
    std::vector<BYTE> all(300);
    for (std::size_t i = 0; i < all.size(); ++i) {
        // 300 bytes run through each byte value at least once and then wrap, so the last one, 299,
        // is stored as 43.
        all[i] = BYTE(i);
    }
    using namespace std::string_view_literals;
    // Several entries do not fit their type, such as text without a NUL or a REG_DWORD of two
    // bytes, and must come back as they are, not tidied up. The names probe the file format: "" is
    // the default value, written as @ in the file, and must stay apart from a value really named
    // "@"; quotes, backslash, equals sign and brackets are the format's own signs.
    return {
        {"", REG_SZ, Bytes("default\0"sv)},
        {"Text", REG_SZ, Bytes("C:\\Program Files\\\"quoted\"\0"sv)},
        {"TextWithoutNul", REG_SZ, Bytes("abc"sv)},
        {"EmptyText", REG_SZ, Bytes("\0"sv)},
        {"NoData", REG_SZ, {}},
        {"TwoNuls", REG_SZ, Bytes("a\0\0"sv)},
        {"LineBreak", REG_SZ, Bytes("a\r\nb\0"sv)},
        {"Expand", REG_EXPAND_SZ, Bytes("%SystemRoot%\\x\0"sv)},
        {"Dword", REG_DWORD, {0x2a, 0, 0, 0x80}},
        {"ShortDword", REG_DWORD, {1, 2}},
        {"BigEndian", REG_DWORD_BIG_ENDIAN, {0, 0, 0, 1}},
        {"Binary", REG_BINARY, all},
        {"EmptyBinary", REG_BINARY, {}},
        {"Multi", REG_MULTI_SZ, Bytes("one\0two\0\0"sv)},
        {"None", REG_NONE, {7}},
        {"OddType", 0x12345, {1, 2, 3}},
        {"name \"with\" \\ = [brackets]", REG_SZ, Bytes("x\0"sv)},
        {"@", REG_DWORD, {1, 0, 0, 0}},
    };
}

// Asks for the size first and then for the data, as callers of the API do. A failed ASSERT leaves
// only this function, and the calling test goes on.
void ExpectValues(HKEY key, const std::vector<TypedValue>& expected) {
    for (const TypedValue& value : expected) {
        SCOPED_TRACE(value.name);
        DWORD type = 0;
        DWORD size = 0;
        ASSERT_EQ(RegQueryValueEx(key, value.name, &type, nullptr, &size), ERROR_SUCCESS);
        std::vector<BYTE> data(size);
        // For empty data this passes a size of 0 and a pointer that may be null, and success is
        // still expected.
        ASSERT_EQ(RegQueryValueEx(key, value.name, &type, data.data(), &size), ERROR_SUCCESS);
        EXPECT_EQ(type, value.type);
        EXPECT_EQ(data, value.data);
    }
}

TEST_F(RegistryTest, EveryValueTypeKeepsItsRawBytesThroughTheHiveFile) {
    HKEY key = Create("Software\\Kinds");
    const std::vector<TypedValue> values = AllKindsOfValues();
    for (const TypedValue& value : values) {
        ASSERT_EQ(Set(key, value.name, value.type, value.data), ERROR_SUCCESS) << value.name;
    }
    ExpectValues(key, values);
    RegCloseKey(key);

    // Another machine folder holding the written file makes the registry parse it afresh.
    std::string hive = machine_.ReadFile("registry/HKLM.reg");
    // The export and the file have to be the same text, byte for byte.
    EXPECT_EQ(ExportRoot(HKEY_LOCAL_MACHINE), hive);
    testing_support::TestMachine other;
    other.WriteFile("registry/HKLM.reg", hive);
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Kinds", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    ExpectValues(key, values);
    std::vector<std::string> names;
    for (const TypedValue& value : values) {
        names.push_back(value.name);
    }
    EXPECT_EQ(ValueNames(key), names);
    // Parsing the text and writing it out again gives the same text, so no detail is lost or
    // changed on the way through the file.
    EXPECT_EQ(ExportRoot(HKEY_LOCAL_MACHINE), hive);
    RegCloseKey(key);
}

TEST_F(RegistryTest, NamesMatchWithoutCaseAndKeepTheirCreatedCase) {
    HKEY key = Create("Software\\MixedCase");
    ASSERT_EQ(SetText(key, "ValueName", "first"), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "Other", "x"), ERROR_SUCCESS);
    // Replaces the data of ValueName instead of adding a third value.
    ASSERT_EQ(SetText(key, "VALUENAME", "second"), ERROR_SUCCESS);
    RegCloseKey(key);

    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\mixedcase", 0, KEY_ALL_ACCESS, &key,
                             &disposition),
              ERROR_SUCCESS);
    // The path differs from the created one in case only, so no new key may come of it.
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegValue value;
    ASSERT_EQ(RegQueryValue(key, "valuename", &value), ERROR_SUCCESS);
    EXPECT_EQ(value.name, "ValueName");
    // Length 7 is the six letters and the literal's NUL.
    EXPECT_EQ(value.data, Bytes(std::string_view("second", 7)));
    EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"ValueName", "Other"}));
    RegCloseKey(key);
    EXPECT_EQ(Subkeys(HKEY_LOCAL_MACHINE), std::vector<std::string>{"Software"});
}

TEST_F(RegistryTest, SubkeysEnumerateAlphabeticallyValuesInCreationOrder) {
    HKEY key = Create("Order");
    for (const char* name : {"beta", "Alpha", "gamma", "ALPHA2", "b"}) {
        HKEY sub = 0;
        ASSERT_EQ(RegCreateKeyEx(key, name, 0, KEY_READ, &sub, nullptr), ERROR_SUCCESS);
        RegCloseKey(sub);
    }
    for (const char* name : {"z", "a", "m"}) {
        ASSERT_EQ(SetText(key, name, name), ERROR_SUCCESS);
    }
    // Case is ignored, and a name comes before a longer one that starts with it: Alpha before
    // ALPHA2, b before beta.
    EXPECT_EQ(Subkeys(key), (std::vector<std::string>{"Alpha", "ALPHA2", "b", "beta", "gamma"}));
    ASSERT_EQ(SetText(key, "Z", "again"), ERROR_SUCCESS);  // keeps its place
    ASSERT_EQ(RegDeleteValue(key, "a"), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key, "a", "new"), ERROR_SUCCESS);  // goes last
    // Worked through: z, a, m at first; setting Z changes data only, leaving place and spelling;
    // deleting a leaves z, m; setting it anew puts it at the end.
    EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"z", "m", "a"}));

    char name[256];
    DWORD nameSize = sizeof name;
    // Index 4 is the last of the five subkeys and 5 is one past it. Of the values there are three,
    // so index 3 is already past the end.
    EXPECT_EQ(RegEnumKey(key, 4, name, sizeof name), ERROR_SUCCESS);
    EXPECT_STREQ(name, "gamma");
    EXPECT_EQ(RegEnumKey(key, 5, name, sizeof name), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegEnumKeyEx(key, 5, name, &nameSize), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegEnumValue(key, 3, name, &nameSize, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
}

TEST_F(RegistryTest, SizeProbeAndBuffersThatAreTooSmall) {
    HKEY key = Create("Sizes");
    ASSERT_EQ(SetText(key, "v", "abc"), ERROR_SUCCESS);

    DWORD type = 0;
    DWORD size = 0;
    // A null data pointer asks for type and size only and succeeds; the size is 4, three letters
    // and the NUL.
    EXPECT_EQ(RegQueryValueEx(key, "v", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 4u);
    BYTE data[8] = {};
    // One byte short. The call fails, but still reports the 4 bytes needed so that the caller can
    // try again with enough room.
    size = 3;
    EXPECT_EQ(RegQueryValueEx(key, "v", &type, data, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    size = sizeof data;
    EXPECT_EQ(RegQueryValueEx(key, "v", &type, data, &size), ERROR_SUCCESS);
    // On success the size changes from the room offered, 8, to the bytes filled in, 4.
    EXPECT_EQ(size, 4u);
    EXPECT_STREQ(reinterpret_cast<char*>(data), "abc");
    EXPECT_EQ(RegQueryValueEx(key, "missing", &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // The empty name means the default value, which is missing like any other until it has been
    // set.
    EXPECT_EQ(RegQueryValueEx(key, "", &type, nullptr, &size), ERROR_FILE_NOT_FOUND);

    char name[8];
    DWORD nameSize = 1;  // no room for "v" and its NUL
    size = 2;
    EXPECT_EQ(RegEnumValue(key, 0, name, &nameSize, &type, data, &size), ERROR_MORE_DATA);
    // Now the name fits with its NUL but the data does not. The call still fails, yet the name is
    // filled in and size tells how much the data needs.
    nameSize = 2;
    EXPECT_EQ(RegEnumValue(key, 0, name, &nameSize, &type, data, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    EXPECT_STREQ(name, "v");

    // Subkey names against a buffer of 255 characters including the NUL.
    const std::string fits(254, 'f');
    const std::string tooLong(255, 't');
    // 254 characters and a NUL fill the buffer exactly, and 255 are one too many. f sorts before
    // t, which makes the fitting name index 0 and the long one index 1.
    for (const std::string& sub : {fits, tooLong}) {
        RegCloseKey(Create("Sizes\\" + sub));
    }
    char buffer[255];
    EXPECT_EQ(RegEnumKey(key, 0, buffer, sizeof buffer), ERROR_SUCCESS);
    EXPECT_EQ(std::string(buffer), fits);
    EXPECT_EQ(RegEnumKey(key, 1, buffer, sizeof buffer), ERROR_MORE_DATA);
    nameSize = sizeof buffer;
    EXPECT_EQ(RegEnumKeyEx(key, 0, buffer, &nameSize), ERROR_SUCCESS);
    // The length going in counts the NUL, the length coming out does not.
    EXPECT_EQ(nameSize, 254u);
    nameSize = sizeof buffer;
    EXPECT_EQ(RegEnumKeyEx(key, 1, buffer, &nameSize), ERROR_MORE_DATA);
    RegCloseKey(key);
}

TEST_F(RegistryTest, AHandleAllowsOnlyWhatItsRightsCover) {
    // Sub gives "enum keys" something to find at index 0; without it that call would run out of
    // items even with the right.
    RegCloseKey(Create("Rights\\Sub"));
    HKEY full = Create("Rights");
    // needs is the right tested against the mask the handle was opened with; call performs the
    // operation on that handle.
    struct Op {
        const char* what;
        REGSAM needs;
        std::function<LONG(HKEY)> call;
    };
    const std::vector<Op> ops = {
        {"query", KEY_QUERY_VALUE,
         [](HKEY k) { return RegQueryValueEx(k, "v", nullptr, nullptr, nullptr); }},
        {"enum values", KEY_QUERY_VALUE,
         [](HKEY k) {
             char name[8];
             DWORD size = sizeof name;
             return RegEnumValue(k, 0, name, &size, nullptr, nullptr, nullptr);
         }},
        {"set", KEY_SET_VALUE, [](HKEY k) { return SetText(k, "v", "x"); }},
        {"enum keys", KEY_ENUMERATE_SUB_KEYS,
         [](HKEY k) {
             char name[8];
             return RegEnumKey(k, 0, name, sizeof name);
         }},
        {"create subkey", KEY_CREATE_SUB_KEY,
         [](HKEY k) {
             HKEY sub = 0;
             // Only this result is returned. Closing and deleting afterwards is cleaning up, and
             // whether it succeeds is not looked at.
             LONG rc = RegCreateKeyEx(k, "New", 0, KEY_READ, &sub, nullptr);
             RegCloseKey(sub);
             RegDeleteKey(k, "New");
             return rc;
         }},
    };
    for (REGSAM sam : {KEY_QUERY_VALUE, KEY_SET_VALUE, KEY_ENUMERATE_SUB_KEYS, KEY_CREATE_SUB_KEY,
                       KEY_READ, KEY_WRITE, REGSAM(0x3F)}) {
        HKEY key = 0;
        // Opening with few rights succeeds; it is the later operation that is refused, with
        // ERROR_ACCESS_DENIED.
        ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Rights", 0, sam, &key), ERROR_SUCCESS);
        for (const Op& op : ops) {
            ASSERT_EQ(SetText(full, "v", "x"), ERROR_SUCCESS);  // something to query and list
            LONG rc = op.call(key);
            if (sam & op.needs) {
                EXPECT_EQ(rc, ERROR_SUCCESS) << op.what << " sam " << sam;
            } else {
                EXPECT_EQ(rc, ERROR_ACCESS_DENIED) << op.what << " sam " << sam;
            }
        }
        RegCloseKey(key);
    }
    RegCloseKey(full);
}

TEST_F(RegistryTest, CreateMakesEveryMissingKeyOfThePath) {
    HKEY key = 0;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "A\\B\\C", 0, 0x3F, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_NE(key, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(Subkeys(HKEY_LOCAL_MACHINE), std::vector<std::string>{"A"});
    HKEY b = 0;
    // B was made only on the way to C, but it is an ordinary key that can be opened, here in
    // another case.
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "a\\b", 0, KEY_READ, &b), ERROR_SUCCESS);
    EXPECT_EQ(Subkeys(b), std::vector<std::string>{"C"});
    EXPECT_EQ(RegCloseKey(b), ERROR_SUCCESS);
    // A closed handle is no longer valid, neither for closing again nor for a query.
    EXPECT_EQ(RegCloseKey(b), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueEx(b, "", nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // Closing a root succeeds and leaves it usable, as the calls below show.
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);

    // Starts at 1 so that the check for 0 proves the failed open has reset it.
    HKEY missing = 1;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "A\\Missing", 0, KEY_READ, &missing),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing, 0u);
    // 256 characters are one over the limit, and a line break cannot stand in a hive file that is
    // read line by line.
    for (const std::string& bad : {std::string(256, 'x'), std::string("line\nbreak")}) {
        EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, bad, 0, KEY_READ, &key, nullptr),
                  ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(SetText(HKEY_LOCAL_MACHINE, "bad\nname", "x"), ERROR_INVALID_PARAMETER);
    // Roots are separate hives.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "A", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(std::filesystem::exists(machine_.Root() / "registry/HKLM.reg"));
    // The failed open just above must not leave a file for a root that nobody has written to.
    EXPECT_FALSE(std::filesystem::exists(machine_.Root() / "registry/HKCU.reg"));
}

TEST_F(RegistryTest, DeleteKeysAndValues) {
    HKEY key = Create("Del\\Leaf");
    ASSERT_EQ(SetText(key, "v", "x"), ERROR_SUCCESS);
    RegCloseKey(key);
    RegCloseKey(Create("Del\\Tree\\Deep\\Deeper"));
    RegCloseKey(Create("Del\\Other"));

    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "Del"), ERROR_ACCESS_DENIED);  // has subkeys
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "Del\\Missing"), ERROR_FILE_NOT_FOUND);
    // An empty path under a root means the root itself, which cannot be deleted.
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, ""), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "del\\LEAF"), ERROR_SUCCESS);
    // RegDeleteKey refuses a key that has subkeys; RegDeleteTree takes Tree with the two levels
    // below it. Repeating the call then finds nothing.
    EXPECT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, "Del\\Tree"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, "Del\\Tree"), ERROR_FILE_NOT_FOUND);
    // Del still exists, so Create merely opens it.
    key = Create("Del");
    EXPECT_EQ(Subkeys(key), std::vector<std::string>{"Other"});

    ASSERT_EQ(SetText(key, "a", "1"), ERROR_SUCCESS);
    // Deletes the value created as "a", so asking again under that very name finds nothing.
    EXPECT_EQ(RegDeleteValue(key, "A"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(key, "a"), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(SetText(key, "b", "2"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTree(key, ""), ERROR_SUCCESS);  // empties the key, keeps it
    EXPECT_TRUE(Subkeys(key).empty());
    EXPECT_TRUE(ValueNames(key).empty());
    RegCloseKey(key);
    EXPECT_EQ(Subkeys(HKEY_LOCAL_MACHINE), std::vector<std::string>{"Del"});
}

// The handle stays open while its key is deleted through the root. Later calls on it have to say
// so, rather than fail as if the value were missing or bring the key back.
TEST_F(RegistryTest, AKeyDeletedBehindAHandle) {
    HKEY key = Create("Gone\\Key");
    ASSERT_EQ(SetText(key, "v", "x"), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, "Gone"), ERROR_SUCCESS);

    char name[8];
    HKEY sub = 0;
    EXPECT_EQ(RegQueryValueEx(key, "v", nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(SetText(key, "v", "y"), ERROR_KEY_DELETED);
    EXPECT_EQ(RegEnumKey(key, 0, name, sizeof name), ERROR_KEY_DELETED);
    // An empty path would open the key behind the handle once more, which is refused like the
    // rest.
    EXPECT_EQ(RegOpenKeyEx(key, "", 0, KEY_READ, &sub), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCreateKeyEx(key, "Sub", 0, KEY_READ, &sub, nullptr), ERROR_KEY_DELETED);
    // The handle itself is still valid and has to be closed by its owner.
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_TRUE(Subkeys(HKEY_LOCAL_MACHINE).empty());  // nothing was re-created
}

TEST_F(RegistryTest, InjectedFailuresRefuseTheirOperationOnly) {
    RegCloseKey(Create("Soft\\Target\\Child"));
    // Pairs an operation with the calls it governs. Deleting a value counts as Set, and listing
    // subkeys or values counts as Enumerate.
    struct Case {
        RegOp op;
        std::vector<std::function<LONG()>> refused;
    };
    // Turns a call on a handle into one without arguments by opening Soft\Target around it. If the
    // open fails, its code is returned and the call is not made.
    auto withKey = [](const std::function<LONG(HKEY)>& call) {
        // Copies call, because the returned lambda lives on after the reference parameter is gone.
        return [call] {
            HKEY key = 0;
            if (LONG rc =
                    RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Soft\\Target", 0, KEY_ALL_ACCESS, &key)) {
                return rc;
            }
            LONG rc = call(key);
            RegCloseKey(key);
            return rc;
        };
    };
    const std::function<LONG()> open = [] {
        HKEY key = 0;
        LONG rc = RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Soft\\Target", 0, KEY_READ, &key);
        RegCloseKey(key);
        return rc;
    };
    const std::function<LONG()> create = [] {
        HKEY key = 0;
        // The key exists already, so this only opens it, but it is governed by Create and not by
        // Open.
        LONG rc = RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Soft\\Target", 0, KEY_READ, &key, nullptr);
        RegCloseKey(key);
        return rc;
    };
    const std::vector<Case> cases = {
        {RegOp::Open, {open}},
        {RegOp::Create, {create}},
        {RegOp::Set, {withKey([](HKEY k) { return SetText(k, "v", "x"); }), withKey([](HKEY k) {
                          return RegDeleteValue(k, "v");
                      })}},
        {RegOp::Enumerate,
         {withKey([](HKEY k) {
              char name[16];
              return RegEnumKey(k, 0, name, sizeof name);
          }),
          withKey([](HKEY k) {
              char name[16];
              DWORD size = sizeof name;
              return RegEnumKeyEx(k, 0, name, &size);
          }),
          withKey([](HKEY k) {
              char name[16];
              DWORD size = sizeof name;
              return RegEnumValue(k, 0, name, &size, nullptr, nullptr, nullptr);
          }),
          withKey([](HKEY k) {
              std::vector<std::string> names;
              return RegListSubkeys(k, &names);
          })}},
    };
    const LONG code = 1234;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.op));
        // Spelled unlike the created key, since failures are matched to keys without regard to
        // case too.
        InjectRegistryFailure(HKEY_LOCAL_MACHINE, "SOFT\\target", c.op, code);
        for (const auto& call : c.refused) {
            EXPECT_EQ(call(), code);
        }
        // The other operations, and the same operation on other keys, still work.
        if (c.op != RegOp::Open) {
            // Left out when Open is the refused operation, as it would get the injected code; the
            // same goes for create below.
            EXPECT_EQ(open(), ERROR_SUCCESS);
        }
        if (c.op != RegOp::Create) {
            EXPECT_EQ(create(), ERROR_SUCCESS);
        }
        HKEY child = 0;
        // Child lies under the refused key and is reached by a path through it, which shows that a
        // failure applies to the named key alone and not to the keys below.
        EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Soft\\Target\\Child", 0, KEY_ALL_ACCESS,
                                 &child, nullptr),
                  ERROR_SUCCESS);
        char name[16];
        EXPECT_EQ(RegEnumKey(child, 0, name, sizeof name), ERROR_NO_MORE_ITEMS);
        EXPECT_EQ(SetText(child, "v", "x"), ERROR_SUCCESS);
        RegCloseKey(child);
        ClearRegistryFailures();
        for (const auto& call : c.refused) {
            // Only the injected code must be gone. A call may still fail for a reason of its own:
            // with v deleted in the Set round, RegEnumValue finds no value to list.
            EXPECT_NE(call(), code);
        }
    }
}

TEST_F(RegistryTest, AMissingRegistryFolderIsAnEmptyRoot) {
    std::filesystem::remove_all(machine_.Root() / "registry");
    HKEY key = 0;
    char name[8];
    EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegEnumKey(HKEY_CLASSES_ROOT, 0, name, sizeof name), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(ExportRoot(HKEY_CLASSES_ROOT), "REGEDIT4\n\n");
    // Reading must not create the folder; only the first write below does.
    EXPECT_FALSE(std::filesystem::exists(machine_.Root() / "registry"));

    RegCloseKey(Create("CLSID", KEY_READ, HKEY_CLASSES_ROOT));
    EXPECT_TRUE(std::filesystem::exists(machine_.Root() / "registry/HKCR.reg"));
}

TEST_F(RegistryTest, AMalformedHiveIsReportedAndNeverOverwritten) {
    const std::string broken = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n\"v\"=hex:zz\n";
    machine_.WriteFile("registry/HKLM.reg", broken);
    HKEY key = 0;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "A", 0, KEY_READ, &key), ERROR_BADDB);
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "B", 0, KEY_READ, &key, nullptr), ERROR_BADDB);
    // Writes are refused along with reads, because writing the hive anew would lose the text that
    // could not be parsed.
    EXPECT_EQ(SetText(HKEY_LOCAL_MACHINE, "v", "x"), ERROR_BADDB);
    std::string text;
    std::string error;
    EXPECT_FALSE(ExportRoot(HKEY_LOCAL_MACHINE, &text, &error));
    EXPECT_NE(error.find("HKLM.reg: line 4:"), std::string::npos) << error;
    // An import has to start from the hive that is there, so it fails too, although its own text
    // is well formed.
    EXPECT_FALSE(ImportRegText("REGEDIT4\n[HKEY_LOCAL_MACHINE\\C]\n", &error));
    EXPECT_EQ(machine_.ReadFile("registry/HKLM.reg"), broken);
    // Other roots are unaffected; a repaired file is read again.
    RegCloseKey(Create("Fine", KEY_READ, HKEY_CURRENT_USER));
    machine_.WriteFile("registry/HKLM.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n");
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "A", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(RegistryTest, RootNames) {
    EXPECT_EQ(RootFromName("HKEY_LOCAL_MACHINE"), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(RootFromName("hklm"), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(RootFromName("HKCR"), HKEY_CLASSES_ROOT);
    EXPECT_EQ(RootFromName("HKEY_CURRENT_USER"), HKEY_CURRENT_USER);
    // An unknown name gives 0, which is not a handle; the other way round, an unknown handle gives
    // an empty name.
    EXPECT_EQ(RootFromName("HKEY_USERS"), 0u);
    EXPECT_EQ(RootName(HKEY_CLASSES_ROOT), "HKEY_CLASSES_ROOT");
    EXPECT_EQ(RootName(0x1234), "");
}

}  // namespace

TEST_F(RegistryTest, GetValueAnswersAsOpeningAndQueryingWould) {
    HKEY key = Create("SOFTWARE\\Maker\\Drivers\\d1");
    ASSERT_EQ(SetText(key, "Version", "1.2"), ERROR_SUCCESS);
    RegCloseKey(key);
    // Enough siblings for the parent to find its subkeys through its index; some go again.
    for (int i = 0; i < 40; ++i) {
        RegCloseKey(Create("SOFTWARE\\Maker\\Drivers\\x" + std::to_string(i)));
    }
    // Deletes x0, x3 and so on up to x39, 14 keys, which leaves 26 of the forty beside d1.
    for (int i = 0; i < 40; i += 3) {
        ASSERT_EQ(
            RegDeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Maker\\Drivers\\x" + std::to_string(i)),
            ERROR_SUCCESS);
    }
    // The yardstick for RegGetValue: the same question answered in two steps, where a failed open
    // gives the result and leaves type, data and size untouched.
    const auto opened = [](const std::string& path, const std::string& name, DWORD* type,
                           BYTE* data, DWORD* size) {
        HKEY k = 0;
        if (LONG rc = RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE, &k)) {
            return rc;
        }
        const LONG rc = RegQueryValueEx(k, name, type, data, size);
        RegCloseKey(k);
        return rc;
    };
    // Given no code, the failure answers ERROR_ACCESS_DENIED, as the last loop shows for x2.
    InjectRegistryFailure(HKEY_LOCAL_MACHINE, "SOFTWARE\\Maker\\Drivers\\x2", RegOp::Open);
    // room is the buffer size offered. Extra backslashes, another case, a missing value, a missing
    // or deleted key and the root itself are tried; both ways must agree, whatever the answer is.
    const struct {
        const char* path;
        const char* name;
        DWORD room;
    } cases[] = {
        {"SOFTWARE\\Maker\\Drivers\\d1", "Version", 16},
        {"software\\MAKER\\drivers\\D1", "version", 16},
        {"\\SOFTWARE\\\\Maker\\Drivers\\d1\\", "Version", 16},
        {"SOFTWARE\\Maker\\Drivers\\d1", "Version", 2},  // too small
        {"SOFTWARE\\Maker\\Drivers\\d1", "Missing", 16},
        {"SOFTWARE\\Maker\\Drivers\\d2", "Version", 16},
        {"SOFTWARE\\Maker\\Drivers\\x3", "", 16},
        {"SOFTWARE\\Maker\\Drivers\\X4", "", 16},
        {"SOFTWARE\\Maker\\Drivers\\x2", "", 16},  // refused
        {"", "", 16},
    };
    for (const auto& c : cases) {
        // Both sides start from the same values, so an output that only one of them touches shows
        // up as a difference.
        DWORD type1 = 99, type2 = 99, size1 = c.room, size2 = c.room;
        BYTE data1[16] = {}, data2[16] = {};
        const LONG rc1 = opened(c.path, c.name, &type1, data1, &size1);
        const LONG rc2 = RegGetValue(HKEY_LOCAL_MACHINE, c.path, c.name, &type2, data2, &size2);
        EXPECT_EQ(rc2, rc1) << c.path << " " << c.name;
        EXPECT_EQ(type2, type1) << c.path;
        EXPECT_EQ(size2, size1) << c.path;
        // Compares the whole buffer and not just size bytes, so anything written on a failed call
        // counts too.
        EXPECT_EQ(std::string(data2, data2 + 16), std::string(data1, data1 + 16)) << c.path;
    }
    // With the outputs null the call only tells whether the value exists.
    EXPECT_EQ(RegGetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Maker\\Drivers\\d1", "Version", nullptr,
                          nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegGetValue(HKEY(0x4242), "SOFTWARE", "", nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE);
    // The index follows keys made and deleted.
    for (int i = 0; i < 40; ++i) {
        HKEY k = 0;
        const LONG expected = i % 3 == 0 ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
        const LONG rc = RegOpenKeyEx(
            HKEY_LOCAL_MACHINE, "SOFTWARE\\Maker\\Drivers\\X" + std::to_string(i), 0, KEY_READ, &k);
        // x2 was not deleted, as 2 is no multiple of 3, but its injected failure is still in
        // force. The capital X again checks lookup without regard to case.
        EXPECT_EQ(rc, i == 2 ? ERROR_ACCESS_DENIED : expected) << i;
        RegCloseKey(k);
    }
}

TEST_F(RegistryTest, ListedSubkeyValuesAreWhatGettingEachAnswers) {
    for (const char* name : {"B", "a", "c", "D", "e"}) {
        HKEY key = Create(std::string("SOFTWARE\\Maker\\Drivers\\") + name);
        // c is left without a Version, and D is made to refuse opening below, so two of the five
        // should drop out for different reasons.
        if (std::string_view(name) != "c") {
            ASSERT_EQ(SetText(key, "Version", std::string(name) + ".0"), ERROR_SUCCESS);
        }
        RegCloseKey(key);
    }
    InjectRegistryFailure(HKEY_LOCAL_MACHINE, "SOFTWARE\\Maker\\Drivers\\d", RegOp::Open);
    HKEY drivers = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\maker\\drivers", 0, KEY_READ, &drivers),
              ERROR_SUCCESS);
    std::vector<std::pair<std::string, RegValue>> values;
    ASSERT_EQ(RegListSubkeyValues(drivers, "version", &values), ERROR_SUCCESS);
    std::vector<std::string> names;
    for (const auto& [name, value] : values) {
        names.push_back(name);
        RegValue got;
        HKEY key = 0;
        // Succeeds for each name listed, because the key that refuses to open must not be among
        // them.
        ASSERT_EQ(RegOpenKeyEx(drivers, name, 0, KEY_READ, &key), ERROR_SUCCESS);
        ASSERT_EQ(RegQueryValue(key, "Version", &got), ERROR_SUCCESS);
        RegCloseKey(key);
        // The name comes back as it was created, "Version", although the list was asked for
        // "version".
        EXPECT_EQ(value.name, got.name);
        EXPECT_EQ(value.type, got.type);
        EXPECT_EQ(value.data, got.data);
    }
    // In the subkeys' order; without the value or refusing to open, a subkey is left out.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "B", "e"}));
    RegCloseKey(drivers);

    HKEY enumerateOnly = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Maker\\Drivers", 0,
                           KEY_ENUMERATE_SUB_KEYS, &enumerateOnly),
              ERROR_SUCCESS);
    // The call hands out values as well as names, so the right to enumerate is not enough by
    // itself.
    EXPECT_EQ(RegListSubkeyValues(enumerateOnly, "Version", &values), ERROR_ACCESS_DENIED);
    RegCloseKey(enumerateOnly);
}
