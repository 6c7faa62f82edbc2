/*
 * Ties a virtual instrument to its driver and its connection and presents the three as one set of
 * settings. Update changes each setting where it lives, adopts the instrument's own keys, and
 * passes what is left to the driver and then to the connection. Links that do not exist yet are
 * looked up in the model's collections, and a new connection is made if none matches. Save has the
 * linked items write before the instrument does. Initialize must come before the other calls.
 */
#include "wizard/CInstrument.h"

#include "ItemSave.h"
#include "WizardErrors.h"
#include "com/Text.h"
#include "store/CConfigTreeIterator.h"
#include "wizard/CConfigurator.h"
#include "wizard/CConnections.h"
#include "wizard/CDrivers.h"
#include "wizard/modWizard.h"

namespace wizard {

namespace {

constexpr const char* kClass = "CInstrument";
constexpr const char* kTypeWord = "VInstr";
// The keys of a virtual instrument's section: what an instrument adopts from a change.
constexpr const char* kInstrumentSettings =
    "Description;Driver;Hardware;DefaultSetup;SimulationVInstr;DriverSetup;"
    "VirtualChannelNames;IsSimulationVInstr;Cache;RangeCheck;QueryInstrStatus;"
    "RecordCoercions;Simulate;UseSpecificSimulation;Spy;InterchangeCheck";

}  // namespace

CSettings& CInstrument::Bag() const {
    // There is no bag until Initialize has accepted the node, so any earlier lookup raises.
    if (!settings_)
        throw NoObject(kClass);
    return *settings_;
}

void CInstrument::Initialize(const store::CConfigTree::Ptr& configurator) {
    if (initialized_)
        throw AlreadyInitialized(kClass);
    const CSettingsPtr bag = CSettings::New(configurator);
    if (!configurator) {
        bag->Create("IVIType", kTypeWord);
        bag->Create("Name", "");
    } else {
        const std::string type = bag->SettingValue("IVIType");
        if (!com::SameText(type, kTypeWord) && !com::SameText(type, "Root"))
            throw WrongNode(kClass, "instrument");
    }
    // LoadConfiguration works on these two members, so they are set first. The flag is set last
    // and stays false if loading raises.
    node_ = configurator;
    settings_ = bag;
    LoadConfiguration();
    initialized_ = true;
}

void CInstrument::LoadConfiguration() {
    if (!node_)
        return;
    const auto children = node_->CreateIterator(store::ITERATOR_TRAVERSAL_CHILDREN);
    for (auto child = children->FirstItem(); !children->IsDone(); child = children->NextItem()) {
        // Splits "Driver->abc" into "Driver" and "abc"; a child whose name has no "->" is skipped.
        const auto parts = SplitText(child->Name(), "->", 2);
        if (parts.size() != 2)
            continue;
        if (com::SameText(parts[0], "Hardware")) {
            auto connection = std::make_shared<CConnection>();
            connection->Initialize(child);
            connection_ = connection;
        } else if (com::SameText(parts[0], "Driver")) {
            auto driver = std::make_shared<CDriver>();
            driver->Initialize(child);
            driver_ = driver;
        }
    }
    // Between load and save "Driver" holds the driver's own name.
    if (const CSettingPtr driver = Setting("Driver")) {
        // "Driver->abc" is cut to "abc", the form in which drivers are filed by name; PrepareSave
        // puts the prefix back.
        const auto parts = SplitText(driver->Value(), "->", 2);
        if (parts.size() == 2)
            driver->Value(parts[1]);
    }
}

void CInstrument::Update(const CSettingsPtr& settings) {
    if (!initialized_)
        throw NotInitialized(kClass);
    try {
        UpdateConfiguration(settings);
    } catch (const com::ComError&) {
        throw UpdateFailed(kClass);
    }
}

void CInstrument::UpdateConfiguration(const CSettingsPtr& settings) {
    // Null is an error here, whereas for a driver or connection it means delete. Update turns the
    // error into its general one.
    if (!settings)
        throw NoObject(kClass);
    // An empty bag requests deletion. The return comes before the linked items, so the driver and
    // the connection are not marked deleted with the instrument.
    if (settings->Count() == 0) {
        deleted_ = true;
        return;
    }
    deleted_ = false;
    for (const CSettingPtr& incoming : settings->NewEnum()) {
        const std::string name = incoming->Name();
        if (const CSettingPtr found = Setting(name)) {
            // Wherever it lives: the instrument, its driver, its connection or resource.
            if (!found->IsSame(incoming, false))
                found->Value(incoming->Value());
        } else if (IsInList(kInstrumentSettings, name, ";")) {
            // The incoming setting object itself is filed, not a copy, and then leaves the
            // caller's bag.
            Bag().Add(incoming);
        } else {
            continue;
        }
        settings->Remove(name);
    }
    // The driver comes first and removes what it takes; the connection then sees only what the
    // driver left.
    UpdateDriver(settings);
    UpdateConnection(settings);
}

void CInstrument::UpdateDriver(const CSettingsPtr& rest) {
    if (driver_) {
        driver_->Update(rest);
        return;
    }
    // Finding no driver is allowed: the instrument goes on without one, and its remaining settings
    // stay in the bag.
    driver_ = WizardModel()->Drivers()->Match(rest);
    if (driver_)
        driver_->Update(rest);
}

void CInstrument::UpdateConnection(const CSettingsPtr& rest) {
    if (connection_) {
        connection_->Update(rest);
    } else {
        auto connection = WizardModel()->Connections()->Match(rest);
        if (!connection) {
            // A new asset on the instruments tree's root, where the configurator adds it.
            connection = std::make_shared<CConnection>();
            // TopmostNode raises for a null node, so an instrument without a tree cannot gain a
            // new connection and its update fails.
            connection->Initialize(TopmostNode(node_));
        }
        // Linked only after the update succeeds; if it raises, the instrument keeps no
        // half-updated connection.
        connection->Update(rest);
        connection_ = connection;
    }
    // Built after the connection's update, which may have given it another name. A new asset
    // called NewHardware_1 gives "Hardware->NewHardware_1".
    const std::string reference = connection_->SettingValue("IVIType") + "->" + connection_->Name();
    if (const CSettingPtr hardware = Bag().Item("Hardware"))
        hardware->Value(reference);
    else
        Bag().Create("Hardware", reference);
}

store::CConfigTree::Ptr CInstrument::Save() {
    // Without a node nothing is written and null is returned.
    if (node_)
        SaveItemConfiguration(node_, kTypeWord, Bag(), deleted_, [this] { PrepareSave(); });
    return node_;
}

void CInstrument::PrepareSave() {
    // The linked items write their entries first, so that the instrument's entry names
    // only items that exist or that an earlier entry adds. Their failures are theirs.
    try {
        if (const CSettingPtr driver = Setting("Driver")) {
            // Restores the prefix from the setting's own name, so "abc" under "Driver" becomes
            // "Driver->abc". An empty value stays empty instead of becoming a bare "Driver->".
            if (!driver->Value().empty())
                driver->Value(driver->Name() + "->" + driver->Value());
        }
        if (driver_)
            driver_->Save();
    } catch (const com::ComError&) {
        // The driver's entry is left out.
    }
    try {
        // A separate try, so a failure on the driver's side does not keep the connection from
        // being saved.
        if (connection_)
            connection_->Save();
    } catch (const com::ComError&) {
        // The connection's entries are left out.
    }
}

std::int32_t CInstrument::HostType() const {
    return connection_ ? connection_->HostType() : Host_Unknown;
}

CSettingPtr CInstrument::Setting(const std::string& name) const {
    // The search goes from the instrument to the driver and then to the connection, which also
    // asks its resource. The first hit wins, so the instrument's "Description" hides the driver's,
    // while "Prefix" is found in the driver if the instrument has none.
    if (CSettingPtr own = Bag().Item(name))
        return own;
    if (driver_) {
        if (CSettingPtr found = driver_->Setting(name))
            return found;
    }
    return connection_ ? connection_->Setting(name) : nullptr;
}

std::string CInstrument::SettingValue(const std::string& name) const {
    if (const CSettingPtr setting = Setting(name))
        return setting->Value();
    // Raised only after the instrument and every linked item have been searched.
    throw NoSetting(kClass, name);
}

}  // namespace wizard
