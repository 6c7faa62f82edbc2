/*
 * Holds one hardware asset: a bag of its own settings and, once linked, the VISA resource it uses.
 * Lookups try the bag first and then the resource. Update takes the settings the pair already has,
 * or the asset adopts, out of the incoming bag and hands the remainder to the resource; then it
 * brings "ResourceDesc" and, if needed, "Name" into line with the resource's name. Initialize must
 * come first, and Save lets the resource write its entry from within the asset's own save.
 */
#include "wizard/CConnection.h"

#include <limits>

#include "ItemSave.h"
#include "WizardErrors.h"
#include "com/Text.h"
#include "store/CConfigTreeIterator.h"
#include "wizard/CConfigurator.h"
#include "wizard/CConnections.h"
#include "wizard/CResources.h"
#include "wizard/modWizard.h"

namespace wizard {

namespace {

constexpr const char* kClass = "CConnection";
constexpr const char* kTypeWord = "Hardware";

void SetValue(CSettings& bag, const std::string& name, const std::string& value) {
    // An existing setting is changed in place, since filing a second one under the same key raises
    // 457.
    if (const CSettingPtr setting = bag.Item(name))
        setting->Value(value);
    else
        bag.Create(name, value);
}

}  // namespace

CSettings& CConnection::Bag() const {
    // The bag exists only once Initialize has checked the node's type; before that every lookup
    // raises here.
    if (!settings_)
        throw NoObject(kClass);
    return *settings_;
}

void CConnection::Initialize(const store::CConfigTree::Ptr& configurator) {
    if (initialized_)
        throw AlreadyInitialized(kClass);
    const CSettingsPtr bag = CSettings::New(configurator);
    // Without a node the bag starts empty, so the type and a blank name are filed to let later
    // lookups of both succeed.
    if (!configurator) {
        bag->Create("IVIType", kTypeWord);
        bag->Create("Name", "");
    } else {
        // A "Root" node is accepted as the place where a new asset is added. A node that gives no
        // "IVIType" raises from SettingValue.
        const std::string type = bag->SettingValue("IVIType");
        if (!com::SameText(type, kTypeWord) && !com::SameText(type, "Root"))
            throw WrongNode(kClass, "connection");
    }
    // The node and bag are set before LoadConfiguration, which reads both; the flag comes last, so
    // a failed load leaves the connection uninitialised.
    node_ = configurator;
    settings_ = bag;
    LoadConfiguration();
    initialized_ = true;
}

void CConnection::LoadConfiguration() {
    if (!node_)
        return;
    CSettings& own = Bag();
    if (!com::SameText(own.SettingValue("IVIType"), kTypeWord)) {
        // A new asset on a tree's root: it names itself and uses no resource yet.
        SetValue(own, "IVIType", kTypeWord);
        SetValue(own, "Name", NewHardwareName());
        return;
    }
    const auto children = node_->CreateIterator(store::ITERATOR_TRAVERSAL_CHILDREN);
    for (auto child = children->FirstItem(); !children->IsDone(); child = children->NextItem()) {
        // A child named "Visa->ASRL1" splits into "Visa" and "ASRL1". The first such child becomes
        // the resource and ends the search.
        const auto parts = SplitText(child->Name(), "->", 2);
        if (parts.size() == 2 && com::SameText(parts[0], "Visa")) {
            auto resource = std::make_shared<CResource>();
            resource->Initialize(child);
            resource_ = resource;
            return;
        }
    }
}

void CConnection::Update(const CSettingsPtr& settings) {
    if (!initialized_)
        throw NotInitialized(kClass);
    // A null bag marks the asset as deleted; a later update with a bag clears the mark.
    if (!settings) {
        deleted_ = true;
        return;
    }
    deleted_ = false;
    // Any ComError inside is replaced by one general update error. Settings changed before it was
    // raised stay changed.
    try {
        UpdateConfiguration(settings);
        UpdateResource(settings);
    } catch (const com::ComError&) {
        throw UpdateFailed(kClass);
    }
}

void CConnection::UpdateConfiguration(const CSettingsPtr& settings) {
    for (const CSettingPtr& incoming : settings->NewEnum()) {
        const std::string name = incoming->Name();
        if (const CSettingPtr found = FindSetting(name)) {
            // The resource's settings (its address) change in place.
            if (!found->IsSame(incoming, false))
                found->Value(incoming->Value());
        } else if (com::SameText(name, "Description") || com::SameText(name, "ResourceDesc")) {
            Bag().Add(incoming);
        } else {
            continue;
        }
        // Whatever was taken leaves the caller's bag, so the resource sees only the remainder.
        // NewEnum gave a separate list, which makes removal during the loop harmless.
        settings->Remove(name);
    }
}

void CConnection::UpdateResource(const CSettingsPtr& rest) {
    if (resource_) {
        // A linked resource is updated where it is; matching against the known resources happens
        // only when there is no link.
        resource_->Update(rest);
        FollowResourceName();
        return;
    }
    auto resource = WizardModel()->Resources()->Match(rest);
    if (!resource) {
        // A resource not configured yet writes its entry on the root of the asset's tree,
        // where the configurator adds items: for a new asset that is its own node.
        resource = std::make_shared<CResource>();
        resource->Initialize(node_ ? TopmostNode(node_) : nullptr);
    }
    // The resource is linked only after its update succeeds, so a failure leaves the asset without
    // one.
    resource->Update(rest);
    resource_ = resource;
    if (Bag().Item("ResourceDesc")) {
        // An asset configured already is not pointed at another resource in place.
        FollowResourceName();
    } else if (!resource->Name().empty()) {
        Bag().Create("ResourceDesc", resource->Name());
    }
}

void CConnection::FollowResourceName() {
    CSettings& own = Bag();
    const std::string name = resource_->Name();
    const CSettingPtr resourceDesc = own.Item("ResourceDesc");
    // The comparison is exact, letter case included. An unchanged name leaves the asset's own name
    // as it was.
    if (resourceDesc && resourceDesc->Value() == name)
        return;
    SetValue(own, "ResourceDesc", name);
    // If a known connection matches the resource, the asset takes over its name; otherwise it gets
    // a fresh one, so the edit does not go on under the old asset's name.
    const auto user = WizardModel()->Connections()->Match(resource_->Settings());
    SetValue(own, "Name", user ? user->Name() : NewHardwareName());
}

std::string CConnection::NewHardwareName() const {
    const auto connections = WizardModel()->Connections();
    // Tries numbers from 1 to 32767: with NewHardware_1 and NewHardware_2 taken, the answer is
    // NewHardware_3. If all are taken, error 6 is raised.
    for (std::int32_t i = 1; i <= std::numeric_limits<std::int16_t>::max(); ++i) {
        std::string name = std::string("New") + kTypeWord + "_" + std::to_string(i);
        if (!connections->Item(name))
            return name;
    }
    throw com::ComError::Runtime(6, kClass);
}

store::CConfigTree::Ptr CConnection::Save() {
    // Once the callback has cleared the flag, a further Save only returns the node, and Update or
    // HostType raises.
    if (initialized_) {
        SaveItemConfiguration(node_, kTypeWord, Bag(), deleted_, [this] {
            try {
                if (resource_)
                    resource_->Save();
            } catch (const com::ComError&) {
                // The resource's entry is its own affair; the asset's is written anyway.
            }
            // Saved once: a later holder that saves this connection writes nothing more.
            initialized_ = false;
        });
    }
    return node_;
}

std::int32_t CConnection::HostType() const {
    if (!initialized_)
        throw NotInitialized(kClass);
    return resource_ ? resource_->HostType() : Host_Unknown;
}

std::string CConnection::Name() const {
    return SettingValue("Name");
}

CSettingPtr CConnection::FindSetting(const std::string& name) const {
    // The asset's settings hide the resource's of the same name, so "Name" gives the asset's name
    // when both have one.
    if (CSettingPtr own = Bag().Item(name))
        return own;
    return resource_ ? resource_->Setting(name) : nullptr;
}

CSettingPtr CConnection::Setting(const std::string& name) const {
    return FindSetting(name);
}

std::string CConnection::SettingValue(const std::string& name) const {
    if (const CSettingPtr setting = FindSetting(name))
        return setting->Value();
    throw NoSetting(kClass, name);
}

}  // namespace wizard
