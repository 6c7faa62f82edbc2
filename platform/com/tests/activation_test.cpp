/*
 * Registers COM classes, activates them and removes them again, checking the outcome through the
 * registry under HKEY_CLASSES_ROOT and through the objects or errors that come back. Text turns a
 * registry value into a string and ErrorOf turns a thrown ComError into its number, so presence,
 * absence and failure all become plain comparisons. Each test sets up a TestMachine before it
 * touches the registry or the loader, and later steps in a test depend on the keys left by earlier
 * ones. The last test does without registry keys and serves its class from a factory held by the
 * process.
 */
#include <gtest/gtest.h>

#include "com/Activation.h"
#include "com/Dispatch.h"
#include "libs/ComTestServer.h"
#include "testing/TestMachine.h"
#include "win/Loader.h"
#include "win/Registry.h"

using com::HRESULT;

namespace {

// Gives 0 when f completes, so a call that unexpectedly succeeds fails the comparison with 429.
// Exceptions other than ComError pass through and fail the test. The text for 429 is checked here
// so that callers need to compare just the number.
int ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const com::ComError& e) {
        if (e.Number() == 429) {
            EXPECT_EQ(e.Description(), "ActiveX component can't create object");
        }
        return e.Number();
    }
    return 0;
}

// An empty name reads the key's default value. The two marker strings keep an absent key apart
// from a key that exists without the value, and the tests rely on that difference.
std::string Text(const std::string& path, const std::string& name = "") {
    win::HKEY key = 0;
    if (win::RegOpenKeyEx(win::HKEY_CLASSES_ROOT, path, 0, win::KEY_READ, &key) != 0) {
        return "<no key>";
    }
    win::RegValue value;
    const auto rc = win::RegQueryValue(key, name, &value);
    // The key is closed before rc is looked at, so both the failing and the successful path
    // release it.
    win::RegCloseKey(key);
    if (rc != 0)
        return "<no value>";
    std::string s(value.data.begin(), value.data.end());
    // Registry strings can carry their terminating NUL as part of the data. Stripping it lets the
    // bytes 'A', 'B', 0 compare equal to "AB".
    while (!s.empty() && s.back() == '\0')
        s.pop_back();
    return s;
}

// F must match the signature of the named export. A failed load is recorded with EXPECT, because
// ASSERT cannot be used in a function that returns a value; the null result then has to be caught
// by the caller before it calls through it.
template <typename F>
F ServerExport(const char* library, const char* name) {
    win::HMODULE module = win::LoadLibrary(library);
    EXPECT_TRUE(module) << library;
    return module ? win::GetProc<F>(module, name) : nullptr;
}

const std::string kClassKey = "CLSID\\" + com::FormatGuid(comtest::kWidgetClass);

}  // namespace

TEST(Activation, SelfRegisteredServerIsCreatedByProgIdAndClassUntilUnregistered) {
    testing_support::TestMachine machine;
    auto registerServer =
        ServerExport<com::DllRegisterServerProc>("ComTestServer.dll", "DllRegisterServer");
    auto unregisterServer =
        ServerExport<com::DllUnregisterServerProc>("ComTestServer.dll", "DllUnregisterServer");
    // Stops the test here, since the next statements call through both pointers.
    ASSERT_TRUE(registerServer && unregisterServer);
    ASSERT_EQ(registerServer(), com::S_OK);

    const std::string server = Text(kClassKey + "\\InprocServer32");
    // The library was asked for as .dll, but the registered path names the file that was really
    // loaded. Comparing the file name alone leaves its directory free.
    EXPECT_EQ(std::filesystem::path(server).filename(), "ComTestServer.so");
    EXPECT_EQ(Text(kClassKey), "Widget Class");
    EXPECT_EQ(Text(kClassKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(Text(kClassKey + "\\ProgID"), "ComTestServer.Widget.1");
    EXPECT_EQ(Text(kClassKey + "\\VersionIndependentProgID"), "ComTestServer.Widget");
    // This key says what it has to say by existing. "<no value>" proves that it is there, as a
    // missing key would read "<no key>".
    EXPECT_EQ(Text(kClassKey + "\\Programmable"), "<no value>");
    EXPECT_EQ(Text(kClassKey + "\\TypeLib"), com::FormatGuid(comtest::kWidgetTypeLib));
    EXPECT_EQ(Text("ComTestServer.Widget.1\\CLSID"), com::FormatGuid(comtest::kWidgetClass));
    EXPECT_EQ(Text("ComTestServer.Widget\\CurVer"), "ComTestServer.Widget.1");
    const std::string interfaceKey = "Interface\\" + com::FormatGuid(comtest::kWidgetInterface);
    EXPECT_EQ(Text(interfaceKey), "IWidget");
    EXPECT_EQ(Text(interfaceKey + "\\TypeLib"), com::FormatGuid(comtest::kWidgetTypeLib));

    // Early bound by class, late bound by ProgID with the panel's named arguments.
    auto widget = com::CreateInstanceAs<comtest::IWidget>(comtest::kWidgetClass);
    ASSERT_TRUE(widget);
    // The lower-case spelling shows that a ProgID is found regardless of case.
    auto byProgId = com::CreateObject("comtestserver.widget.1");
    com::Variant configurator("cfg");
    // The arguments are given in the reverse of the declared order, Configurator then Parent.
    // Getting "cfg/wnd" and not "wnd/cfg" shows that they were bound by name.
    EXPECT_EQ(com::Invoke(byProgId, "execute", com::InvokeKind::Method, {},
                          {{"Parent", "wnd"}, {"configurator", com::Variant::Ref(configurator)}})
                  .ToString(),
              "cfg/wnd");
    // The version-independent ProgID through CurVer alone.
    ASSERT_EQ(win::RegDeleteTree(win::HKEY_CLASSES_ROOT, "ComTestServer.Widget\\CLSID"), 0);
    com::CLSID clsid;
    EXPECT_EQ(com::CLSIDFromProgID("ComTestServer.Widget", &clsid), com::S_OK);
    EXPECT_EQ(clsid, comtest::kWidgetClass);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<comtest::IWidget>(com::CreateObject("ComTestServer.Widget")));

    ASSERT_EQ(unregisterServer(), com::S_OK);
    for (const std::string& key : {kClassKey, std::string("ComTestServer.Widget.1"),
                                   std::string("ComTestServer.Widget"), interfaceKey}) {
        EXPECT_EQ(Text(key), "<no key>") << key;
    }
    EXPECT_EQ(ErrorOf([] { com::CreateObject("ComTestServer.Widget.1"); }), 429);
    EXPECT_EQ(ErrorOf([] { com::CreateObject("ComTestServer.Widget"); }), 429);
    EXPECT_EQ(ErrorOf([] { com::CreateInstance(comtest::kWidgetClass); }), 429);
    // Unregistering again finds nothing to remove and is no failure.
    EXPECT_EQ(unregisterServer(), com::S_OK);
}

TEST(Activation, ServersThatCannotServeRaise429) {
    testing_support::TestMachine machine;
    const com::CLSID clsid{0x0BADC0DE, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    // An ASSERT returns from the function it stands in, here the lambda. A failed registration is
    // therefore reported, but the loop that called it goes on.
    auto registerAt = [&](const std::string& path, bool localServer) {
        com::ClassRegistration c;
        c.clsid = clsid;
        c.description = "Broken";
        c.progId = "Broken.Class.1";
        c.localServer = localServer;
        ASSERT_EQ(com::RegisterServer({c}, path), com::S_OK);
    };
    // Loading the working server is a way to find the directory that holds the test libraries.
    const auto bin = win::GetModuleFileName(win::LoadLibrary("ComTestServer.dll")).parent_path();
    // The cases fail at different stages. A library whose DllMain refuses to attach gives the same
    // result as an absent file, while one that loads but lacks DllGetClassObject gives
    // CO_E_ERRORINDLL. The last names a working library, so its failure comes from the localServer
    // flag alone.
    const struct {
        std::string path;
        bool localServer;
        HRESULT hr;
    } cases[] = {
        {(bin / "ComTestRefusing.so").string(), false, com::CO_E_DLLNOTFOUND},
        {"ComTestNoFactory", false, com::CO_E_ERRORINDLL},
        {(bin / "Absent.dll").string(), false, com::CO_E_DLLNOTFOUND},
        // A program's classes are not loaded in-process.
        {(bin / "ComTestServer.so").string(), true, com::REGDB_E_CLASSNOTREG},
    };
    for (const auto& c : cases) {
        registerAt(c.path, c.localServer);
        com::ObjectPtr object;
        EXPECT_EQ(com::CoCreateInstance(clsid, &object), c.hr) << c.path;
        EXPECT_FALSE(object);
        // CoCreateInstance keeps the precise HRESULT, whereas CreateObject reports 429 for all
        // four cases.
        EXPECT_EQ(ErrorOf([] { com::CreateObject("Broken.Class.1"); }), 429) << c.path;
        // Removal needs the class, the ProgID and the kind of server, not the path. It must happen
        // in each round: the last case expects no in-process server, and an entry left from the
        // round before would give it one.
        com::ClassRegistration c2;
        c2.clsid = clsid;
        c2.progId = "Broken.Class.1";
        c2.localServer = c.localServer;
        ASSERT_EQ(com::UnregisterServer({c2}), com::S_OK);
    }
    // The null output pointer is reported ahead of the unknown name, which by itself would give
    // REGDB_E_CLASSNOTREG as below.
    EXPECT_EQ(com::CLSIDFromProgID("No.Such.Class", nullptr), com::E_POINTER);
    com::CLSID found;
    EXPECT_EQ(com::CLSIDFromProgID("No.Such.Class", &found), com::REGDB_E_CLASSNOTREG);
    EXPECT_EQ(ErrorOf([] { com::CreateObject(""); }), 429);
}

TEST(Activation, ClassServedByBothServersKeepsTheOtherOnUnregistration) {
    testing_support::TestMachine machine;
    com::ClassRegistration c;
    c.clsid = {7, 7, 7, {7, 7, 7, 7, 7, 7, 7, 7}};
    c.description = "Shared Class";
    c.progId = "Shared.Class";
    ASSERT_EQ(com::RegisterServer({c}, "C:\\Program\\Store.dll"), com::S_OK);
    // The same record is registered a second time under the other kind of server, so the class key
    // now holds both InprocServer32 and LocalServer32.
    c.localServer = true;
    ASSERT_EQ(com::RegisterServer({c}, "C:\\Program\\Panel.exe"), com::S_OK);
    const std::string key = "CLSID\\" + com::FormatGuid(c.clsid);

    // localServer is still true here, so this takes away the program's entry. The class key and
    // ProgID are shared and have to stay while the library is registered.
    ASSERT_EQ(com::UnregisterServer({c}), com::S_OK);
    EXPECT_EQ(Text(key + "\\LocalServer32"), "<no key>");
    EXPECT_EQ(Text(key + "\\InprocServer32"), "C:\\Program\\Store.dll");
    EXPECT_EQ(Text("Shared.Class\\CLSID"), com::FormatGuid(c.clsid));
    // Removing the last remaining server also takes the shared keys with it.
    c.localServer = false;
    ASSERT_EQ(com::UnregisterServer({c}), com::S_OK);
    EXPECT_EQ(Text(key), "<no key>");
    EXPECT_EQ(Text("Shared.Class"), "<no key>");
}

TEST(Activation, ClassObjectsOfTheProcessComeBeforeTheRegistry) {
    testing_support::TestMachine machine;
    const com::CLSID clsid{42, 0, 0, {}};
    auto made = std::make_shared<com::IUnknown>();
    // The factory hands out this very object, so the equality below proves that the instance came
    // from it. Nothing is registered for this class in the test.
    com::RegisterClassObject(clsid, com::MakeClassFactory([&] { return made; }));
    EXPECT_EQ(com::CreateInstance(clsid), made);
    // The factory captured made by reference, so it must be revoked before that local goes out of
    // scope.
    com::RevokeClassObject(clsid);
    EXPECT_EQ(ErrorOf([&] { com::CreateInstance(clsid); }), 429);
}
