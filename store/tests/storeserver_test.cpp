/*
 * Drives the store library as an outside client does: load it, register its classes, make objects
 * by class ID or program ID, commit one instrument and read it back. Registration has to come
 * before activation, since creation depends on the registered classes; after unregistering,
 * creation by program ID fails with 429. The helpers read registry values, fetch exported
 * functions and search a configuration tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "StoreTesting.h"
#include "com/Activation.h"
#include "store/CConfigTree.h"
#include "store/CConfigTreeIterator.h"
#include "store/CToken.h"
#include "store/CTolvanerConfigurator.h"
#include "store/IviConfig.h"
#include "store/TolvanerConfigLib.h"
#include "win/Loader.h"
#include "win/Registry.h"

namespace {

using store::CConfigTree;

// The default value of an HKCR key; nullopt when the key is missing.
std::optional<std::string> ClassesText(const std::string& path) {
    // A missing key gives nullopt, but a key whose default value cannot be read gives an empty
    // string, so a caller can tell the two apart.
    win::HKEY key = 0;
    if (win::RegOpenKeyEx(win::HKEY_CLASSES_ROOT, path, 0, win::KEY_READ, &key) !=
        win::ERROR_SUCCESS) {
        return std::nullopt;
    }
    win::RegValue value;
    const bool read = win::RegQueryValue(key, "", &value) == win::ERROR_SUCCESS;
    win::RegCloseKey(key);
    // The value is held as bytes that may include an ending NUL, which would spoil comparisons
    // with plain strings. Without a NUL, find gives npos and the whole text stays.
    std::string text(value.data.begin(), value.data.end());
    return read ? text.substr(0, text.find('\0')) : std::string();
}

// Nothing checks F against the real export: the caller must name the matching function type and
// test the result before calling it.
template <typename F>
F StoreExport(const char* name) {
    return win::GetProc<F>(win::LoadLibrary("tvstore.dll"), name);
}

// Positions count from 1 and names are compared with case. A null node gives null, so the result
// of a failed search can be passed straight on.
CConfigTree::Ptr Child(const CConfigTree::Ptr& node, const std::string& name) {
    for (std::int32_t i = 1; node && i <= node->ChildCount(); ++i) {
        if (node->ChildAt(i)->Name() == name)
            return node->ChildAt(i);
    }
    return nullptr;
}

// A client with no panel program: the store library registers its classes, and the
// client makes what it needs through activation alone.
TEST(StoreServer, AClientMakesTheClassesThroughActivationAndCommitsAnInstrument) {
    store_testing::StoreMachine machine;
    machine.WriteC(store_testing::StoreMachine::kIviConf, "[VInstr->Old]\r\nDescription = x\r\n");
    const auto registerServer = StoreExport<com::DllRegisterServerProc>("DllRegisterServer");
    const auto unregisterServer = StoreExport<com::DllUnregisterServerProc>("DllUnregisterServer");
    ASSERT_TRUE(registerServer && unregisterServer);
    ASSERT_EQ(registerServer(), com::S_OK);

    // Both directions are checked: class ID to library file, and program ID back to class ID.
    for (const com::ClassRegistration& c : store::TolvanerConfigLibClasses()) {
        const std::string key = "CLSID\\" + com::FormatGuid(c.clsid);
        const auto server = ClassesText(key + "\\InprocServer32");
        ASSERT_TRUE(server) << c.progId;
        EXPECT_EQ(std::filesystem::path(*server).filename(), "libtvstore.so");
        EXPECT_EQ(ClassesText(c.progId + "\\CLSID"), com::FormatGuid(c.clsid));
    }
    EXPECT_EQ(ClassesText("CLSID\\{07818C4A-A5E2-11D4-8C0F-00A0C9050948}\\ProgID"),
              "TolvanerConfigLib.CTolvanerConfigurator");
    EXPECT_EQ(ClassesText("Interface\\{ADC5C488-427D-4DCA-ACCD-92FA6F22AC5A}"), "_CToken");
    EXPECT_EQ(ClassesText("TypeLib\\{07818C1B-A5E2-11D4-8C0F-00A0C9050948}\\1.1"),
              "Tolvaner Configuration 1.0 Library");

    const auto configurator =
        com::CreateInstanceAs<store::CTolvanerConfigurator>(store::CLSID_CTolvanerConfigurator);
    const auto values =
        std::dynamic_pointer_cast<CConfigTree>(com::CreateObject("TolvanerConfigLib.CConfigTree"));
    ASSERT_TRUE(configurator && values);
    EXPECT_TRUE(com::CreateInstanceAs<store::CToken>(store::CLSID_CToken)->IsTokenAvailable());
    EXPECT_EQ(
        store_testing::Raised([] {
            com::CreateInstanceAs<store::CConfigTreeIterator>(store::CLSID_CConfigTreeIterator)
                ->FirstItem();
        }).Number(),
        91);

    // One operation node carries three entries, and each builds on the one before: Hardware names
    // the Visa resource, and VInstr names the Hardware entry.
    const auto view = configurator->BeginTransaction(store::Configurator_VirtualInstrument);
    const auto op = view->Add("TolvanerConfiguratorOperation");
    op->Add("Visa->GPIB0::7::INSTR");
    values->Add("ResourceDesc", "GPIB0::7::INSTR");
    op->Add("Hardware->Meter", values);
    const auto instrument = CConfigTree::Create();
    instrument->Add("Hardware", "Hardware->Meter");
    instrument->Add("Description", "bench meter");
    op->Add("VInstr->Meter", instrument);
    configurator->CommitTransaction(view);

    // The view is fetched anew after the commit. The instrument was given its hardware as a mere
    // name, yet here that name is a child which holds the Visa resource in turn. VInstr->Old from
    // the file must survive beside it.
    const auto instruments = configurator->GetView(store::Configurator_VirtualInstrument);
    const auto meter = Child(instruments, "VInstr->Meter");
    ASSERT_TRUE(meter);
    EXPECT_TRUE(Child(instruments, "VInstr->Old"));
    const auto hardware = Child(meter, "Hardware->Meter");
    ASSERT_TRUE(hardware);
    EXPECT_TRUE(Child(hardware, "Visa->GPIB0::7::INSTR"));
    EXPECT_EQ(configurator->GetIviConfig()->CurrentItemName(), "VInstr->Meter");

    ASSERT_EQ(unregisterServer(), com::S_OK);
    EXPECT_FALSE(ClassesText("TolvanerConfigLib.CConfigTree"));
    EXPECT_FALSE(ClassesText("CLSID\\{07818C4A-A5E2-11D4-8C0F-00A0C9050948}"));
    EXPECT_FALSE(ClassesText("TypeLib\\{07818C1B-A5E2-11D4-8C0F-00A0C9050948}"));
    EXPECT_EQ(
        store_testing::Raised([] { com::CreateObject("TolvanerConfigLib.CConfigTree"); }).Number(),
        429);
}

}  // namespace
