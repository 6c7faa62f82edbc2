/*
 * Takes the built server library through its whole life: register, check the registry entries,
 * create the object by class id, use it, release it and unregister. The steps depend on one
 * another, so they form a single test. Creation is expected to work after registration and to fail
 * once the server is unregistered, and the unload answer is checked both with and without a live
 * object.
 */
#include <gtest/gtest.h>

#include <string>

#include "com/Activation.h"
#include "drvhelper/IDriverHelper.h"
#include "testing/TestMachine.h"
#include "win/Loader.h"
#include "win/Registry.h"

namespace {

// The default (or named) text value of an HKEY_CLASSES_ROOT key, or "<missing>".
std::string ClassesText(const std::string& path, const std::string& name = "") {
    win::HKEY key = 0;
    if (win::RegOpenKeyEx(win::HKEY_CLASSES_ROOT, path, 0, win::KEY_READ, &key) != 0) {
        return "<missing>";
    }
    win::RegValue value;
    const bool ok = win::RegQueryValue(key, name, &value) == win::ERROR_SUCCESS;
    // The key is closed before the result is examined, so both outcomes release it.
    win::RegCloseKey(key);
    if (!ok)
        return "<missing>";
    std::string text(value.data.begin(), value.data.end());
    // Registry text may be stored with its terminating NUL, which would make the comparison with a
    // literal fail.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

TEST(DriverHelperServer, RegistersCreatesAndUnregisters) {
    testing_support::TestMachine machine;
    const win::HMODULE server = win::LoadLibrary("TVCLHelper.dll");
    ASSERT_NE(server, nullptr);
    const auto registerServer =
        win::GetProc<com::DllRegisterServerProc>(server, "DllRegisterServer");
    const auto unregisterServer =
        win::GetProc<com::DllUnregisterServerProc>(server, "DllUnregisterServer");
    const auto canUnload = win::GetProc<com::DllCanUnloadNowProc>(server, "DllCanUnloadNow");
    const auto getClassObject =
        win::GetProc<com::DllGetClassObjectProc>(server, "DllGetClassObject");
    ASSERT_TRUE(registerServer && unregisterServer && canUnload && getClassObject);

    ASSERT_EQ(registerServer(), com::S_OK);
    const std::string clsid = "CLSID\\" + com::FormatGuid(drvhelper::CLSID_DriverHelper);
    // Checks the formatted id against a literal first, since several lookups below build their
    // paths from it.
    EXPECT_EQ(clsid, "CLSID\\{D1526668-6235-40EF-AFBF-1DBE90175D78}");
    EXPECT_EQ(ClassesText(clsid), "DriverHelper Class");
    EXPECT_EQ(ClassesText(clsid + "\\ProgID"), "TVCLHelper.DriverHelper.1");
    EXPECT_EQ(ClassesText(clsid + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(ClassesText("TVCLHelper.DriverHelper\\CurVer"), "TVCLHelper.DriverHelper.1");
    EXPECT_EQ(ClassesText("TVCLHelper.DriverHelper.1\\CLSID"),
              "{D1526668-6235-40EF-AFBF-1DBE90175D78}");
    EXPECT_EQ(ClassesText("Interface\\{6924BA3B-8006-405B-9C97-C4367E052FB4}"),
              "IDriverHelper Interface");
    EXPECT_EQ(ClassesText("TypeLib\\{F9C54A95-CB4B-437A-BE08-F13D3B87A7AD}\\1.0"),
              "Tolvaner Configuration Library Helper 1.0");

    // Created the way the wizard creates it: by class id, then bound early.
    {
        // helper shares ownership of the object, so both pointers must leave this scope before the
        // server can report that it may unload.
        com::ObjectPtr object;
        ASSERT_EQ(com::CoCreateInstance(drvhelper::CLSID_DriverHelper, &object), com::S_OK);
        const auto helper = std::dynamic_pointer_cast<drvhelper::IDriverHelper>(object);
        ASSERT_NE(helper, nullptr);
        EXPECT_EQ(canUnload(), com::S_FALSE);
        std::string models;
        EXPECT_EQ(helper->GetSupportedModels("tvok", "tvsim_32.dll", &models), com::S_OK);
        EXPECT_EQ(models, "TV1000,TV1001,TV2000");
    }
    EXPECT_EQ(canUnload(), com::S_OK);
    com::ClassFactoryPtr factory;
    // An id the server does not serve must be refused and leave the factory pointer null.
    EXPECT_EQ(getClassObject(com::IID{}, &factory), com::CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(factory, nullptr);

    EXPECT_EQ(unregisterServer(), com::S_OK);
    EXPECT_EQ(ClassesText(clsid), "<missing>");
    EXPECT_EQ(ClassesText("TVCLHelper.DriverHelper\\CurVer"), "<missing>");
    EXPECT_EQ(ClassesText("TypeLib\\{F9C54A95-CB4B-437A-BE08-F13D3B87A7AD}\\1.0"), "<missing>");
    // With the registration gone, the class id no longer leads to the server, although the library
    // is still loaded here.
    com::ObjectPtr none;
    EXPECT_EQ(com::CoCreateInstance(drvhelper::CLSID_DriverHelper, &none),
              com::REGDB_E_CLASSNOTREG);
    win::FreeLibrary(server);
}

}  // namespace
