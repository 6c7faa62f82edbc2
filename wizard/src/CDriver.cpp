/*
 * Holds the settings of one software driver and, beside them, the list of instrument models its
 * helper reports. Initialize reads the node and then asks the helper, Update takes the settings a
 * driver understands out of the incoming bag, and Save drops the model list and writes the rest.
 * The list serves lookups by model while the wizard runs.
 */
#include "wizard/CDriver.h"

#include "ItemSave.h"
#include "WizardErrors.h"
#include "com/Activation.h"
#include "com/Text.h"
#include "drvhelper/IDriverHelper.h"
#include "wizard/modWizard.h"

namespace wizard {

namespace {

constexpr const char* kClass = "CDriver";
constexpr const char* kTypeWord = "Driver";
constexpr const char* kModelSetting = "InstrumentModel";
constexpr const char* kDriverSettings =
    "Description;ModulePath;Prefix;Interface;Class;IsSimulation;DriverVersion";

}  // namespace

CSettings& CDriver::Bag() const {
    if (!settings_)
        throw NoObject(kClass);
    return *settings_;
}

void CDriver::Initialize(const store::CConfigTree::Ptr& configurator) {
    if (initialized_)
        throw AlreadyInitialized(kClass);
    // The bag stays local until the type check has passed, so a node of the wrong kind leaves the
    // driver without settings.
    const CSettingsPtr bag = CSettings::New(configurator);
    if (!configurator) {
        bag->Create("IVIType", kTypeWord);
        bag->Create("Name", "");
    } else {
        const std::string type = bag->SettingValue("IVIType");
        if (!com::SameText(type, kTypeWord) && !com::SameText(type, "Root"))
            throw WrongNode(kClass, "driver");
    }
    node_ = configurator;
    settings_ = bag;
    // Must follow the assignment of the bag, because the helper's arguments are read from it.
    EnsureInstrumentModel();
    initialized_ = true;
}

void CDriver::EnsureInstrumentModel() {
    // Asked anew for every driver item, through a helper of its own; whatever goes wrong
    // only leaves the driver without a model list.
    std::string models;
    try {
        const auto helper =
            com::CreateInstanceAs<drvhelper::IDriverHelper>(drvhelper::CLSID_DriverHelper);
        // A negative result means failure and ends the attempt quietly. Prefix and module path are
        // passed as empty strings when the node has none, as on a tree's root.
        if (helper->GetSupportedModels(Prefix(), ModulePath(), &models) < 0)
            return;
    } catch (const com::ComError&) {
        return;
    }
    if (models.empty())
        return;
    try {
        Bag().Create(kModelSetting, models);
    } catch (const com::ComError&) {
        // The node's own "InstrumentModel" stands.
    }
}

void CDriver::Update(const CSettingsPtr& settings) {
    if (!initialized_)
        throw NotInitialized(kClass);
    // Whatever ComError is raised while updating, the caller sees the same general update error.
    try {
        UpdateConfiguration(settings);
    } catch (const com::ComError&) {
        throw UpdateFailed(kClass);
    }
}

void CDriver::UpdateConfiguration(const CSettingsPtr& settings) {
    // A null bag means delete; a later update with a bag takes the mark back.
    if (!settings) {
        deleted_ = true;
        return;
    }
    deleted_ = false;
    CSettings& own = Bag();
    for (const CSettingPtr& incoming : settings->NewEnum()) {
        const std::string name = incoming->Name();
        if (const CSettingPtr mine = own.Item(name)) {
            if (!mine->IsSame(incoming, false))
                mine->Value(incoming->Value());
        } else if (IsInList(kModelSetting, name, ";") || IsInList(kDriverSettings, name, ";")) {
            // "Prefix" is in the list and is adopted even if the driver had none. "Hardware" is
            // not, so it stays in the bag for the caller to pass on.
            own.Add(incoming);
        } else {
            continue;
        }
        // Taken settings leave the incoming bag, so whoever handles it next does not apply them
        // again.
        settings->Remove(name);
    }
}

store::CConfigTree::Ptr CDriver::Save() {
    // A driver initialised without a node has nowhere to write, so nothing is saved and null is
    // returned.
    if (node_) {
        SaveItemConfiguration(node_, kTypeWord, Bag(), deleted_, [this] {
            // The model list is the helper's answer, never configuration.
            if (Bag().Item(kModelSetting))
                Bag().Remove(kModelSetting);
        });
    }
    return node_;
}

std::string CDriver::Name() const {
    return SettingValue("Name");
}

CSettingPtr CDriver::Setting(const std::string& name) const {
    return Bag().Item(name);
}

std::string CDriver::SettingValue(const std::string& name) const {
    if (const CSettingPtr setting = Setting(name))
        return setting->Value();
    throw NoSetting(kClass, name);
}

// Unlike SettingValue, a missing setting gives an empty string here instead of an error.
std::string CDriver::OptionalValue(const std::string& name) const {
    const CSettingPtr setting = Setting(name);
    return setting ? setting->Value() : std::string();
}

std::string CDriver::ModulePath() const {
    return OptionalValue("ModulePath");
}

std::string CDriver::Prefix() const {
    return OptionalValue("Prefix");
}

}  // namespace wizard
