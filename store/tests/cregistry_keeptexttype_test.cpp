/*
 * Writes text values through cRegistry with KeepTextType on, checks the stored type with raw
 * registry calls, and reads each value back through the same object. A second, plain object then
 * reads the last value to show the default expansion, so it depends on the loop having stored it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "store/RegistryHelpers.h"
#include "store/cRegistry.h"
#include "testing/TestMachine.h"
#include "win/Registry.h"

using com::Variant;
using store::cRegistry;

namespace {

const std::string kKey = "SOFTWARE\\Test\\Kept";

// Goes round cRegistry, so a wrong type cannot hide behind its own reading. If the key does not
// open, the type of a fresh RegValue comes back.
win::DWORD StoredType(const std::string& name) {
    win::HKEY key = 0;
    win::RegValue value;
    if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, kKey, 0, win::KEY_READ, &key) == 0) {
        win::RegQueryValue(key, name, &value);
        win::RegCloseKey(key);
    }
    return value.type;
}

}  // namespace

// With KeepTextType a text value makes the round trip unchanged, type and all.
TEST(CRegistryKeepTextTypeTest, TextsKeepTheirType) {
    testing_support::TestMachine machine;
    setenv("TVIO_KEPT_DIR", "C:\\Kept", 1);
    const struct {
        const char* name;
        const char* text;
        std::int32_t type;
    } cases[] = {
        {"sz", "a%b%", 1},
        {"expand", "plain", 2},
        {"reference", "%TVIO_KEPT_DIR%\\x", 2},
    };
    for (const auto& c : cases) {
        cRegistry r;
        r.ClassKey(store::HKEY_LOCAL_MACHINE);
        r.SectionKey(kKey);
        r.ValueKey(c.name);
        r.KeepTextType(true);
        r.ValueType(c.type);
        r.Value(Variant(c.text));
        EXPECT_EQ(StoredType(c.name), static_cast<win::DWORD>(c.type)) << c.name;
        // Clearing the type proves that the one seen after the read came from the registry, not
        // from the setter above.
        r.ValueType(0);
        EXPECT_EQ(r.Value(), Variant(c.text)) << c.name;
        EXPECT_EQ(r.ValueType(), c.type) << c.name;
    }
    // Without it the reference is expanded on the way in.
    cRegistry plain;
    plain.ClassKey(store::HKEY_LOCAL_MACHINE);
    plain.SectionKey(kKey);
    plain.ValueKey("reference");
    EXPECT_EQ(plain.Value(), Variant("C:\\Kept\\x"));
}
