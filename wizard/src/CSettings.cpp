/*
 * Holds named settings in a keyed collection, filled from a configuration tree node or left empty.
 * The node's name supplies IVIType and Name, and the leaves of the tree in its value supply the
 * rest. New returns an initialized bag; in a bag without that step lookups by Item give null,
 * while adding, removing, counting and enumerating raise error 91. ChangedSettings reads the same
 * node again and compares.
 */
#include "wizard/CSettings.h"

#include "WizardErrors.h"
#include "store/CConfigTreeIterator.h"

namespace wizard {

namespace {

constexpr const char* kClass = "CSettings";

}  // namespace

CSettingsPtr CSettings::New(const store::CConfigTree::Ptr& configuration) {
    auto bag = std::make_shared<CSettings>();
    bag->Initialize(configuration);
    return bag;
}

com::Collection<CSettingPtr>& CSettings::Items() const {
    if (!items_)
        throw NoObject(kClass);
    return const_cast<com::Collection<CSettingPtr>&>(*items_);
}

// Without a key the setting's own name is used. A key already taken raises error 457, which
// Initialize relies on when it meets a second leaf of the same name.
void CSettings::Add(const CSettingPtr& newItem, const std::optional<std::string>& key) {
    auto& items = Items();
    if (!newItem)
        throw NoObject(kClass);
    items.Add(newItem, key.value_or(newItem->Name()));
}

CSettingPtr CSettings::Create(const std::string& name, const std::string& value) {
    auto setting = std::make_shared<CSetting>(name, value);
    Add(setting);
    return setting;
}

void CSettings::Remove(const std::string& name) {
    Items().Remove(name);
}

void CSettings::Remove(std::int32_t position) {
    Items().Remove(position);
}

CSettingPtr CSettings::Item(const std::string& name) const {
    if (!items_)
        return nullptr;
    return items_->Lookup(name).value_or(nullptr);
}

CSettingPtr CSettings::Item(std::int32_t position) const {
    // Positions run from 1 to Count; outside that range the answer is null, not an error.
    if (!items_ || position < 1 || position > items_->Count())
        return nullptr;
    return items_->Item(position);
}

std::int32_t CSettings::Count() const {
    return Items().Count();
}

std::vector<CSettingPtr> CSettings::NewEnum() const {
    const auto& items = Items();
    return {items.begin(), items.end()};
}

void CSettings::Initialize(const store::CConfigTree::Ptr& configuration) {
    if (initialized_)
        throw AlreadyInitialized(kClass);
    items_.emplace(kClass);
    try {
        if (configuration) {
            // Splits at the first "->" only: Visa->GPIB0::5::INSTR gives IVIType Visa and Name
            // GPIB0::5::INSTR, and a later "->" stays part of the name.
            const auto parts = SplitText(configuration->Name(), "->", 2);
            if (parts.empty())
                throw com::ComError::Runtime(9, kClass);
            if (parts.size() == 2) {
                Create("IVIType", parts[0]);
                Create("Name", parts[1]);
            } else {
                Create("Name", parts[0]);
                Create("IVIType", parts[0] == "\\" ? "Root" : "Attribute");
            }
            const com::Variant value = configuration->Value();
            // The attributes are a tree object held in the node's value, the form
            // SaveItemConfiguration writes; a node with a plain value yields just IVIType and
            // Name.
            if (const auto attributes =
                    value.IsObject() ? value.ToObjectAs<store::CConfigTree>() : nullptr) {
                const auto children =
                    attributes->CreateIterator(store::ITERATOR_TRAVERSAL_CHILDREN);
                for (auto leaf = children->FirstItem(); !children->IsDone();
                     leaf = children->NextItem()) {
                    const std::string text = leaf->Value().ToString();
                    try {
                        Create(leaf->Name(), text);
                    } catch (const com::ComError& e) {
                        // The node's own IVIType and Name, and the first of two leaves
                        // named alike, stand.
                        if (e.Number() != 457)
                            throw;
                    }
                }
            }
        }
    } catch (const com::ComError&) {
        throw com::ComError(16389, kClass, "Initalization failed.");
    }
    node_ = configuration;
    initialized_ = true;
}

std::string CSettings::SettingValue(const std::string& name) const {
    const CSettingPtr setting = Item(name);
    if (!setting)
        throw NoSetting(kClass, name);
    return setting->Value();
}

// Returns the settings that are new or differ from the node's present content by more than letter
// case; without a node each setting counts as changed. A setting removed from the bag is not
// reported. The result shares its setting objects with this bag.
CSettingsPtr CSettings::ChangedSettings() const {
    if (!initialized_)
        throw NotInitialized(kClass);
    const CSettingsPtr stored = New(node_);
    const CSettingsPtr changed = New();
    for (const CSettingPtr& setting : NewEnum()) {
        const CSettingPtr before = stored->Item(setting->Name());
        if (!before || !setting->IsSame(before, false))
            changed->Add(setting);
    }
    return changed;
}

}  // namespace wizard
