/*
 * Loads TNFixer.dll as a client would and tests it from outside, through its exports and its
 * registered COM class. SetUp loads the library and TearDown frees it, so function pointers and
 * objects must be used between the two. One test calls the exports by ordinal; the other registers
 * the class, drives it late and early bound, and unregisters it. ClassesText reads the
 * registration back from the registry.
 */
#include <string>

#include "FixerSandbox.h"
#include "com/Activation.h"
#include "com/Dispatch.h"
#include "com/ErrorInfo.h"
#include "fixer/IReinstaller.h"
#include "win/Loader.h"
#include "win/Resources.h"

namespace {

using fixer_test::FixerSandbox;

// Reads the key's default value unless a name is given. A missing key and a missing value both
// give a marker text, which keeps them apart from a value that is present but empty.
std::string ClassesText(const std::string& path, const std::string& name = "") {
    win::HKEY key = 0;
    if (win::RegOpenKeyEx(win::HKEY_CLASSES_ROOT, path, 0, win::KEY_READ, &key) != 0) {
        return "<missing>";
    }
    win::RegValue value;
    const bool ok = win::RegQueryValue(key, name, &value) == win::ERROR_SUCCESS;
    // Closed before the result is examined, so both ways out release the key.
    win::RegCloseKey(key);
    if (!ok)
        return "<missing>";
    std::string text(value.data.begin(), value.data.end());
    // Registry strings are stored with their terminators, which would spoil the comparisons.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

class ReinstallerTest : public FixerSandbox {
  protected:
    // A fatal failure here keeps GoogleTest from running the test body with a null module.
    void SetUp() override {
        server_ = win::LoadLibrary("TNFixer.dll");
        ASSERT_NE(server_, nullptr);
    }
    void TearDown() override { win::FreeLibrary(server_); }
    win::HMODULE server_ = nullptr;
};

TEST_F(ReinstallerTest, ExportsByNameAndOrdinal) {
    // Listed in ordinal order, so ordinal n is names[n - 1]; moving a name breaks the match.
    const char* names[] = {"DllCanUnloadNow",        "DllGetClassObject",
                           "DllRegisterServer",      "DllUnregisterServer",
                           "GetMessageDigest",       "FixIVIDriverDependencies",
                           "GetVersionResourceValue"};
    for (unsigned ordinal = 1; ordinal <= 7; ++ordinal) {
        const win::FARPROC byName = win::GetProcAddress(server_, names[ordinal - 1]);
        // Checked first because two failed lookups would both be null and compare equal.
        EXPECT_NE(byName, nullptr) << names[ordinal - 1];
        EXPECT_EQ(win::GetProcAddress(server_, ordinal), byName) << ordinal;
    }

    using FixProc = com::HRESULT (*)(const char*);
    // Ordinal 6 is FixIVIDriverDependencies, which takes just the prefix. The unsigned literal
    // selects lookup by ordinal.
    const auto fix = win::GetProc<FixProc>(server_, 6u);
    Entry("TVIOLayer", "support.dll", "C:\\master", "C:\\target");
    Write("master/support.dll", "new", 1);
    EXPECT_EQ(fix("TVIOLayer"), com::S_OK);
    EXPECT_EQ(Read("target/support.dll"), "new");
    EXPECT_EQ(fix("Unknown"), com::S_FALSE);
    EXPECT_EQ(fix(nullptr), com::E_INVALIDARG);

    using DigestProc = com::HRESULT (*)(const char*, char*, win::DWORD*);
    // Exactly the 38 characters of the braced digest with no room for a terminator, so the string
    // below is built from the returned length.
    char text[38];
    win::DWORD length = sizeof text;
    EXPECT_EQ(win::GetProc<DigestProc>(server_, 5u)("C:\\master\\support.dll", text, &length),
              com::S_OK);
    // MD5 of "new" is 22af645d1859cb5ca6da0c484f1f37ea.
    EXPECT_EQ(std::string(text, length), "{5D64AF22-5918-5CCB-A6DA-0C484F1F37EA}");
}

TEST_F(ReinstallerTest, RegistersAndServesTheStoreLateBound) {
    const auto registerServer = win::GetProc<com::DllRegisterServerProc>(server_, 3u);
    const auto unregisterServer = win::GetProc<com::DllUnregisterServerProc>(server_, 4u);
    const auto canUnload = win::GetProc<com::DllCanUnloadNowProc>(server_, 1u);
    // Stops the test on failure, because creating the object by class id below depends on this
    // registration.
    ASSERT_EQ(registerServer(), com::S_OK);
    const std::string clsid = "CLSID\\{5456BD90-073D-11D5-9DF7-00A0C9050977}";
    EXPECT_EQ(ClassesText(clsid), "Reinstaller Class");
    EXPECT_EQ(ClassesText(clsid + "\\ProgID"), "TNFixer.Reinstaller.1");
    EXPECT_EQ(ClassesText(clsid + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(ClassesText("TNFixer.Reinstaller\\CurVer"), "TNFixer.Reinstaller.1");
    EXPECT_EQ(ClassesText("Interface\\{5456BD8F-073D-11D5-9DF7-00A0C9050977}"),
              "IReinstaller Interface");
    EXPECT_EQ(ClassesText("TypeLib\\{5456BD81-073D-11D5-9DF7-00A0C9050977}\\1.0"),
              "TNFixer 1.0 Type Library");

    // Two drivers, so that the two calls below each have a file of their own to prove that they
    // ran.
    Entry("TVIOLayer", "layer.dll", "C:\\master", "C:\\target");
    Entry("Drv1", "drv1.dll", "C:\\master", "C:\\target");
    Write("master/layer.dll", "layer", 1);
    Write("master/drv1.dll", "drv1", 1);
    {
        // As the IVI store calls it: created by class id, called by member name.
        com::ObjectPtr object;
        ASSERT_EQ(com::CoCreateInstance(fixer::CLSID_Reinstaller, &object), com::S_OK);
        // A live object keeps the server in use. The block around it ends the lives of object,
        // early and errorInfo, which share ownership, before the same question is asked again.
        EXPECT_EQ(canUnload(), com::S_FALSE);
        com::Invoke(object, "FixIVIDriverDependencies", com::InvokeKind::Method,
                    {com::Variant("TVIOLayer")});
        // Member names are matched without regard to case, and the argument may be passed by its
        // name, prefix.
        com::Invoke(object, "fixividriverdependencies", com::InvokeKind::Method, {},
                    {{"prefix", com::Variant("Drv1")}});
        EXPECT_EQ(Read("target/layer.dll"), "layer");
        EXPECT_EQ(Read("target/drv1.dll"), "drv1");
        // S_FALSE is success; a failing HRESULT is raised with its number.
        EXPECT_NO_THROW(com::Invoke(object, "FixIVIDriverDependencies", com::InvokeKind::Method,
                                    {com::Variant("NoList")}));
        // FAIL is reached only if Invoke returns normally; the empty prefix must come back as an
        // exception.
        try {
            com::Invoke(object, "FixIVIDriverDependencies", com::InvokeKind::Method,
                        {com::Variant("")});
            FAIL() << "no error raised";
        } catch (const com::ComError& e) {
            EXPECT_EQ(e.Number(), 5);  // E_INVALIDARG as the runtime raises it
        }
        // The same object also serves typed callers. Here S_FALSE is visible as the return value,
        // while the late-bound call above merely does not throw.
        const auto early = std::dynamic_pointer_cast<fixer::IReinstaller>(object);
        ASSERT_NE(early, nullptr);
        EXPECT_EQ(early->FixIVIDriverDependencies("NoList"), com::S_FALSE);
        const auto errorInfo = std::dynamic_pointer_cast<com::ISupportErrorInfo>(object);
        ASSERT_NE(errorInfo, nullptr);
        EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(fixer::IID_IReinstaller), com::S_OK);
        // An interface the class does not report errors for gives S_FALSE, not a failure code.
        EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(com::IID{}), com::S_FALSE);
    }
    // With the last reference gone the server may be unloaded.
    EXPECT_EQ(canUnload(), com::S_OK);
    EXPECT_EQ(win::Resources("TNFixer").Text(100), "TNFixer");

    // Unregistering must remove the type library's entry as well as the class key.
    EXPECT_EQ(unregisterServer(), com::S_OK);
    EXPECT_EQ(ClassesText(clsid), "<missing>");
    EXPECT_EQ(ClassesText("TypeLib\\{5456BD81-073D-11D5-9DF7-00A0C9050977}\\1.0"), "<missing>");
}

}  // namespace
